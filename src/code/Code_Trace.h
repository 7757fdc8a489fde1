// Where a run-time error sits in the game's code, for the tool that plays
// a project: with LUDORA_ERROR_TRACE set in the environment, each reported
// code error is preceded on stderr by one line per level of the error,
// innermost first (the code that failed, then each call that led there):
//
//   ludora:trace: LEVEL HASH LINE COLUMN
//
// HASH (16 hexadecimal digits, SourceHash) names the unit of code by its
// text; LINE and COLUMN are 1-based, 0 0 when the error has no position.
// The tool knows which file each text came from. Without the variable
// nothing changes, and what the player sees never does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* kTracePrefix = "ludora:trace: ";
inline constexpr const char* kTraceVariable = "LUDORA_ERROR_TRACE";

// One level of an error: the unit's text, by its hash, and the place.
struct RTraceLevel {
  uint64_t source = 0;
  int line = 0;
  int column = 0;
};

// FNV-1a (64 bits) of a unit's text: the name the runner and the tool both
// give a unit of code.
uint64_t SourceHash(std::string_view text);

// The 1-based line and column of a 1-based position of a text (CR LF, LF
// and a lone CR each end a line); 0 0 for position 0.
void SourcePlace(std::string_view text, int position, int& line, int& column);

// True when the environment asks for traces (read once).
bool TracingErrors();

// A code error was recorded at `position` of `source`, with the formatted
// text `errorText`: a new trace starts (CodeError calls it).
void StartErrorTrace(std::string_view source, int position, const std::string& errorText);
// A call at `position` of `caller` failed with its callee's error pending:
// one more level, unless the pending error has no trace.
void AddErrorTraceLevel(std::string_view caller, int position);
// Writes the trace to stderr when `reportText` holds its error, then drops
// it (ReportError calls it).
void WriteErrorTrace(std::string_view reportText);
// The line of one level: "ludora:trace: 0 0123456789abcdef 12 5".
std::string TraceLine(size_t level, const RTraceLevel& at);
