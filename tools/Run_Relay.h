// The game's stderr on its way to ludora's: passed on as it comes, line by
// line, with the runner's trace lines told as places in the project.
#pragma once

#include <string>
#include <utility>

#include "Run_Sources.h"

class StderrRelay {
 public:
  explicit StderrRelay(SourceMap sources) : sources_(std::move(sources)) {}

  // Passes on bytes the game wrote: whole lines, and the start of a line
  // that cannot be a trace line.
  void Take(const char* bytes, size_t n);
  // The rest, at the end of the game's output.
  void Finish();

 private:
  void Line(const std::string& line);

  SourceMap sources_;
  std::string pending_;  // a line not yet ended
  bool passing_ = false;  // pending_'s start is passed on already
};
