// A progress line on stderr for work that takes more than a second: the
// resource kind, done/total and a bar, redrawn in place. Nothing is shown
// when stderr is not a terminal (pipes, logs, tests).
#pragma once

#include <cstddef>

// One more step of a kind's work.
void ReportProgress(const char* kind, size_t done, size_t total);
// Clears the line when one was shown; the next report starts the clock anew.
void EndProgress();
