// The high-score window: the top ten in the look the game set, with the
// new entry's name typed straight into its row.
#pragma once

#include <cstdint>
#include <string>

// The name a new entry gets when nobody can type one (headless).
constexpr const char* kHighScoreDefaultName = "player";

// Enters the score when it earns a place (the player types the name) and
// shows the table until Esc (or Enter while typing).
void HighScoreShow(int32_t score);

// The window's text as it reaches stderr when headless: caption, the ten
// rows (place, name, score) and the closing text.
std::string HighScoreTableText();
