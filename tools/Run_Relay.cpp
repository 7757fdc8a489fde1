#include "Run_Relay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "code/Code_Trace.h"

namespace {

void Write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// True while `start` may still grow into a trace line.
bool MayBeTrace(const std::string& start) {
  const size_t n = std::min(start.size(), std::strlen(kTracePrefix));
  return start.compare(0, n, kTracePrefix, n) == 0;
}

}  // namespace

void StderrRelay::Take(const char* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (bytes[i] == '\n') {
      Line(pending_);
      pending_.clear();
      passing_ = false;
      continue;
    }
    pending_ += bytes[i];
  }
  // A line that is not a trace line need not wait for its end (a prompt,
  // a progress count).
  if (!pending_.empty() && (passing_ || !MayBeTrace(pending_))) {
    Write(pending_);
    pending_.clear();
    passing_ = true;
  }
}

void StderrRelay::Finish() {
  if (!pending_.empty()) Line(pending_);
  pending_.clear();
  passing_ = false;
}

void StderrRelay::Line(const std::string& line) {
  if (passing_) return Write(line + "\n");
  const std::string place = sources_.Translate(line);
  Write((place.empty() ? line : place) + "\n");
}
