// The main loop: one pass performs a step, presents the frame, waits for the
// room's time slice and honours the pending request.
#pragma once

#include <cstdint>

// The request honoured at the end of a step.
constexpr int kRequestNone = -1;
constexpr int kRequestEnd = -100;
constexpr int kRequestRestart = -200;
constexpr int kRequestLoad = -300;
constexpr int kRequestAbort = -400;

extern int PendingRoom;
// Steps performed since the game started.
extern int64_t StepCount;
// Steps per second of the current room.
extern int RoomSpeed;
// Steps completed in the last whole second.
extern int Fps;
// Set when the game ended through a fatal error (exit status 1).
extern bool GameAbortedByError;

inline bool RequestPending() { return PendingRoom != kRequestNone; }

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
