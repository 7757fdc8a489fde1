/*
 * Builds the stack of places where a run-time error happened and writes it to stderr, but only
 * when the trace variable is set. StartErrorTrace opens a trace with the innermost level.
 * AddErrorTraceLevel adds one level per failing caller, and only while a trace is open.
 * WriteErrorTrace prints it if the report contains the recorded error text. The trace lives in the
 * shared Errors record.
 */
#include "code/Code_Trace.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "code/Code_Error.h"

uint64_t SourceHash(std::string_view text) {
  // The standard 64-bit FNV-1a offset basis and prime.
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

void SourcePlace(std::string_view text, int position, int& line, int& column) {
  line = column = 0;
  if (position <= 0) return;
  line = 1;
  size_t lineStart = 0;
  const size_t end = std::min(size_t(position) - 1, text.size());
  for (size_t i = 0; i < end; ++i) {
    const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    // A CR LF pair ends one line, not two: the LF is skipped.
    if (crlf) ++i;
    if (crlf || text[i] == '\n' || text[i] == '\r') {
      ++line;
      lineStart = i + 1;
    }
  }
  // When the position falls on the LF of a CR LF pair, lineStart passes end, and the guard gives
  // column 1.
  column = int(end >= lineStart ? end - lineStart : 0) + 1;
}

bool TracingErrors() {
  // Read once, on the first call. An empty value or "0" turns tracing off.
  static const bool tracing = [] {
    const char* v = std::getenv(kTraceVariable);
    return v && *v && std::string_view(v) != "0";
  }();
  return tracing;
}

namespace {

RTraceLevel LevelAt(std::string_view source, int position) {
  RTraceLevel level;
  level.source = SourceHash(source);
  SourcePlace(source, position, level.line, level.column);
  return level;
}

}  // namespace

void StartErrorTrace(std::string_view source, int position, const std::string& errorText) {
  if (!TracingErrors()) return;
  // Replaces any earlier trace, so level 0 is always where the error happened.
  Errors.trace.assign(1, LevelAt(source, position));
  Errors.traceError = errorText;
  Errors.traceOpen = true;
}

void AddErrorTraceLevel(std::string_view caller, int position) {
  if (!Errors.traceOpen || Errors.trace.empty()) return;
  Errors.trace.push_back(LevelAt(caller, position));
}

std::string TraceLine(size_t level, const RTraceLevel& at) {
  char line[96];
  std::snprintf(line, sizeof line, "%s%zu %016" PRIx64 " %d %d", kTracePrefix, level, at.source, at.line,
                at.column);
  return line;
}

void WriteErrorTrace(std::string_view reportText) {
  if (Errors.trace.empty()) return;
  // A trace left by an error that was never reported belongs to no other.
  if (reportText.find(Errors.traceError) != std::string_view::npos) {
    for (size_t i = 0; i < Errors.trace.size(); ++i) std::fprintf(stderr, "%s\n", TraceLine(i, Errors.trace[i]).c_str());
    std::fflush(stderr);
  }
  // The trace is dropped whether or not it was printed.
  Errors.trace.clear();
  Errors.traceError.clear();
  Errors.traceOpen = false;
}
