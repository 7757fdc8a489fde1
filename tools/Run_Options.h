// ludora run: what the command line asked for, and the packed game each
// play uses.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Run_Sources.h"

struct RunOptions {
  std::string project;
  bool headless = false;
  bool debug = false;  // debug mode, whatever game.json says
  bool watch = false;  // play again after each change
  std::vector<std::string> gameArgs;
};

// The project packed into a game in a fresh temporary folder, which goes
// with it.
class PackedGame {
 public:
  PackedGame() = default;
  PackedGame(const PackedGame&) = delete;
  PackedGame& operator=(const PackedGame&) = delete;
  ~PackedGame();

  // Reads, checks and packs the project; false after printing why (the
  // problems `ludora check` prints).
  bool Pack(const RunOptions& options);
  const std::string& Path() const { return path_; }
  // Where each unit of the packed game's code came from.
  const SourceMap& Sources() const { return sources_; }

 private:
  std::string path_;
  SourceMap sources_;
};

// The files the project uses by the last read: game.json and every file
// its manifest names, as paths relative to the project.
std::set<std::string> FilesInUse();

// ludora run --watch: plays the project, and after each change to its
// files checks it and plays it again.
int RunWatching(const RunOptions& options);
