// What the file and folder dialogs browse: the listing of a folder in the
// order the player sees it, the path rules, and the browser's state with
// everything the keys, clicks and buttons do to it. Paths here are host
// paths in UTF-8, absolute, without a trailing "/" (except "/" itself); the
// dialogs convert the game's 8-bit texts at their edge.
#pragma once

#include <string>
#include <vector>

#include "shell/Dialog_FileFilter.h"

struct RFolderEntry {
  std::string name;  // as on disk; ".." for the parent
  bool folder = false;
};

// The entries of a folder: folders first, then the files the filter lets
// through (none when withFiles is false; all when filter is null), each group
// sorted ignoring case (ties by bytes). Names starting with "." are hidden,
// as host programs hide them. False when the folder cannot be read.
bool ListFolder(const std::string& folder, bool withFiles, const RFileFilter* filter,
                std::vector<RFolderEntry>& out);

// `path` made absolute against `base` (the process's directory when empty)
// and lexically normal, without a trailing "/".
std::string CleanPath(const std::string& path, const std::string& base = "");
std::string ParentFolder(const std::string& folder);
// Whether the path is the root or below it; an empty root is the whole file system.
bool InsideRoot(const std::string& path, const std::string& root);

enum class BrowseKind { Open, Save, Folder };

class CFileBrowser {
 public:
  enum class Outcome { Stay, Chosen, AskReplace };

  // Starts in `start` when it is a readable folder under the root, else in
  // the process's directory when that is, else in the root.
  CFileBrowser(BrowseKind kind, const std::string& start, const std::string& root,
               std::vector<RFileFilter> filters = {}, std::string name = "");

  // Goes to a folder (relative to the current one); false, with the reason
  // in Status(), when it is outside the root, missing or unreadable.
  bool Open(const std::string& folder);
  void Up();
  void SelectFilter(int index);
  // -1 for none. A file puts its name in the name field.
  void Highlight(int index);
  // Arrow keys: from none, down goes to the first entry and up to the last.
  void MoveHighlight(int delta);
  // The player typed in the name field.
  void EditName(const std::string& name);
  // Enter or the OK button. The folder dialog goes into the highlighted
  // folder, or with none chooses the current one; the file dialogs go into a
  // freshly highlighted folder, else act on the name field: a folder is
  // opened, the open dialog takes only an existing file, the save dialog
  // asks before it takes an existing one.
  Outcome Accept();
  // A double click: opens a folder, takes a file.
  Outcome Activate(int index);
  // The answer to "replace it?".
  Outcome AnswerReplace(bool yes);

  BrowseKind Kind() const { return kind_; }
  const std::string& Folder() const { return folder_; }
  const std::string& Root() const { return root_; }
  const std::vector<RFolderEntry>& Entries() const { return entries_; }
  const std::vector<RFileFilter>& Filters() const { return filters_; }
  int FilterIndex() const { return filter_; }
  int HighlightIndex() const { return highlight_; }
  const std::string& Name() const { return name_; }
  const std::string& Status() const { return status_; }
  bool AskingReplace() const { return !pendingReplace_.empty(); }
  // The chosen path after Outcome::Chosen.
  const std::string& Chosen() const { return chosen_; }

 private:
  bool Load(const std::string& folder);
  Outcome AcceptName();
  Outcome Choose(const std::string& path);

  BrowseKind kind_;
  std::string root_, folder_, name_, status_, pendingReplace_, chosen_;
  std::vector<RFileFilter> filters_;
  int filter_ = 0;
  std::vector<RFolderEntry> entries_;
  int highlight_ = -1;
  bool highlightFresh_ = false;  // moved since the name was last typed
};
