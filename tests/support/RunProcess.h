// Runs a program of the build (runner, ludora, a packed game) as a child
// process with extra environment, capturing its output and exit status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ProcessResult {
  int exitStatus = -1;   // exit code, or 128 + signal
  bool timedOut = false;
  std::string out;
  std::string err;
  double seconds = 0;
  int64_t peakKilobytes = 0;  // the child's largest resident size
};

// `env` entries are "NAME=value", added to the current environment.
// The environment a child gets: this process's, with each given NAME=value
// replacing an inherited one of the same name.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& env);

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                         const std::string& workDir = "", double timeoutSeconds = 60);

// Same, sending `signal` to the child after `signalAfterSeconds`.
ProcessResult RunProcessWithSignal(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& env, const std::string& workDir,
                                   double signalAfterSeconds, int signal, double timeoutSeconds = 60);

// Same, sending the signals one right after the other.
ProcessResult RunProcessWithSignals(const std::vector<std::string>& argv,
                                    const std::vector<std::string>& env, const std::string& workDir,
                                    double signalAfterSeconds, const std::vector<int>& signals,
                                    double timeoutSeconds = 60);

// build/bin/<name>
std::string BinPath(const std::string& name);

// A copy of the runner with `data` appended at the first probe offset past
// its end, as the pack tool lays a game out: DIR/game, executable.
std::string RunnableGame(const std::string& dir, const std::vector<uint8_t>& data);

// A fresh empty directory under the test temporary directory, removed with
// everything in it when the test process ends.
std::string MakeTempDir(const std::string& tag);
// Removes PATH with everything in it when the test process ends.
void RemoveWhenTestEnds(const std::string& path);
// Whole file as bytes ("" when missing).
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
