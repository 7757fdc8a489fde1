#include "world/Runner_Control.h"

#include "platform/Platform.h"
#include "world/Run_Main.h"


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
  if (Game.running && !Game.paused) Game.paused = true;
}

void StepGame() {
  if (!Game.running || !Game.paused) return;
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
  bool paused = Game.paused;
  Game.running = false;
  Game.paused = false;
  if (paused) {
    EndGame();
    SetRunnerState(RunnerState::Ended);
  }
}

void RestartGame() {
  if (!GameInProgress()) return;
  Game.pendingRoom = kRequestRestart;
  if (Game.paused) RunGame();
}
