#include "system/IncludedFile_Main.h"
#include "system/System_Hooks.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "gamefile/IncludedFile_Class.h"
#include "gamefile/Game_Data.h"


namespace {

std::string g_tempDir;

bool Secure() { return SystemHooks.secureMode && SystemHooks.secureMode(); }

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Creates a directory and its missing parents.
bool MakeDirectories(const std::string& path) {
  if (path.empty() || IsDirectory(path)) return !path.empty();
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) MakeDirectories(path.substr(0, slash));
  return mkdir(path.c_str(), 0777) == 0 || IsDirectory(path);
}

bool TryCreateIn(const std::string& base) {
  if (base.empty() || !MakeDirectories(base)) return false;
  std::string pattern = base + "/ld_ttt_XXXXXX";
  if (!mkdtemp(pattern.data())) return false;
  char real[PATH_MAX];
  g_tempDir = realpath(pattern.c_str(), real) ? std::string(real) : pattern;
  return true;
}

// A path from the game data or the game's code: backslashes become slashes.
std::string HostPath(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);  // drive prefix
  return path;
}

// A file name from the data must stay a plain name inside its folder.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  remove(path);  // a symbolic link is removed itself, never followed
  return 0;
}

int FindIncluded(const std::string& name) {
  for (size_t i = 0; i < IncludedFiles.size(); ++i)
    if (IncludedFiles[i].fileName == name) return int(i);
  return -1;
}

// Writes the data to the target unless a file is there and overwrite is
// off. Failures are silent. Returns true when this call created the file.
bool WriteExport(const CDataFile& f, const std::string& target, bool overwrite) {
  bool existed = Exists(target);
  if (existed && !overwrite) return false;
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(f.data.data()), std::streamsize(f.data.size()));
  return !existed && out.good();
}

// Target path of an export, "" when refused or unsafe.
std::string ExportTarget(const CDataFile& f, bool report) {
  if (Secure() && (f.fileName.find('\\') != std::string::npos ||
                   f.fileName.find('/') != std::string::npos)) {
    if (report) GameError("In secure mode you cannot export a data file to " + f.fileName);
    return "";
  }
  if (!IsPlainName(f.fileName)) return "";
  switch (f.exportKind) {
    case 1:
      return g_tempDir.empty() ? "" : g_tempDir + "/" + f.fileName;
    case 2:
      return f.fileName;
    default: {
      if (Secure()) {
        if (report) GameError("In secure mode you cannot export a data file to an indicated directory.");
        return "";
      }
      std::string folder = HostPath(f.exportFolder);
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      if (folder.empty() || !MakeDirectories(folder)) return "";
      return folder + "/" + f.fileName;
    }
  }
}

BUILTIN(ExportIncludeFile) {
  int i = FindIncluded(ArgText(args, 0).str());
  if (i < 0) {
    GameError("Trying to export non-existing file.");
    return;
  }
  ExportIncludedFile(i);
}

BUILTIN(ExportIncludeFileLocation) {
  if (Secure()) {
    GameError("In secure mode you cannot export a file to a location.");
    return;
  }
  int i = FindIncluded(ArgText(args, 0).str());
  if (i < 0) {
    GameError("Trying to export non-existing file.");
    return;
  }
  CDataFile& f = IncludedFiles[size_t(i)];
  // A copy written to a chosen location is the game's own: never removed.
  if (f.stored) WriteExport(f, HostPath(ArgText(args, 1).str()), true);
}

BUILTIN(DiscardIncludeFile) {
  int i = FindIncluded(ArgText(args, 0).str());
  if (i < 0) {
    GameError("Trying to discard non-existing file.");
    return;
  }
  CDataFile& f = IncludedFiles[size_t(i)];
  f.data.clear();
  f.data.shrink_to_fit();
  f.stored = false;
}

const BuiltinEntry kDataFileFunctions[] = {
    {"export_include_file", ExportIncludeFile},
    {"export_include_file_location", ExportIncludeFileLocation},
    {"discard_include_file", DiscardIncludeFile},
};

}  // namespace

void CreateTempDirectoryIn(const std::string& programDirectory) {
  // The directory goes at exit however the program ends normally, a failed
  // load included.
  static bool removalRegistered = (std::atexit(RemoveTempDirectory), true);
  (void)removalRegistered;
  RemoveTempDirectory();
  std::string base;
  std::ifstream txt(programDirectory + "/tempdir.txt");
  if (txt && std::getline(txt, base)) {
    while (!base.empty() && (base.back() == '\r' || base.back() == ' ')) base.pop_back();
    base = HostPath(base);
  } else if (const char* env = std::getenv("TMPDIR")) {
    base = env;
  } else {
    base = "/tmp";
  }
  char cwd[PATH_MAX];
  if (TryCreateIn(base) || TryCreateIn("/tmp") || (getcwd(cwd, sizeof cwd) && TryCreateIn(cwd)))
    return;
  ShowLoadMessage("Failed to create temp dir. This can cause serious problems with sounds, etc.");
}

void CreateTempDirectory() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string dir = ".";
  if (n > 0) {
    std::string exe(buf, size_t(n));
    dir = exe.substr(0, exe.find_last_of('/'));
  }
  CreateTempDirectoryIn(dir);
}

const std::string& TempDirectory() { return g_tempDir; }

std::string TempFileName(const std::string& extension) {
  if (g_tempDir.empty()) return "";
  static std::mt19937 rng(std::random_device{}());
  for (;;) {
    std::string name = g_tempDir + "/a" + std::to_string(rng() % 100000) + extension;
    if (!Exists(name)) return name;
  }
}

void RemoveTempDirectory() {
  if (g_tempDir.empty() || g_tempDir == "/") return;
  nftw(g_tempDir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  g_tempDir.clear();
}

bool ExportIncludedFile(int index) {
  if (index < 0 || index >= int(IncludedFiles.size())) return false;
  CDataFile& f = IncludedFiles[size_t(index)];
  if (!f.stored) return false;
  if (f.exportKind == 0) return true;
  std::string target = ExportTarget(f, true);
  if (!target.empty() && WriteExport(f, target, f.overwrite) && f.createdPath.empty())
    f.createdPath = target;
  if (f.freeAfterExport) {
    f.data.clear();
    f.data.shrink_to_fit();
    f.stored = false;
  }
  return true;
}

bool ExportAllIncludedFiles() {
  for (size_t i = 0; i < IncludedFiles.size(); ++i) ExportIncludedFile(int(i));
  return true;
}

void RemoveAllIncludedFiles() {
  for (CDataFile& f : IncludedFiles) {
    // Only a copy this run created: a file that was already there (kept
    // because overwrite was off) is the player's own.
    if (f.removeAtEnd && !f.createdPath.empty()) remove(f.createdPath.c_str());
    f.createdPath.clear();
  }
}

void RegisterDataFileFunctions() {
  RegisterFunctions(kDataFileFunctions, int(sizeof kDataFileFunctions / sizeof kDataFileFunctions[0]));
}
