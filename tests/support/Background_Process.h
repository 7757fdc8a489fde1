// A program of the build started in the background, for tests that act on
// it while it runs: its stdout and stderr go to files the test reads as
// they grow.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class BackgroundProcess {
 public:
  // `env` entries are "NAME=value", added to the current environment; the
  // output files are made in outDir.
  BackgroundProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& workDir, const std::string& outDir);
  ~BackgroundProcess();  // kills it when it still runs

  bool Started() const { return pid_ > 0; }
  std::string Out() const;  // stdout so far
  std::string Err() const;  // stderr so far
  void Signal(int sig) const;
  // Waits for its end: the exit code or 128 + the signal; -1 after the timeout.
  int Wait(double timeoutSeconds);

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string outPath_, errPath_;
};

// Polls `done` every 20 ms until it is true (true) or the time is up (false).
bool WaitUntil(const std::function<bool()>& done, double timeoutSeconds);
