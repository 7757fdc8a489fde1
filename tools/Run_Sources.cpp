#include "Run_Sources.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "Project_Check.h"
#include "code/Code_Trace.h"

namespace {

// The text of code the project does not hold: execute_string's, an
// extension's.
constexpr const char* kMadeByTheGame = "(code made while the game runs)";

}  // namespace

SourceMap SourceMap::FromCheckedCode() {
  SourceMap map;
  for (const CodeUnitText& unit : CheckedCode()) map.Add(unit.label, unit.text);
  return map;
}

void SourceMap::Add(const std::string& label, const std::string& text) {
  // Two units with one text: the first names it (the line is right either way).
  labels_.emplace(SourceHash(text), label);
}

std::string SourceMap::Translate(const std::string& line) const {
  const size_t prefix = std::strlen(kTracePrefix);
  if (line.compare(0, prefix, kTracePrefix) != 0) return "";
  size_t level = 0;
  uint64_t hash = 0;
  int row = 0, column = 0;
  if (std::sscanf(line.c_str() + prefix, "%zu %" SCNx64 " %d %d", &level, &hash, &row, &column) != 4) return "";
  auto found = labels_.find(hash);
  std::string place = found != labels_.end() ? found->second : kMadeByTheGame;
  if (row > 0) place += ":" + std::to_string(row) + ":" + std::to_string(column);
  return std::string(level == 0 ? "ludora: error at " : "ludora:   called from ") + place;
}
