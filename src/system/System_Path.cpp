/*
 * Maps Windows-style game paths to host paths and provides the existence and directory helpers the
 * file functions use. NormalisePath fixes only the spelling. When that spelling names nothing,
 * HostPath rebuilds it component by component with the names the directories actually hold, found
 * by FindNameNoCase. Case folding here is ASCII only.
 */
#include "system/System_Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool Exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Lower(c);
  return r;
}

std::string NormalisePath(std::string_view gamePath) {
  std::string p(gamePath);
  for (char& c : p)
    if (c == '\\') c = '/';
  // "C:" or "C:/..." names a drive; the host has one tree.
  if (p.size() >= 2 && p[1] == ':' &&
      ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
    // Only a letter before ':' counts as a drive, so "1:x" stays as written.
    p.erase(0, 2);
    if (p.empty()) p = ".";  // "C:" alone is the current directory of that drive
  }
  // Collapse repeated separators ("a//b"), keeping a leading one.
  std::string out;
  out.reserve(p.size());
  for (char c : p) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

std::string FindNameNoCase(const std::string& hostDir, std::string_view name) {
  DIR* d = ::opendir(hostDir.empty() ? "." : hostDir.c_str());
  if (!d) return "";
  std::string found;
  while (dirent* e = ::readdir(d)) {
    std::string_view n(e->d_name);
    if (n == name) {
      found = n;
      break;
    }
    // An exact name ends the scan; otherwise the first case-insensitive match in readdir order is
    // kept.
    if (found.empty() && EqualNoCase(n, name)) found = n;
  }
  ::closedir(d);
  return found;
}

std::string HostPath(std::string_view gamePath) {
  std::string p = NormalisePath(gamePath);
  // A path that exists as written is returned without scanning any directory.
  if (p.empty() || Exists(p)) return p;
  // Walk the components, replacing each by its case-insensitive match.
  std::string result;
  size_t pos = 0;
  if (p[0] == '/') {
    result = "/";
    pos = 1;
  }
  bool matching = true;
  while (pos <= p.size()) {
    size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    std::string comp = p.substr(pos, next - pos);
    if (!comp.empty()) {
      std::string dir = result.empty() ? "." : result;
      // Once a component matches nothing, later ones are not looked up. With only "saves" present,
      // "Saves\New\a.sav" gives "saves/New/a.sav".
      if (matching && comp != "." && comp != "..") {
        std::string joined = result + comp;
        if (!Exists(joined)) {
          std::string m = FindNameNoCase(dir, comp);
          if (m.empty())
            matching = false;  // the rest is new: keep it as written
          else
            comp = m;
        }
      }
      result += comp;
    }
    if (next < p.size()) result += '/';
    pos = next + 1;
  }
  return result;
}

bool HostFileExists(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool HostDirExists(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HostEntryExists(const std::string& hostPath) {
  struct stat st;
  // lstat does not follow a symbolic link, unlike the stat calls in the helpers above.
  return ::lstat(hostPath.c_str(), &st) == 0;
}

bool MakeHostDirectories(const std::string& hostPath) {
  if (hostPath.empty() || HostDirExists(hostPath)) return !hostPath.empty();
  size_t slash = hostPath.find_last_of('/');
  // Parents are made first; slash > 0 stops "/x" from recursing into an empty path.
  if (slash != std::string::npos && slash > 0) MakeHostDirectories(hostPath.substr(0, slash));
  // A directory made by someone else in the meantime still counts as success.
  return ::mkdir(hostPath.c_str(), 0777) == 0 || HostDirExists(hostPath);
}
