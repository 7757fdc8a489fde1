#include "Run_Watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "Tool_Commands.h"
#include "code/Code_Error.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                             IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

ProjectWatcher::~ProjectWatcher() {
  if (fd_ >= 0) close(fd_);
}

bool ProjectWatcher::Ignored(const std::string& name) {
  // Names editors save through or keep beside a file: backups, swap and
  // lock files, the file vim makes to test that a folder is writable.
  if (name.empty() || name[0] == '.' || name.back() == '~' || name == "4913") return true;
  if (name.size() > 1 && name.front() == '#' && name.back() == '#') return true;
  return name == kErrorLogName;  // the runner's, when it plays from the project
}

bool ProjectWatcher::Start(const std::string& dir) {
  dir_ = dir;
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    std::fprintf(stderr, "ludora: cannot watch %s: %s\n", dir.c_str(), Reason(errno).c_str());
    return false;
  }
  Watch("", nullptr);
  if (folders_.empty()) {
    std::fprintf(stderr, "ludora: cannot watch %s: %s\n", dir.c_str(), Reason(errno).c_str());
    return false;
  }
  return true;
}

void ProjectWatcher::Watch(const std::string& rel, std::set<std::string>* made) {
  const std::string path = rel.empty() ? dir_ : dir_ + "/" + rel;
  const int wd = inotify_add_watch(fd_, path.c_str(), kEvents | IN_ONLYDIR);
  if (wd < 0) return;  // gone again, or not a folder
  folders_[wd] = rel;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(path, ec)) {
    const std::string name = entry.path().filename().string();
    if (Ignored(name)) continue;
    if (entry.is_directory(ec) && !entry.is_symlink(ec))
      Watch(Join(rel, name), made);
    else if (made)
      made->insert(Join(rel, name));
  }
}

void ProjectWatcher::Read(std::set<std::string>& changed) {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return;  // EAGAIN: nothing more at hand
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event) + e->len);
      auto folder = folders_.find(e->wd);
      if (folder == folders_.end()) continue;
      if (e->mask & IN_IGNORED) {
        folders_.erase(folder);
        continue;
      }
      if (e->len == 0) continue;  // the folder itself: its files say more
      const std::string name = e->name;
      if (Ignored(name)) continue;
      const std::string rel = Join(folder->second, name);
      if ((e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO))) {
        Watch(rel, &changed);  // a new folder: its files are new too
        continue;
      }
      if (!(e->mask & IN_ISDIR)) changed.insert(rel);
    }
  }
}
