// The pop-up menu the game shows with show_menu: items from a text split at
// "|", "-" a separator line, the others numbered from 0 in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct RMenuItem {
  std::string text;  // 8-bit
  int number = -1;   // -1 for a separator
  bool Separator() const { return number < 0; }
};

std::vector<RMenuItem> ParseMenuItems(std::string_view items8);

// The next item that can be chosen from `from` (-1: none yet) in direction
// +1 or -1, wrapping around and skipping separators; -1 when there is none.
int NextMenuItem(const std::vector<RMenuItem>& items, int from, int direction);

// Shows the menu with its top-left corner at the client position (x, y)
// (moved, like any pop-up menu, to stay inside the window) and waits. The
// chosen item's number, or `defaultAnswer` when closed without a choice
// (Esc, a click outside, the window closed).
int ShowPopupMenu(const std::vector<RMenuItem>& items, int x, int y, int defaultAnswer);
