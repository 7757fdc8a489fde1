// The top-ten high-score table of a game, kept in the player's registry
// store, with the look the game sets for its window, and the functions that
// read, enter, clear, draw and show it (the window: HighScore_Form).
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
// The place (1..10) the score would take: the first with a lower score; 0 for none.
int HighScoreEarnedPlace(int32_t score);
// Enters the pair at the first place with a lower score; its place, 0 when it earns none.
int HighScoreAdd(const std::string& name, int32_t score);
// Gives the place another name (keeping its score).
void HighScoreRename(int place, const std::string& name);
void HighScoreClear();

void RegisterHighScoreFunctions();
