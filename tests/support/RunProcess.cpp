/*
 * Runs a built program to completion under a timeout, optionally sending signals after a delay,
 * and collects its stdout, stderr, exit status, peak memory and run time. RunProcess and
 * RunProcessWithSignal only forward to RunProcessWithSignals. ChildEnvironment merges the given
 * variables into the inherited environment, both here and for BackgroundProcess. RunnableGame
 * appends game data to a copy of the runner. Temporary directories made here and by the other
 * helpers are recorded in one static list that removes them at process exit.
 */
#include "support/RunProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& workDir, double timeoutSeconds) {
  // A delay of -1 means the signal step is never reached.
  return RunProcessWithSignal(argv, env, workDir, -1, 0, timeoutSeconds);
}

ProcessResult RunProcessWithSignal(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& env, const std::string& workDir,
                                   double signalAfterSeconds, int signal, double timeoutSeconds) {
  return RunProcessWithSignals(argv, env, workDir, signalAfterSeconds, {signal}, timeoutSeconds);
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& env) {
  // The name keeps its '=', so "PATH=x" replaces PATH but not PATHX; an entry with no '=' gets an
  // empty name and replaces nothing, though it is still appended.
  auto nameOf = [](const std::string& e) { return e.substr(0, e.find('=') + 1); };
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string inherited = *e;
    bool replaced = false;
    for (const std::string& given : env) replaced = replaced || nameOf(given) == nameOf(inherited);
    if (!replaced) out.push_back(inherited);
  }
  // The given entries come after the kept inherited ones, in the order they were given.
  out.insert(out.end(), env.begin(), env.end());
  return out;
}

ProcessResult RunProcessWithSignals(const std::vector<std::string>& argv,
                                    const std::vector<std::string>& env, const std::string& workDir,
                                    double signalAfterSeconds, const std::vector<int>& signals,
                                    double timeoutSeconds) {
  ProcessResult r;
  int outPipe[2], errPipe[2];
  // Close-on-exec, so a child another thread starts meanwhile does not keep
  // these pipes open (and this read waiting) until it ends.
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return r;

  std::vector<std::string> envStrings = ChildEnvironment(env);
  std::vector<char*> envp, args;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argCopy = argv;
  for (auto& a : argCopy) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // In the child, the pipes' write ends become stdout and stderr, and the read ends are closed, so
  // only the parent reads.
  posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&fa, outPipe[0]);
  posix_spawn_file_actions_addclose(&fa, errPipe[0]);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&fa, workDir.c_str());
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // The parent's write ends must be closed; otherwise read would never see end of file after the
  // child exits.
  close(outPipe[1]);
  close(errPipe[1]);
  if (rc != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    r.err = std::string("spawn failed: ") + std::strerror(rc);
    return r;
  }
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (signalAfterSeconds >= 0 && elapsed > signalAfterSeconds) {
      for (int s : signals) kill(pid, s);
      // Set to -1 so the signals are sent only once.
      signalAfterSeconds = -1;
    }
    if (elapsed > timeoutSeconds) {
      r.timedOut = true;
      kill(pid, SIGKILL);
      // Reading stops at once and output still in the pipes is dropped; wait4 below reaps the
      // killed child.
      break;
    }
    // The 100 ms poll timeout lets the loop recheck the signal and timeout times while the child
    // writes nothing.
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP counts too, so a closed pipe is read down to its zero-byte end and then closed.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? r.out : r.err).append(buf, n);
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  struct rusage usage {};
  // Blocks until the child ends and also returns its resource usage; on Linux ru_maxrss is in
  // kilobytes.
  wait4(pid, &status, 0, &usage);
  r.peakKilobytes = usage.ru_maxrss;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

std::string BinPath(const std::string& name) { return std::string(LUDORA_BIN_DIR) + "/" + name; }

std::string RunnableGame(const std::string& dir, const std::vector<uint8_t>& data) {
  std::string exe = ReadFile(BinPath("runner"));
  size_t at = 2000000;
  while (at < exe.size()) at += 10000;
  exe.resize(at, '\0');
  exe.append(reinterpret_cast<const char*>(data.data()), data.size());
  std::string path = dir + "/game";
  WriteFile(path, exe);
  // Made executable so that tests can run the game file directly.
  chmod(path.c_str(), 0755);
  return path;
}

namespace {
// Directories a test made, removed when its process ends: packed games make
// them tens of megabytes each, and thousands pile up over a day of runs.
// LUDORA_KEEP_TEST_DIRS=1 keeps them for a look after a failure.
struct MadeDirs {
  // A forked child also runs static destructors when it exits; comparing pids keeps it from
  // removing the parent's directories.
  pid_t owner = getpid();
  std::vector<std::string> paths;
  ~MadeDirs() {
    if (getpid() != owner || std::getenv("LUDORA_KEEP_TEST_DIRS")) return;
    std::error_code ignored;
    for (const std::string& path : paths) std::filesystem::remove_all(path, ignored);
  }
};
MadeDirs& Made() {
  // Built on first use and destroyed at normal process exit, which is when the list is removed.
  static MadeDirs made;
  return made;
}
}  // namespace

void RemoveWhenTestEnds(const std::string& path) {
  if (!path.empty()) Made().paths.push_back(path);
}

std::string MakeTempDir(const std::string& tag) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / ("ludora-test-" + tag + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in the buffer in place and creates the directory; on failure, an
  // empty string is returned and nothing is registered.
  char* made = mkdtemp(pattern.data());
  if (!made) return std::string();
  RemoveWhenTestEnds(made);
  return made;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that is missing or cannot be opened gives an empty string.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Any existing content is truncated first, so the file holds exactly these bytes.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
