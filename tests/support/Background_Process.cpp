/*
 * Starts a program without waiting for it, sends its stdout and stderr to two files in outDir, and
 * lets a test signal it, read those files and collect its exit status later. The constructor
 * spawns it and stores the pid only when the spawn succeeds. Wait reaps the child once and caches
 * the code in status_. After that, Signal and the destructor leave the pid alone. WaitUntil is the
 * polling loop that Wait is built on.
 */
#include "support/Background_Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/RunProcess.h"

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                     const std::string& workDir, const std::string& outDir)
    : outPath_(outDir + "/stdout.txt"), errPath_(outDir + "/stderr.txt") {
  // The arguments and the environment are copied into strings that stay alive until posix_spawn
  // returns, because it takes mutable char pointers into them; each pointer list ends with a null
  // pointer.
  std::vector<std::string> envStrings = ChildEnvironment(env);
  std::vector<char*> envp, args;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argCopy = argv;
  for (auto& a : argCopy) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&fa, workDir.c_str());
  pid_t pid;
  // args[0] is taken as the program's path as it stands, with no PATH search; on failure pid_
  // stays -1, so Started reports false.
  if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&fa);
}

BackgroundProcess::~BackgroundProcess() {
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    // Waiting after SIGKILL reaps the child so no zombie is left, with the wait capped at 10
    // seconds.
    Wait(10);
  }
}

std::string BackgroundProcess::Out() const { return ReadFile(outPath_); }
std::string BackgroundProcess::Err() const { return ReadFile(errPath_); }

void BackgroundProcess::Signal(int sig) const {
  if (pid_ > 0 && status_ < 0) kill(pid_, sig);
}

int BackgroundProcess::Wait(double timeoutSeconds) {
  if (pid_ <= 0 || status_ >= 0) return status_;
  WaitUntil(
      [&] {
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) != pid_) return false;
        // A child killed by signal 9, for example, gives 128 + 9 = 137.
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return true;
      },
      timeoutSeconds);
  return status_;
}

bool WaitUntil(const std::function<bool()>& done, double timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    // done is tried before the deadline is checked, so a zero timeout still calls it once.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
