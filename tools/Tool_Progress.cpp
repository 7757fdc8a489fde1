/*
 * Draws a one-line progress bar on stderr, redrawn in place with a carriage return, once the work
 * has run longer than a delay. ReportProgress starts the shared clock on its first call, and
 * EndProgress clears the line and resets that state, so each run of reports should end with
 * EndProgress.
 */
#include "Tool_Progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

bool g_started = false;
bool g_shown = false;
Clock::time_point g_start;
Clock::time_point g_lastDraw;

// LUDORA_PROGRESS_AFTER=SECONDS changes the one second (tests use 0).
double Delay() {
  const char* s = std::getenv("LUDORA_PROGRESS_AFTER");
  return s && *s ? std::atof(s) : 1.0;
}

}  // namespace

void ReportProgress(const char* kind, size_t done, size_t total) {
  static const bool terminal = isatty(2) == 1;
  if (!terminal || total == 0) return;
  const Clock::time_point now = Clock::now();
  if (!g_started) {
    g_started = true;
    g_start = now;
  }
  if (std::chrono::duration<double>(now - g_start).count() < Delay()) return;
  // At most 20 redraws a second, and always the last step of a kind.
  if (g_shown && done < total && now - g_lastDraw < std::chrono::milliseconds(50)) return;
  g_lastDraw = now;
  g_shown = true;
  constexpr int kWidth = 30;
  // Example: 7 done of 20 gives 7*30/20 = 10 '#' followed by 20 '.'.
  const int filled = int(done * kWidth / total);
  std::fprintf(stderr, "\r%-12s %6zu/%-6zu [%s%s]", kind, done, total, std::string(size_t(filled), '#').c_str(),
               std::string(size_t(kWidth - filled), '.').c_str());
  std::fflush(stderr);
}

void EndProgress() {
  if (g_shown) std::fprintf(stderr, "\r%*s\r", 64, "");
  g_started = g_shown = false;
}
