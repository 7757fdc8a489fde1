// The game information window: the game's stored Rich Text in the stored
// caption, colour, place and size, inside the game window or a window of
// its own. Esc or the window's close button ends it.
#pragma once

#include <string>

// Shows the game information and waits until the player closes it (a
// window of its own waits too, even when the setting says the game goes
// on). Headless: the text goes to stderr and the window closes at once.
void ShowGameInformation();
// Replaces the game information's text with the file's; false when the
// file is missing or unreadable.
bool LoadGameInformation(const std::string& gameFile);
