// The main loop: one pass performs a step, presents the frame, waits for the
// room's time slice and honours the pending request.
#pragma once

#include <cstdint>
#include <string>

struct CInstance;

#include "world/Game_State.h"

#include "graphics/window/Graphics_Window.h"  // AutomaticDraw

// Stages of a step whose owners come later; null hooks do nothing. Each
// stage re-reads the current room, so a hook may replace it (F6 loads).
// What a step asks of the runner's windows above the world.
struct StepHooks {
  void (*showGameInfo)() = nullptr;  // F1; null: the key does not fire
  void (*debugRefresh)() = nullptr;  // the debug window after each step
};

// Performs Other 6 / Other 9 when the value crosses to none left.
void SetLives(int32_t value);
void SetHealth(double value);

// True between StartGame and EndGame.
bool GameInProgress();
// Starts a new game: resets the run state and enters the first room.
void StartGame();
// Performs the room end and game end work; the game is no longer running.
void EndGame();
// One step of the game.
void DoStep();
// Honours the pending request at the end of a pass. False when the game ended.
bool HonourRequest();
// Ends the scene and presents the drawn frame.
void PresentFrame();
// Runs passes until the game ends or is paused.
void MainLoop();
// Starts the game if none is in progress, else continues a paused one;
// returns when the loop leaves.
void RunGame();
