/*
 * Finds the running executable from the process's own link, and falls back to the first
 * command-line argument when that link cannot be read.
 */
#include "system/System_Run.h"

#include <unistd.h>

#include <climits>


std::vector<std::string> ProgramArguments;
std::string RunTempDirectory;

std::string ProgramPath() {
  char buf[PATH_MAX];
  // readlink writes no terminator, so the string is built from the returned length; a result of
  // zero or failure falls back to argv[0], or to "" with no arguments.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) return std::string(buf, static_cast<size_t>(n));
  return ProgramArguments.empty() ? std::string() : ProgramArguments[0];
}

std::string ProgramDirectory() {
  std::string p = ProgramPath();
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}
