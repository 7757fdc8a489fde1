// The main loop: one pass performs a step, presents the frame, waits for the
// room's time slice and honours the pending request.
#pragma once

#include <cstdint>
#include <string>

struct CInstance;

#include "world/Game_State.h"

#include "graphics/Graphics_Window.h"  // AutomaticDraw

// Stages of a step whose owners come later; null hooks do nothing. Each
// stage re-reads the current room, so a hook may replace it (F6 loads).
struct StepHooks {
  bool (*skipStep)() = nullptr;           // game information or splash shown, frozen
  // Function keys other than Esc (which ends the game here); a key whose
  // hook is null does not fire.
  void (*showGameInfo)() = nullptr;       // F1
  void (*toggleFullScreen)() = nullptr;   // F4
  void (*saveGameKey)() = nullptr;        // F5: "_save" + game id + ".sav"
  void (*loadGameKey)() = nullptr;        // F6: at once, in the middle of the step
  void (*screenshot)() = nullptr;         // F9
  bool (*windowActive)() = nullptr;       // null: active
  void (*clearInput)() = nullptr;         // io_clear
  void (*triggers)(int moment) = nullptr; // 0 begin, 1 step, 2 end
  void (*timeLines)() = nullptr;
  void (*keyboard)() = nullptr;
  void (*joystick)() = nullptr;
  void (*mouse)() = nullptr;
  // Advances an instance along its path; true when it reached the end.
  bool (*path)(CInstance& inst) = nullptr;
  void (*collisions)() = nullptr;
  void (*particles)() = nullptr;
  void (*drawRoom)() = nullptr;           // views have followed, depth is sorted
  void (*debugRefresh)() = nullptr;
  void (*clearPressed)() = nullptr;       // pressed and released flags, wheel
  void (*loadGame)(const std::string& file) = nullptr;
  bool (*initExtensions)() = nullptr;
  bool (*finalExtensions)() = nullptr;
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
