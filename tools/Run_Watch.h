// Watches every file of a project folder, subfolders too (inotify): which
// files were made, changed or removed. Editor temporaries, hidden files and
// the runner's error log are not the project's and are left out.
#pragma once

#include <map>
#include <set>
#include <string>

class ProjectWatcher {
 public:
  ProjectWatcher() = default;
  ProjectWatcher(const ProjectWatcher&) = delete;
  ProjectWatcher& operator=(const ProjectWatcher&) = delete;
  ~ProjectWatcher();

  // Starts watching dir and every folder in it; false after saying why.
  bool Start(const std::string& dir);
  // For poll().
  int Fd() const { return fd_; }
  // Reads the events at hand into `changed` (paths relative to the
  // project), watching the new folders among them; does not wait.
  void Read(std::set<std::string>& changed);

  // True for a name that is no file of the project: "notes.txt~",
  // ".step.txt.swp", "#step.txt#", "4913", "game_errors.log".
  static bool Ignored(const std::string& name);

 private:
  // Watches a folder and the folders in it; their files count as made.
  void Watch(const std::string& rel, std::set<std::string>* made);

  std::string dir_;
  int fd_ = -1;
  std::map<int, std::string> folders_;  // watch -> folder relative to dir_ ("" is dir_)
};
