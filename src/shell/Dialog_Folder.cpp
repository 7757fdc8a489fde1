/*
 * Lists a folder's entries for the file and folder dialogs and keeps the browser state that keys,
 * clicks and buttons change. ListFolder reads and sorts the entries, while CleanPath, ParentFolder
 * and InsideRoot keep paths absolute, normal and under the root. CFileBrowser routes every folder
 * change through Load, which replaces the entries and the highlight only on success; on failure it
 * keeps the old folder and puts the reason in status_. Accept, Activate and AnswerReplace end in
 * Choose, which records chosen_. Saving over an existing file first parks the path in
 * pendingReplace_, and while it is set Accept and Activate wait for AnswerReplace.
 */
#include "shell/Dialog_Folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/Platform.h"
#include "system/System_Path.h"

namespace fs = std::filesystem;

namespace {

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Folders come before files; within a group, names compare lowercased, and names equal that way
// fall back to byte order: "a.txt", "b.txt", "B.txt" sort as a.txt, B.txt, b.txt.
bool OrderedForPlayer(const RFolderEntry& a, const RFolderEntry& b) {
  if (a.folder != b.folder) return a.folder;
  const std::string la = LowerAscii(a.name), lb = LowerAscii(b.name);
  return la != lb ? la < lb : a.name < b.name;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

bool ListFolder(const std::string& folder, bool withFiles, const RFileFilter* filter,
                std::vector<RFolderEntry>& out) {
  out.clear();
  std::error_code ec;
  // With skip_permission_denied, a folder that may not be opened gives an empty listing without an
  // error, so only other failures return false.
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) return false;
  for (const fs::directory_entry& e : it) {
    std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code statError;
    const fs::file_status status = e.status(statError);  // follows links
    if (statError || !fs::exists(status)) continue;       // a dangling link opens nothing
    const bool folderEntry = fs::is_directory(status);
    if (!folderEntry && !withFiles) continue;
    // Folders are never filtered; a file is matched in its 8-bit form because the patterns are
    // 8-bit.
    if (!folderEntry && filter && !FileFilterMatches(*filter, Platform::Utf8ToText8(name))) continue;
    out.push_back({std::move(name), folderEntry});
  }
  std::sort(out.begin(), out.end(), OrderedForPlayer);
  return true;
}

std::string CleanPath(const std::string& path, const std::string& base) {
  fs::path p(path);
  if (p.is_relative()) {
    std::error_code ec;
    p = (base.empty() ? fs::current_path(ec) : fs::path(base)) / p;
  }
  // lexically_normal folds "." and ".." without touching the disk, and the loop below trims a
  // trailing "/" but keeps "/" itself: "../b/" against "/x/a" gives "/x/a/../b/", then "/x/b/",
  // then "/x/b".
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// A slash only at the start, or none at all, gives "/": "/usr" gives "/", and "/usr/lib" gives
// "/usr".
std::string ParentFolder(const std::string& folder) {
  const size_t slash = folder.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return folder.substr(0, slash);
}

// The "/" after the prefix keeps "/home/ab" from counting as inside "/home/a".
bool InsideRoot(const std::string& path, const std::string& root) {
  if (root.empty() || root == "/") return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

CFileBrowser::CFileBrowser(BrowseKind kind, const std::string& start, const std::string& root,
                           std::vector<RFileFilter> filters, std::string name)
    : kind_(kind), root_(root.empty() ? "" : CleanPath(root)), name_(std::move(name)),
      filters_(std::move(filters)) {
  // The first candidate that Load accepts wins; each is cleaned against the process's directory.
  for (const std::string& candidate : {start, CleanPath("."), root_.empty() ? std::string("/") : root_})
    if (!candidate.empty() && Load(CleanPath(candidate))) break;
  if (folder_.empty()) folder_ = root_.empty() ? "/" : root_;  // nothing readable: an empty list
  // The failed candidates leave their reasons in status_, which a fresh browser does not show.
  status_.clear();
}

bool CFileBrowser::Load(const std::string& folder) {
  if (!InsideRoot(folder, root_)) {
    status_ = Quoted(folder) + " is outside " + Quoted(root_) + ".";
    return false;
  }
  if (!IsFolder(folder)) {
    status_ = "The folder " + Quoted(folder) + " does not exist.";
    return false;
  }
  std::vector<RFolderEntry> entries;
  // An index past the list, as with no filters at all, means no filter, and every file is listed.
  const RFileFilter* filter = filter_ < int(filters_.size()) ? &filters_[size_t(filter_)] : nullptr;
  if (!ListFolder(folder, kind_ != BrowseKind::Folder, filter, entries)) {
    status_ = "The folder " + Quoted(folder) + " cannot be read.";
    return false;
  }
  // No ".." is offered at "/" or at the root, so the listing never leads above the root.
  if (folder != "/" && folder != root_) entries.insert(entries.begin(), {"..", true});
  folder_ = folder;
  entries_ = std::move(entries);
  // Highlight indexes belonged to the old list, so they are dropped.
  highlight_ = -1;
  highlightFresh_ = false;
  status_.clear();
  return true;
}

// A relative name resolves against the current folder; an absolute path stays as it is.
bool CFileBrowser::Open(const std::string& folder) { return Load(CleanPath(folder, folder_)); }

void CFileBrowser::Up() {
  if (folder_ != "/" && folder_ != root_) Load(ParentFolder(folder_));
}

void CFileBrowser::SelectFilter(int index) {
  // A change of filter reloads the current folder so the list reflects it.
  if (index < 0 || index >= int(filters_.size()) || index == filter_) return;
  filter_ = index;
  Load(folder_);
}

void CFileBrowser::Highlight(int index) {
  if (index < -1 || index >= int(entries_.size())) return;
  highlight_ = index;
  // Only a highlighted entry is fresh; a folder leaves the typed name untouched.
  highlightFresh_ = index >= 0;
  if (index >= 0 && !entries_[size_t(index)].folder) name_ = entries_[size_t(index)].name;
}

void CFileBrowser::MoveHighlight(int delta) {
  if (entries_.empty() || delta == 0) return;
  const int last = int(entries_.size()) - 1;
  // From none, delta +1 lands on 0 and -1 on the last entry: with 5 entries, 4 + (-1) + 1 gives 4.
  // The clamp stops at the ends instead of wrapping.
  int to = highlight_ < 0 ? (delta > 0 ? delta - 1 : last + delta + 1) : highlight_ + delta;
  Highlight(std::clamp(to, 0, last));
}

void CFileBrowser::EditName(const std::string& name) {
  name_ = name;
  // Typing clears freshness, so Enter then acts on the typed name rather than on a highlighted
  // folder.
  highlightFresh_ = false;
}

CFileBrowser::Outcome CFileBrowser::Accept() {
  if (AskingReplace()) return Outcome::AskReplace;
  if (kind_ == BrowseKind::Folder) {
    if (highlight_ < 0) return Choose(folder_);
    Open(entries_[size_t(highlight_)].name);
    return Outcome::Stay;
  }
  // A folder highlighted before the name was typed does not take Enter away from the name.
  if (highlight_ >= 0 && highlightFresh_ && entries_[size_t(highlight_)].folder) {
    Open(entries_[size_t(highlight_)].name);
    return Outcome::Stay;
  }
  return AcceptName();
}

CFileBrowser::Outcome CFileBrowser::AcceptName() {
  if (name_.empty()) return Outcome::Stay;
  // The name may be relative or absolute, so a typed folder path navigates there instead of
  // choosing it.
  const std::string target = CleanPath(name_, folder_);
  if (IsFolder(target)) {
    Open(target);
    return Outcome::Stay;
  }
  std::error_code ec;
  if (kind_ == BrowseKind::Open) {
    if (fs::exists(target, ec)) return Choose(target);
    status_ = Quoted(name_) + " was not found. Check the file name and try again.";
    return Outcome::Stay;
  }
  // Saving needs an existing folder for the new file.
  if (!IsFolder(ParentFolder(target))) {
    status_ = "The folder of " + Quoted(name_) + " does not exist.";
    return Outcome::Stay;
  }
  // symlink_status counts a dangling link as existing, so replacing it is asked too.
  if (fs::exists(fs::symlink_status(target, ec))) {
    pendingReplace_ = target;
    status_ = Quoted(name_) + " already exists. Do you want to replace it?";
    return Outcome::AskReplace;
  }
  return Choose(target);
}

CFileBrowser::Outcome CFileBrowser::Activate(int index) {
  if (index < 0 || index >= int(entries_.size()) || AskingReplace()) return Outcome::Stay;
  Highlight(index);
  if (entries_[size_t(index)].folder) {
    Open(entries_[size_t(index)].name);
    return Outcome::Stay;
  }
  return AcceptName();
}

CFileBrowser::Outcome CFileBrowser::AnswerReplace(bool yes) {
  if (!AskingReplace()) return Outcome::Stay;
  // pendingReplace_ ends empty either way, so AskingReplace() is false after the answer.
  const std::string target = std::move(pendingReplace_);
  pendingReplace_.clear();
  status_.clear();
  return yes ? Choose(target) : Outcome::Stay;
}

CFileBrowser::Outcome CFileBrowser::Choose(const std::string& path) {
  chosen_ = path;
  return Outcome::Chosen;
}
