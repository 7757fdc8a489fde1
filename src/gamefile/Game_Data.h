// Game-wide data read with the game and used by every layer above: the
// game's id and title, its information text, constants and room order, and
// the one road for messages of loading and preparation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gamefile/Record_Fields.h"

extern int32_t GameId;
extern std::array<uint8_t, 16> GameGuid;
extern std::string ApplicationTitle;  // executable name without directory and extension
extern std::string GraphicsHelperLibraryName;   // as stored; the library serves another platform
// The stored block of that library (compressed, as read). The runner skips
// it; the tool keeps it (KeepUnusedBlocks) so unpack then pack loses nothing.
extern std::vector<uint8_t> GraphicsHelperLibraryBlock;
extern bool KeepUnusedBlocks;

struct RGameInfo {
  int32_t backgroundColour = 0xFFFFE1;
  bool showInGameWindow = false;
  std::string caption = "Game Information";
  int32_t left = -1, top = -1;
  int32_t width = 600, height = 400;
  bool showBorder = true;
  bool sizeable = true;
  bool stayOnTop = false;
  bool pauseGame = true;
  std::string text;  // Rich Text Format
  template <class V>
  void Fields(V& v) {
    static const RGameInfo d{};
    v.Colour("backgroundColour", backgroundColour, d.backgroundColour);
    v.Bool("showInGameWindow", showInGameWindow, d.showInGameWindow);
    v.Str("caption", caption, d.caption);
    v.Int("left", left, d.left);
    v.Int("top", top, d.top);
    v.Int("width", width, d.width);
    v.Int("height", height, d.height);
    v.Bool("showBorder", showBorder, d.showBorder);
    v.Bool("sizeable", sizeable, d.sizeable);
    v.Bool("stayOnTop", stayOnTop, d.stayOnTop);
    v.Bool("pauseGame", pauseGame, d.pauseGame);
    v.Text("text", text, FileName{"info", "", ".rtf", "game_information", true}, TextStore::Block);
  }
  bool operator==(const RGameInfo&) const = default;
};
extern RGameInfo GameInfo;

// Constants of the game as (name, value text) pairs, defined at preparation.
extern std::vector<std::pair<std::string, std::string>> GameConstants;
extern std::vector<std::string> LibraryInitCode;
extern std::vector<int32_t> RoomOrder;

// ---- messages ----
// Every message of loading and preparation goes through here: the hook when
// the shell has installed one (a message box), otherwise the text on stderr
// (GamefileHooks.loadMessage).
void ShowLoadMessage(const std::string& text);

extern bool DebugMode;  // the game data's debug flag
