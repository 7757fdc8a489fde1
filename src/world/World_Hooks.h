// What the world asks of the runner's windows above it: the game
// information on F1 and the debug window after each step. Filled in
// shell/Runner_Connect.cpp; empty members leave the key unfired and the
// step unwatched (the tool and the tests).
#pragma once

#include "world/Run_Main.h"

struct RWorldHooks {
  StepHooks stages;

  void Reset() { *this = RWorldHooks(); }
};

extern RWorldHooks WorldHooks;
