// A packed game played as a child of ludora: its stdout is the terminal's,
// its stderr passes through a StderrRelay, and it is told to write trace
// lines for its run-time errors.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "Run_Relay.h"

// How long a game asked to end may take before it is ended.
inline constexpr double kStopGraceSeconds = 2.0;

class GameProcess {
 public:
  GameProcess() = default;
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;
  ~GameProcess();

  // Starts the game file with its arguments; false after saying why.
  bool Start(const std::string& game, const std::vector<std::string>& args, bool headless, SourceMap sources);
  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // The end of the pipe of the game's stderr, for poll(); -1 once it ended.
  int ErrorFd() const { return errFd_; }
  // Passes on what the game wrote to stderr, without waiting; false once
  // the game closed it (it ended).
  bool Pump();
  // Waits for the game's end, passing its output on: its status as a shell
  // tells it (the exit code, or 128 + the signal).
  int Wait();
  // Asks the game to end (SIGTERM), and ends it (SIGKILL) when it is still
  // there after `graceSeconds`: its status.
  int Stop(double graceSeconds);
  // Sends a signal to the game while it runs.
  void Signal(int sig) const;

 private:
  void CloseError();
  // The status once the game has ended, or -1 while it runs.
  int Reap(bool block);

  pid_t pid_ = -1;
  int errFd_ = -1;
  int status_ = -1;
  std::unique_ptr<StderrRelay> relay_;
};
