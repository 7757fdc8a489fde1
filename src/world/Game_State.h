// The state of the game being played, in one owned record: whether it runs,
// the room and the request for the next one, the step count and speed,
// score, lives and health with their captions, the cursor and the room
// transition, the last instance and tile ids. A test or a new run resets it
// with Game.Reset(); a restart sets only what the restart changes.
#pragma once

#include <cstdint>
#include <string>

// The request honoured at the end of a step: a room index, or one of these.
constexpr int kRequestNone = -1;
constexpr int kRequestEnd = -100;
constexpr int kRequestRestart = -200;
constexpr int kRequestLoad = -300;
constexpr int kRequestAbort = -400;

struct RGameState {
  bool running = false;          // a game is in progress and not stopped
  bool paused = false;           // the debug window holds the game paused
  int room = -1;                 // the current room's index; -1 before the first room
  int pendingRoom = kRequestNone;
  int64_t stepCount = 0;         // steps performed since the game started
  int fps = 0;                   // steps completed in the last whole second
  bool abortedByError = false;   // ended through a fatal error (exit status 1)
  std::string loadFileName;      // named by the last game_load
  int transitionKind = 0;
  int transitionSteps = 80;
  int32_t score = 0;
  int32_t lives = -1;
  double health = 100;           // not reset by a restart
  int32_t cursorSprite = -1;
  // The last ids given to instances and tiles: a new game takes the game
  // data's counters, a restart goes on past the ids it already gave.
  int32_t lastInstanceId = 0;
  int32_t lastTileId = 0;
  // show_score, show_lives, show_health and their captions (window caption).
  bool showScore = true, showLives = false, showHealth = false;
  bool showScoreWritten = false;  // any write of show_score shows the score even at 0
  std::string captionScore = "Score: ", captionLives = "Lives: ", captionHealth = "Health: ";

  void Reset() { *this = RGameState(); }
};
extern RGameState Game;

inline bool RequestPending() { return Game.pendingRoom != kRequestNone; }
