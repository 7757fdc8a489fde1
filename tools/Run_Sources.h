// Which project file each unit of the game's code came from, so that the
// runner's trace lines (code/Code_Trace.h) reach the author as places in
// the files they edit: "ludora: error at code/step.txt:12:5".
#pragma once

#include <cstdint>
#include <map>
#include <string>

class SourceMap {
 public:
  // The units of the project the last check read (Project_Check.h).
  static SourceMap FromCheckedCode();

  // The label of a unit's text ("code/step.txt", "game.json (rooms[0].creationCode)").
  void Add(const std::string& label, const std::string& text);

  // What the author reads for a trace line of the runner: "ludora: error
  // at FILE:LINE:COLUMN" for the failing code, "ludora:   called from
  // FILE:LINE:COLUMN" for each call that led there; "" when the line is no
  // trace line.
  std::string Translate(const std::string& line) const;

 private:
  std::map<uint64_t, std::string> labels_;  // by SourceHash of the text
};
