#include "world/Run_Main.h"

#include "platform/Platform.h"
#include "shell/Runner_Control.h"

int PendingRoom = kRequestNone;
int64_t StepCount = 0;
int RoomSpeed = 30;
bool GameAbortedByError = false;

namespace {
bool g_inProgress = false;  // between StartGame and EndGame
}  // namespace

bool GameInProgress() { return g_inProgress; }

void StartGame() {
  PendingRoom = kRequestNone;
  StepCount = 0;
  g_inProgress = true;
  GameRunning = true;
  GamePaused = false;
  // The world adds here: dispatch lists, globals, random seed, library
  // initialisation code, extension packages and the first room.
}

void EndGame() {
  if (!g_inProgress) return;
  // The world adds here: room end and game end events, extension packages.
  g_inProgress = false;
  GameRunning = false;
  GamePaused = false;
}

void DoStep() {
  ++StepCount;
  // The world's stages of a step run here in their fixed order.
  const auto& automation = Platform::GetAutomation();
  if (automation.maxSteps > 0 && StepCount >= automation.maxSteps && !RequestPending())
    PendingRoom = kRequestEnd;
}

bool HonourRequest() {
  int request = PendingRoom;
  if (request == kRequestNone) return true;
  PendingRoom = kRequestNone;
  switch (request) {
    case kRequestEnd:
      EndGame();
      return false;
    case kRequestAbort:
      GameAbortedByError = true;
      EndGame();
      return false;
    case kRequestRestart:
      EndGame();
      StartGame();
      return true;
    default:
      // Room changes and saved-game loads are honoured by the world.
      return true;
  }
}

void MainLoop() {
  int64_t sliceStart = Platform::ClockMicros();
  while (GameRunning && !GamePaused) {
    DoStep();
    Platform::SwapGameWindow();
    if (!Platform::GetAutomation().fast) {
      int speed = RoomSpeed > 0 ? RoomSpeed : 1;
      int64_t deadline = sliceStart + 1000000 / speed;
      Platform::WaitUntilMicros(deadline);
    }
    // No catching up: the next slice starts now.
    sliceStart = Platform::ClockMicros();
    if (!HonourRequest()) break;
    Platform::PumpEvents();
    if (!GameRunning) break;  // stopped from outside (debug window, signal)
  }
}

void RunGame() {
  if (!g_inProgress) StartGame();
  GamePaused = false;
  SetRunnerState(RunnerState::Running);
  MainLoop();
  // Stopped from outside while running: end the game properly.
  if (g_inProgress && !GameRunning) EndGame();
  SetRunnerState(g_inProgress ? RunnerState::Paused : RunnerState::Ended);
}
