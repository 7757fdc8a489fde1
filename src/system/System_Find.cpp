/*
 * Lists the entries of one directory that match a Windows-style mask and attribute filter, then
 * hands them out one at a time. First splits the normalised mask into a directory and a pattern,
 * keeps each readdir entry that passes WildcardMatch and the attribute check, sorts the kept names
 * and returns the first. Next walks that list and Close empties it. The single FileSearch holds
 * this state between calls, so a new First drops any search in progress.
 */
#include "system/System_Find.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "system/System_Path.h"

CFileSearch FileSearch;

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// On a mismatch the scan returns to the last '*' and lets it take one more name character. For
// example, "a*c" against "abbc" fails "c" on both "b"s, moving the mark each time, then matches at
// index 3.
bool Match(std::string_view p, std::string_view n) {
  // Iterative glob with backtracking to the last "*".
  size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || Lower(p[pi]) == Lower(n[ni]))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (Match(pattern, name)) return true;
  // A name without an extension also matches as "name." so "*.*" and "*."
  // find it, as on Windows.
  if (name.find('.') == std::string_view::npos) return Match(pattern, std::string(name) + ".");
  return false;
}

int HostAttributes(const std::string& hostPath) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0) return -1;
  int a = 0;
  if (S_ISDIR(st.st_mode))
    a |= kAttrDirectory;
  else
    a |= kAttrArchive;
  if (::access(hostPath.c_str(), W_OK) != 0) a |= kAttrReadOnly;
  size_t slash = hostPath.rfind('/');
  std::string_view base = slash == std::string::npos ? std::string_view(hostPath)
                                                     : std::string_view(hostPath).substr(slash + 1);
  // base.size() > 1 keeps "." itself from counting as hidden.
  if (base.size() > 1 && base[0] == '.' && base != "..") a |= kAttrHidden;
  return a;
}

std::string CFileSearch::First(std::string_view gameMask, int attributes) {
  Close();
  std::string mask = NormalisePath(gameMask);
  size_t slash = mask.rfind('/');
  std::string dir = slash == std::string::npos ? "." : mask.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
  if (slash != std::string::npos) dir = HostPath(dir);
  if (dir.empty()) dir.push_back('/');
  std::string prefix = dir;
  if (prefix.back() != '/') prefix += '/';
  // Hidden, system, volume and directory bits that were not asked for exclude an entry. Attributes
  // 16 gives exclude 14, so directories pass and hidden entries do not.
  int exclude = ~attributes & (kAttrHidden | kAttrSystem | kAttrVolume | kAttrDirectory);
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (!WildcardMatch(pattern, name)) continue;
      int a = HostAttributes(prefix + name);
      if (a < 0 || (a & exclude) != 0) continue;
      names.push_back(name);
    }
    ::closedir(d);
  }
  // Directory order on the host is arbitrary; Windows lists names sorted.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string la = LowerAscii(a), lb = LowerAscii(b);
    return la != lb ? la < lb : a < b;
  });
  active = true;
  return Next();
}

std::string CFileSearch::Next() {
  // An empty name marks the end of the list or that no search is active.
  if (!active || next >= names.size()) return "";
  return names[next++];
}

void CFileSearch::Close() {
  active = false;
  names.clear();
  next = 0;
}
