#include "world/Run_Main.h"

#include <exception>

#include "platform/Platform.h"
#include "shell/Runner_Control.h"

int PendingRoom = kRequestNone;
int64_t StepCount = 0;
int RoomSpeed = 30;
int Fps = 0;
bool GameAbortedByError = false;

namespace {
bool g_inProgress = false;  // between StartGame and EndGame
}  // namespace

bool GameInProgress() { return g_inProgress; }

void StartGame() {
  PendingRoom = kRequestNone;
  StepCount = 0;
  g_inProgress = true;
  // The world adds here, in order: dispatch lists, fresh globals, score and
  // lives, the random seed, library initialisation code, extension packages,
  // the cursor, the live rooms and the first room.
}

void EndGame() {
  if (!g_inProgress) return;
  // The world adds here: room end and game end events, freeing the live
  // rooms, finalising extension packages.
  g_inProgress = false;
  GameRunning = false;
  GamePaused = false;
}

void DoStep() {
  // The world's stages of a step run here in their fixed order.
  ++StepCount;
  const auto& automation = Platform::GetAutomation();
  if (automation.maxSteps > 0 && StepCount >= automation.maxSteps && !RequestPending())
    PendingRoom = kRequestEnd;
}

bool HonourRequest() {
  const int request = PendingRoom;
  switch (request) {
    case kRequestNone:
      return true;
    case kRequestEnd:
    case kRequestAbort:
      PendingRoom = kRequestNone;
      if (request == kRequestAbort) GameAbortedByError = true;
      GameRunning = false;
      return false;
    case kRequestRestart:
      PendingRoom = kRequestNone;
      EndGame();
      StartGame();
      GameRunning = true;
      return true;
    default:
      // Loading a saved game and room changes are honoured by the world.
      PendingRoom = kRequestNone;
      return true;
  }
}

void PresentFrame() { Platform::SwapGameWindow(); }

void MainLoop() {
  if (!HonourRequest()) return;
  int64_t tLast = Platform::ClockMicros();
  int64_t tSecond = tLast;
  int frames = 0;
  Fps = 0;
  Platform::PumpEvents();
  const bool fast = Platform::GetAutomation().fast;
  while (GameRunning && !GamePaused) {
    try {
      DoStep();
      ++frames;
      if (!RequestPending()) PresentFrame();
      int64_t tNow = Platform::ClockMicros();
      if (tNow < tLast) tLast = tNow;
      const int speed = RoomSpeed > 0 ? RoomSpeed : 1;
      int64_t delay = 1000000 / speed - (tNow - tLast);
      if (delay < 0) delay = 0;
      if (delay > 1000000) delay = 1000000;
      if (fast) delay = 0;
      if (delay > 0) Platform::WaitUntilMicros(tNow + delay);
      tLast = tNow + delay;
      if (tLast < tSecond) tSecond = tLast;
      if (tLast / 1000000 > tSecond / 1000000) {
        Fps = frames;
        frames = 0;
        tSecond = tLast;
      }
      if (!HonourRequest()) break;
      Platform::PumpEvents();
    } catch (const std::exception&) {
      // A failing step does not end the game; the next pass goes on.
    }
  }
}

void RunGame() {
  if (!g_inProgress) StartGame();
  GameRunning = true;
  GamePaused = false;
  SetRunnerState(RunnerState::Running);
  MainLoop();
  if (!GameRunning) EndGame();
  SetRunnerState(g_inProgress ? RunnerState::Paused : RunnerState::Ended);
}
