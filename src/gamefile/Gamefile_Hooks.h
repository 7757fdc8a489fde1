// What the game-file floor asks of the floors above it; filled in
// shell/Runner_Connect.cpp.
#pragma once

#include <string>

struct RGamefileHooks {
  // Every message of loading and preparation (a message box in the runner);
  // empty: the text on stderr.
  void (*loadMessage)(const std::string& text) = nullptr;

  void Reset() { *this = RGamefileHooks(); }
};
extern RGamefileHooks GamefileHooks;
