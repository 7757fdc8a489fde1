// Run state of the runner and the game-control operations the debug window
// uses. Everything runs on the main thread; pause and stop only set flags
// that the main loop reads at its next check.
#pragma once

#include "world/Game_State.h"  // Game.running, Game.paused

enum class RunnerState { Created, Loading, Preparing, Running, Paused, Ended, Released };

RunnerState RunnerStateNow();
void SetRunnerState(RunnerState state);
const char* RunnerStateName(RunnerState state);

// RunGame (start or continue) lives with the main loop.
void PauseGame();
// One step while running and paused; ignored otherwise.
void StepGame();
// Ends a paused game at once; in every case the loop leaves and ends the game.
void StopGame();
// Requests a restart; continues a paused game.
void RestartGame();
