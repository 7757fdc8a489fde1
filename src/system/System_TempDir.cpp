/*
 * Creates, hands out file names in, and removes one private temporary directory for the run, whose
 * path is kept in g_tempDir. Creation removes any earlier directory, then picks a base from
 * tempdir.txt, $TMPDIR or /tmp. It tries that base, then /tmp, then the working directory. Removal
 * walks the tree depth first, either on demand or at exit.
 */
#include "system/System_TempDir.h"

#include <ftw.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "gamefile/Game_Data.h"
#include "system/System_Path.h"

namespace {

std::string g_tempDir;

// mkdtemp fills in the six X's in place, which is why the pattern string's own buffer is passed.
// The resolved real path is stored when it can be had, otherwise the pattern as created.
bool TryCreateIn(const std::string& base) {
  if (base.empty() || !MakeHostDirectories(base)) return false;
  std::string pattern = base + "/ld_ttt_XXXXXX";
  if (!mkdtemp(pattern.data())) return false;
  char real[PATH_MAX];
  g_tempDir = realpath(pattern.c_str(), real) ? std::string(real) : pattern;
  return true;
}

// Returning 0 keeps the walk going even when an entry cannot be removed.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  remove(path);  // a symbolic link is removed itself, never followed
  return 0;
}

}  // namespace

void CreateTempDirectoryIn(const std::string& programDirectory) {
  // The directory goes at exit however the program ends normally, a failed
  // load included.
  static bool removalRegistered = (std::atexit(RemoveTempDirectory), true);
  (void)removalRegistered;
  // Calling again first drops the current directory, so only one exists at a time.
  RemoveTempDirectory();
  std::string base;
  std::ifstream txt(programDirectory + "/tempdir.txt");
  // Trailing carriage returns and spaces are trimmed, so a line ending in CRLF still names the
  // folder.
  if (txt && std::getline(txt, base)) {
    while (!base.empty() && (base.back() == '\r' || base.back() == ' ')) base.pop_back();
    base = NormalisePath(base);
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
  // One generator is seeded once and shared by every call. A name is retried until no entry with
  // it exists.
  static std::mt19937 rng(std::random_device{}());
  for (;;) {
    std::string name = g_tempDir + "/a" + std::to_string(rng() % 100000) + extension;
    if (!HostEntryExists(name)) return name;
  }
}

void RemoveTempDirectory() {
  if (g_tempDir.empty() || g_tempDir == "/") return;
  // FTW_DEPTH visits a folder's contents before the folder itself, so each folder is already empty
  // when it is removed.
  nftw(g_tempDir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  g_tempDir.clear();
}
