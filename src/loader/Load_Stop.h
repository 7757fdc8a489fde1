// A termination signal while the game loads or is prepared ends that work
// at the next record, section or step; the runner then ends without
// starting the game, and says so on stderr rather than as a load failure.
#pragma once

#include <stdexcept>

#include "platform/Platform.h"

struct RLoadStopped : std::runtime_error {
  RLoadStopped() : std::runtime_error("Stopped by a signal: the game was not loaded.") {}
};

// Between two records or sections.
inline void StopLoadOnSignal() {
  if (Platform::StopSignalled()) throw RLoadStopped();
}
