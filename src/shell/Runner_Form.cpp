#include "shell/Runner_Form.h"

#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "code/Code_Error.h"
#include "shell/Error_Window.h"
#include "sound/Sound_Main.h"
#include "system/External_Call.h"
#include "system/File_Tables.h"
#include "system/IncludedFile_Main.h"
#include "system/System_TempDir.h"
#include "loader/Game_Load.h"
#include "multiplayer/Mplay_Session.h"
#include "graphics/window/Graphics_Window.h"
#include "platform/Platform.h"
#include "gamefile/Option_Main.h"
#include "world/Runner_Control.h"
#include "shell/Debug_Main.h"
#include "shell/Runner_Connect.h"
#include "shell/Runner_Functions.h"
#include "shell/Runner_LoadWindow.h"
#include "system/Function_File.h"
#include "system/System_Run.h"
#include "world/Run_Main.h"
#include "world/World_Input.h"

namespace {
// Exit status: 0 after a normal end, 1 after a load or preparation failure
// or a fatal error.
int g_exitStatus = 0;
}  // namespace

namespace {

int g_startTimer = -1;
int g_endTimer = -1;
bool g_freed = false;
bool g_cleanedUp = false;

void Terminate() { Platform::RequestQuit(); }

// The shell ends the program on a session's quit request; every other event
// of the game window belongs to the input module.
void OnEvent(const Platform::Event& e) {
  if (e.type == Platform::EventType::Resized) WindowResized();
  if (e.type != Platform::EventType::Quit) {
    InputHandleEvent(e);
    return;
  }
  // A termination request ends the game through its normal end.
  if (GameInProgress()) Game.pendingRoom = kRequestEnd;
  Game.running = false;
  Terminate();
}

void ApplyScreenSaverSetting() { Platform::SetScreenSaverAllowed(!Settings.NoScreenSaver); }

void StartOnTimer() {
  Platform::EnableTimer(g_startTimer, false);
  Platform::PumpEvents();
  bool ok = StartSequence();
  if (!ok) {
    g_exitStatus = 1;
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
  if (Game.running || GameInProgress()) return;
  Platform::EnableTimer(g_endTimer, false);
  FreeGame();
  Terminate();
}

}  // namespace

void ShowRunnerMessage(const std::string& text) {
  Platform::ShowMessageBox(text, "", Platform::MessageButtons::Ok, Platform::MessageAnswer::Ok);
}

void RequestAbortGame() {
  Game.pendingRoom = kRequestAbort;
  g_exitStatus = 1;
  Terminate();
}

bool StartSequence() {
  try {
    SetRunnerState(RunnerState::Loading);
    if (!LoadGameData()) return false;
    // The window's title until a room gives one: the game's name.
    Platform::SetDefaultWindowTitle(ApplicationTitle);
    Platform::SetGameWindowTitle("");
  } catch (const std::exception& e) {
    ShowRunnerMessage("Failed to load the game data. File seems corrupted.");
    ReportException("loading the game data", e);
    return false;
  }
  try {
    SetRunnerState(RunnerState::Preparing);
    if (!PrepareGame()) return false;
    ApplyScreenSaverSetting();
    // Headless there is no debug window: a debug-mode game plays without it.
    if (DebugMode && Platform::ModalAvailable()) {
      DebugForm.Show();
    } else {
      DebugForm.Destroy();  // nothing later can show it
    }
    RunGame();
    if (Game.abortedByError) g_exitStatus = 1;
    return true;
  } catch (const std::exception& e) {
    ShowRunnerMessage("Unexpected error occured when running the game.");
    ReportException("running the game", e);
    return false;
  }
}

void FreeGame() {
  if (g_freed) return;
  g_freed = true;
  DebugForm.Release();  // it shares the game's textures
  // The other players learn at once that this one has gone.
  Mplay.End();
  ReleaseGraphics();
  CloseSounds();
  // Files the game left open are closed, which keeps what it wrote.
  ResetFileTables();
  RemoveAllIncludedFiles();
  Platform::ShowGameWindow(false);
  SetRunnerState(RunnerState::Released);
}

void RunnerCleanup() {
  if (g_cleanedUp) return;
  g_cleanedUp = true;
  FreeGame();
  ExternalFreeAll();
  RemoveTempDirectory();
  Platform::Shutdown();
}

namespace {

// The runner passes its arguments to the game's code; only --help or
// --version as the one argument is answered by the runner itself.
bool AnswerOwnOption(int argc, char** argv) {
  if (argc != 2) return false;
  const std::string option = argv[1];
  if (option == "--version") {
    std::printf("%s\n", RunnerVersionText().c_str());
    return true;
  }
  if (option != "--help") return false;
  std::printf(
      "usage: %s [ARGUMENTS...]\n"
      "Plays the game carried by this program; the arguments go to the game's code.\n"
      "\n"
      "  --help       this text\n"
      "  --version    the runner's version\n"
      "\n"
      "Environment:\n"
      "  LUDORA_HEADLESS=1    no visible window; dialogs print to stderr and take their default\n"
      "  LUDORA_FAST=1        no waiting between steps\n"
      "  LUDORA_MAX_STEPS=N   end the game after N steps\n"
      "  LUDORA_MEMORY_EVERY=N  print the resident memory on stderr every N steps\n"
      "  LUDORA_DATA_HOME=DIR where the registry store lives\n"
      "  LUDORA_ERROR_TRACE=1 before each code error, trace lines for ludora run (where it is in the code)\n",
      argv[0]);
  return true;
}

}  // namespace

std::string RunnerVersionText() { return std::string("Ludora runner ") + LUDORA_VERSION; }

int RunnerMain(int argc, char** argv) {
  if (AnswerOwnOption(argc, argv)) return 0;
  // Pictures are large: loading holds each one until its texture is made
  // and then frees it, partly on a second thread. A fixed threshold keeps
  // such blocks in mappings of their own, so a freed one goes back to the
  // system at once instead of staying in a thread's arena (glibc would
  // otherwise raise the threshold after the first large free).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // The game's body is unscrambled meanwhile, on a thread of its own.
  StartGameDataEarly();
  ProgramArguments.assign(argv, argv + argc);
  // Past a file-size limit a write fails and the game hears of it; the
  // signal's default would end the game with its files half-written.
  std::signal(SIGXFSZ, SIG_IGN);
  std::atexit(RunnerCleanup);
  // A second termination signal ends the process at once: the player's
  // disk keeps no temporary directory or exported copies behind.
  Platform::SetEmergencyCleanup([] {
    RemoveAllIncludedFiles();
    RemoveTempDirectory();
  });
  ConnectRunnerWindows();
  RegisterAllFunctions();
  ConnectSubsystems();
  if (!Platform::Init()) return 1;
  CreateTempDirectory();
  RunTempDirectory = TempDirectory();
  InitFileSystemState();
  Platform::SetEventListener(OnEvent);
  // The main form is invisible while the game loads: a hidden window.
  Platform::CreateGameWindow("", 1, 1);
  g_startTimer = Platform::AddTimer(100, true, StartOnTimer);
  g_endTimer = Platform::AddTimer(100, false, EndTimerTimer);
  // The device is made while the start timer runs (it needs nothing of the
  // game), so pictures become textures as the game loads. Without one here
  // the preparation tries again and fails as it always has.
  TexturesWhileLoading = MakeGameDevice();
  Platform::RunMessageLoop();
  RunnerCleanup();
  return g_exitStatus;
}
