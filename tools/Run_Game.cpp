/*
 * Runs a game as a forked child whose stderr is a non-blocking pipe read by the parent and passed
 * through a StderrRelay. Start must succeed before the other calls do anything. Pump drains what
 * is at hand, Wait polls until the pipe ends and then waits for the child, and Stop escalates from
 * SIGTERM to SIGKILL. status_ stays -1 while the child runs, and Reap sets it once and returns it
 * from then on.
 */
#include "Run_Game.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Tool_Commands.h"
#include "code/Code_Trace.h"

GameProcess::~GameProcess() {
  // Stops the child only if it was started and not yet reaped. CloseError then flushes the relay's
  // pending partial line.
  if (pid_ > 0 && status_ < 0) Stop(kStopGraceSeconds);
  CloseError();
}

bool GameProcess::Start(const std::string& game, const std::vector<std::string>& args, bool headless,
                        SourceMap sources) {
  int pipeFds[2];
  // O_CLOEXEC closes both pipe ends at execv. The dup2 copy on STDERR_FILENO does not carry the
  // flag, so it stays open as the game's stderr.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "ludora: cannot make a pipe: %s\n", Reason(errno).c_str());
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    std::fprintf(stderr, "ludora: cannot start the game: %s\n", Reason(errno).c_str());
    close(pipeFds[0]);
    close(pipeFds[1]);
    return false;
  }
  if (pid == 0) {
    // An ignored signal stays ignored across execv, so each one is reset to default here.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    dup2(pipeFds[1], STDERR_FILENO);
    setenv(kTraceVariable, "1", 1);
    if (headless) {
      setenv("LUDORA_HEADLESS", "1", 1);
      setenv("LUDORA_FAST", "1", 1);
    }
    std::vector<char*> argv{const_cast<char*>(game.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(game.c_str(), argv.data());
    // execv returns only on failure. stderr is already the pipe, so this message goes through the
    // relay. _exit skips exit handlers and does not flush stdio buffers copied by fork.
    std::fprintf(stderr, "ludora: cannot start %s: %s\n", game.c_str(), Reason(errno).c_str());
    _exit(127);
  }
  // The parent must close its write end, or read would never see end of file.
  close(pipeFds[1]);
  fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  pid_ = pid;
  errFd_ = pipeFds[0];
  status_ = -1;
  relay_ = std::make_unique<StderrRelay>(std::move(sources));
  return true;
}

bool GameProcess::Pump() {
  if (errFd_ < 0) return false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(errFd_, buffer, sizeof buffer);
    if (n > 0) {
      relay_->Take(buffer, size_t(n));
      continue;
    }
    // EINTR is retried and EAGAIN means nothing more for now. Zero (end of file) or any other
    // error closes the pipe.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    CloseError();  // the end, or a pipe that broke
    return false;
  }
}

void GameProcess::CloseError() {
  if (errFd_ < 0) return;
  // Finish runs before close so that a last line without '\n' still reaches the terminal,
  // translated if it is a trace line.
  if (relay_) relay_->Finish();
  close(errFd_);
  errFd_ = -1;
}

int GameProcess::Reap(bool block) {
  if (status_ >= 0 || pid_ <= 0) return status_;
  int raw = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &raw, block ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return -1;
  // A child killed by SIGTERM (15) gets status 128 + 15 = 143.
  if (got < 0) return status_ = 1;  // not our child any more: nothing to wait for
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return status_;
}

int GameProcess::Wait() {
  while (errFd_ >= 0) {
    pollfd p{errFd_, POLLIN, 0};
    // poll errors other than EINTR end the loop. Reap(true) then blocks until the child exits.
    if (poll(&p, 1, -1) < 0 && errno != EINTR) break;
    Pump();
  }
  CloseError();
  return Reap(true);
}

int GameProcess::Stop(double graceSeconds) {
  if (pid_ <= 0) return status_;
  if (Reap(false) >= 0) {
    Pump();
    CloseError();
    return status_;
  }
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(graceSeconds);
  // Reap sets status_ when the child ends, so status_ < 0 after the loop means the grace time ran
  // out. With the pipe already closed, poll watches nothing and only waits 20 ms.
  while (Reap(false) < 0 && std::chrono::steady_clock::now() < deadline) {
    // What the game says while it ends still reaches the terminal.
    pollfd p{errFd_, POLLIN, 0};
    poll(&p, errFd_ >= 0 ? 1 : 0, 20);
    Pump();
  }
  if (status_ < 0) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  Pump();
  CloseError();
  return status_;
}

void GameProcess::Signal(int sig) const {
  // Signals only a child not yet reaped, since a reaped pid may belong to another process.
  if (pid_ > 0 && status_ < 0) kill(pid_, sig);
}
