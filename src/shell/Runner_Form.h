// The main form: its timers drive start-up and shutdown, and it becomes the
// game window. StartSequence loads, prepares and runs the game; FreeGame
// releases everything; RunnerMain is the program entry.
#pragma once

// Owners of released resources install these; FreeGame calls them in order.
struct ReleaseHooks {
  void (*graphics)() = nullptr;       // device and display mode
  void (*sound)() = nullptr;          // the sound device
  void (*includedFiles)() = nullptr;  // files marked to be removed at the end
  void (*temporaryDirectory)() = nullptr;  // removed when the program exits
};
extern ReleaseHooks GameReleaseHooks;

// Load and prepare hooks (the game-file loader installs the real ones).
struct LoadHooks {
  bool (*loadGameData)() = nullptr;
  bool (*prepareGame)() = nullptr;
};
extern LoadHooks GameLoadHooks;

// Exit status: 0 after a normal end, 1 after a load or preparation failure
// or a fatal error.
extern int RunnerExitStatus;

bool StartSequence();
// Idempotent: releases graphics, sound and included files once.
void FreeGame();
// Runs on every exit path (normal end, failures, fatal errors, signals).
void RunnerCleanup();

int RunnerMain(int argc, char** argv);
