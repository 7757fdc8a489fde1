// The top-ten high-score table of a game, kept in the player's registry
// store, with the look the game sets for its window, and the functions that
// read, enter, clear and draw it. Showing the table in its own window comes
// with the runner's other windows.
#pragma once

#include <cstdint>
#include <string>

constexpr int kHighScorePlaces = 10;

struct RHighScoreSettings {
  int32_t background = -1;
  bool border = true;
  std::string font = "Times New Roman";
  int32_t size = 12, style = 0;
  int32_t backColor = 0xF0FBFF, newColor = 0x0000FF, otherColor = 0;
  std::string caption = "Top Ten Players", nobody = "<nobody>", escape = "press <Escape> to close";
};
extern RHighScoreSettings HighScoreSettings;

struct RHighScore {
  std::string name;
  int32_t score = 0;
};

// The stored form of one place for a game: capital letters, two per byte.
std::string EncodeHighScore(const RHighScore& place, int32_t gameId);
// False when the text is not a place of that form.
bool DecodeHighScore(const std::string& text, int32_t gameId, RHighScore& out);

// Place 1..10 of the current game (an empty place: the nobody name and 0).
RHighScore HighScorePlace(int place);
// Enters the pair at the first place with a lower score; false when it earns none.
bool HighScoreAdd(const std::string& name, int32_t score);
void HighScoreClear();

void RegisterHighScoreFunctions();
