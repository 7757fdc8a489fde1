#include "shell/Runner_Form.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "code/Code_Error.h"
#include "code/Code_ErrorForm.h"
#include "code/Support_DLL.h"
#include "gamefile/DataNew_Main.h"
#include "gamefile/Game_Load.h"
#include "graphics/Graphics_Window.h"
#include "platform/Platform.h"
#include "shell/Option_Main.h"
#include "shell/Runner_Control.h"
#include "shell/Runner_Forms.h"
#include "shell/Runner_Functions.h"
#include "shell/Runner_LoadWindow.h"
#include "system/Function_File.h"
#include "system/System_Run.h"
#include "world/Run_Main.h"
#include "world/World_Input.h"

ReleaseHooks GameReleaseHooks;
LoadHooks GameLoadHooks;
int RunnerExitStatus = 0;

namespace {

int g_startTimer = -1;
int g_endTimer = -1;
bool g_freed = false;
bool g_cleanedUp = false;

void Message(const std::string& text) {
  Platform::ShowMessageBox(text, "", Platform::MessageButtons::Ok, Platform::MessageAnswer::Ok);
}

void Terminate() { Platform::RequestQuit(); }

void RequestAbort() {
  PendingRoom = kRequestAbort;
  RunnerExitStatus = 1;
  Terminate();
}

// The shell ends the program on a session's quit request; every other event
// of the game window belongs to the input module.
void OnEvent(const Platform::Event& e) {
  if (e.type == Platform::EventType::Resized) WindowResized();
  if (e.type != Platform::EventType::Quit) {
    InputHandleEvent(e);
    return;
  }
  // A termination request ends the game through its normal end.
  if (GameInProgress()) PendingRoom = kRequestEnd;
  GameRunning = false;
  Terminate();
}

void ApplyScreenSaverSetting() { Platform::SetScreenSaverAllowed(!Settings.NoScreenSaver); }

void StartTimerTimer() {
  Platform::EnableTimer(g_startTimer, false);
  Platform::PumpEvents();
  bool ok = StartSequence();
  if (!ok) {
    RunnerExitStatus = 1;
    Terminate();
    return;
  }
  if (DebugMode && GameInProgress()) {
    Platform::EnableTimer(g_endTimer, true);
    return;
  }
  FreeGame();
  Terminate();
}

void EndTimerTimer() {
  if (GameRunning || GameInProgress()) return;
  Platform::EnableTimer(g_endTimer, false);
  FreeGame();
  Terminate();
}

}  // namespace

bool StartSequence() {
  try {
    SetRunnerState(RunnerState::Loading);
    if (!GameLoadHooks.loadGameData || !GameLoadHooks.loadGameData()) return false;
  } catch (const std::exception&) {
    Message("Failed to load the game data. File seems corrupted.");
    return false;
  }
  try {
    SetRunnerState(RunnerState::Preparing);
    if (GameLoadHooks.prepareGame && !GameLoadHooks.prepareGame()) return false;
    ApplyScreenSaverSetting();
    if (DebugMode) {
      DebugForm.visible = true;
    } else {
      DebugForm.destroyed = true;  // nothing later can show it
    }
    RunGame();
    if (GameAbortedByError) RunnerExitStatus = 1;
    return true;
  } catch (const std::exception&) {
    Message("Unexpected error occured when running the game.");
    return false;
  }
}

void FreeGame() {
  if (g_freed) return;
  g_freed = true;
  if (GameReleaseHooks.graphics) GameReleaseHooks.graphics();
  if (GameReleaseHooks.sound) GameReleaseHooks.sound();
  if (GameReleaseHooks.includedFiles) GameReleaseHooks.includedFiles();
  Platform::ShowGameWindow(false);
  SetRunnerState(RunnerState::Released);
}

void RunnerCleanup() {
  if (g_cleanedUp) return;
  g_cleanedUp = true;
  FreeGame();
  DllFreeAll();
  if (GameReleaseHooks.temporaryDirectory) GameReleaseHooks.temporaryDirectory();
  Platform::Shutdown();
}

int RunnerMain(int argc, char** argv) {
  ProgramArguments.assign(argv, argv + argc);
  std::atexit(RunnerCleanup);
  ErrorReportHooks.showWindow = ShowErrorWindow;
  ErrorReportHooks.requestAbort = RequestAbort;
  LoadMessageHook = Message;
  InstallLoadWindow();
  if (!GameLoadHooks.loadGameData) GameLoadHooks.loadGameData = [] { return LoadGameData(); };
  if (!GameLoadHooks.prepareGame) GameLoadHooks.prepareGame = PrepareGame;
  RegisterAllFunctions();
  if (!Platform::Init()) return 1;
  CreateForms();
  CreateTempDirectory();
  RunTempDirectory = TempDirectory();
  InitFileSystemState();
  GameReleaseHooks.includedFiles = RemoveAllIncludedFiles;
  GameReleaseHooks.temporaryDirectory = RemoveTempDirectory;
  Platform::SetEventListener(OnEvent);
  // The main form is invisible while the game loads: a hidden window.
  Platform::CreateGameWindow("", 1, 1);
  g_startTimer = Platform::AddTimer(100, true, StartTimerTimer);
  g_endTimer = Platform::AddTimer(100, false, EndTimerTimer);
  Platform::RunMessageLoop();
  RunnerCleanup();
  return RunnerExitStatus;
}
