#include "system/System_Program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Platform.h"
#include "system/System_Path.h"

extern char** environ;

std::string ShellOpenProgram = "xdg-open";

namespace {

// Children started without waiting, reaped whenever another starts.
std::vector<pid_t> g_children;

void ReapChildren() {
  for (size_t i = 0; i < g_children.size();) {
    if (::waitpid(g_children[i], nullptr, WNOHANG) != 0) {
      g_children.erase(g_children.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

bool Spawn(const std::string& path, const std::vector<std::string>& args, bool searchPath, pid_t& pid) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int rc = searchPath ? ::posix_spawnp(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ)
                      : ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  return rc == 0;
}

void WaitFor(pid_t pid) {
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return;  // the status, not an exit code, ends the wait
    Platform::PumpEvents();
    timespec ts{0, 50 * 1000 * 1000};
    ::nanosleep(&ts, nullptr);
  }
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualNoCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0, n = text.size();
  for (;;) {
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n) {
      char c = text[i];
      if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) break;
      if (c == '\\') {
        size_t count = 0;
        while (i < n && text[i] == '\\') {
          ++count;
          ++i;
        }
        if (i < n && text[i] == '"') {
          arg.append(count / 2, '\\');
          if (count % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(count, '\\');
        }
        continue;
      }
      if (c == '"') {
        if (quoted && i + 1 < n && text[i + 1] == '"') {
          arg += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg += c;
      ++i;
    }
    out.push_back(std::move(arg));
  }
  return out;
}

bool ExecuteProgram(std::string_view program, std::string_view arguments, bool wait) {
  ReapChildren();
  // The command line is program + " " + arguments. A program that names an
  // existing file is taken whole (it may hold blanks); otherwise the whole
  // line is split and its first word is the program, as Windows reads it.
  std::string prog(program);
  std::vector<std::string> args = SplitCommandLine(arguments);
  if (!HostFileExists(HostPath(prog))) {
    std::vector<std::string> all = SplitCommandLine(prog + " " + std::string(arguments));
    if (all.empty()) return false;
    prog = all[0];
    args.assign(all.begin() + 1, all.end());
  }
  if (prog.empty()) return false;
  std::string host = HostPath(prog);
  bool searchPath = false;
  if (host.find('/') == std::string::npos) {
    // Like Windows, a plain name is looked for in the working directory first.
    if (HostFileExists(host))
      host = "./" + host;
    else
      searchPath = true;
  }
  args.insert(args.begin(), prog);
  pid_t pid = 0;
  if (!Spawn(host, args, searchPath, pid)) return false;
  if (wait)
    WaitFor(pid);
  else
    g_children.push_back(pid);
  return true;
}

bool ShellOpen(std::string_view target) {
  ReapChildren();
  std::string arg;
  if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://") ||
      StartsWithNoCase(target, "mailto:")) {
    arg = std::string(target);
  } else {
    if (target.empty()) return false;
    arg = HostPath(target);
    if (!HostFileExists(arg) && !HostDirExists(arg)) return false;
    // A name starting with "-" must not read as an option of the opener.
    if (arg[0] != '/') arg = "./" + arg;
  }
  pid_t pid = 0;
  if (!Spawn(ShellOpenProgram, {ShellOpenProgram, arg}, ShellOpenProgram.find('/') == std::string::npos,
             pid))
    return false;
  g_children.push_back(pid);
  return true;
}
