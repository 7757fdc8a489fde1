#include "world/Runner_Control.h"

#include "platform/Platform.h"
#include "world/Run_Main.h"

bool GameRunning = false;
bool GamePaused = false;

namespace {
RunnerState g_state = RunnerState::Created;
}

RunnerState RunnerStateNow() { return g_state; }
void SetRunnerState(RunnerState state) { g_state = state; }

const char* RunnerStateName(RunnerState state) {
  static const char* const kNames[] = {"Created", "Loading", "Preparing", "Running",
                                       "Paused",  "Ended",   "Released"};
  return kNames[static_cast<int>(state)];
}

void PauseGame() {
  if (GameRunning && !GamePaused) GamePaused = true;
}

void StepGame() {
  if (!GameRunning || !GamePaused) return;
  Platform::PumpEvents();
  DoStep();
  if (!RequestPending() && AutomaticDraw) PresentFrame();
  // A step that ends the game still performs the game's end work (room end
  // and game end events), unlike a bare stop of the loop.
  if (!HonourRequest()) {
    EndGame();
    SetRunnerState(RunnerState::Ended);
  }
  Platform::PumpEvents();
}

void StopGame() {
  bool paused = GamePaused;
  GameRunning = false;
  GamePaused = false;
  if (paused) {
    EndGame();
    SetRunnerState(RunnerState::Ended);
  }
}

void RestartGame() {
  if (!GameInProgress()) return;
  PendingRoom = kRequestRestart;
  if (GamePaused) RunGame();
}
