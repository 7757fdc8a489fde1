// Loading the game carried by the runner's own executable, and preparing
// what was loaded. The shell calls LoadGameData() then PrepareGame(); both
// show their own failure message and return false, and the shell ends the
// program with status 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CStream;

// ---- game-wide data read with the game ----
#include "shell/Runner_Control.h"  // DebugMode
extern int32_t GameId;
extern std::array<uint8_t, 16> GameGuid;
extern std::string ApplicationTitle;  // executable name without directory and extension
extern std::string D3DXLibraryName;   // as stored; the library itself is skipped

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
  bool operator==(const RGameInfo&) const = default;
};
extern RGameInfo GameInfo;

// Constants of the game as (name, value text) pairs, defined at preparation.
extern std::vector<std::pair<std::string, std::string>> GameConstants;
extern std::vector<std::string> LibraryInitCode;
extern std::vector<int32_t> RoomOrder;

// ---- messages ----
// Every message of loading and preparation goes through here: the hook when
// the shell has installed one (a message box), otherwise the text on stderr.
extern void (*LoadMessageHook)(const std::string& text);
void ShowLoadMessage(const std::string& text);

// ---- loading and preparation ----
constexpr int32_t kGameMagic = 1234321;
constexpr int64_t kFirstProbe = 2000000;
constexpr int64_t kProbeStep = 10000;

// Loads the game from the running executable (/proc/self/exe).
bool LoadGameData();
// Loads the game carried by the given file.
bool LoadGameData(const std::string& path);
// Loads the game from a whole executable already in memory (the fuzzer).
bool LoadGameDataFromStream(CStream& file);
// Runs the preparation steps in order; false after a step's failure message.
bool PrepareGame();
// Empties every table and game-wide record (before a load; tests).
void ClearGameData();

// The sections of the unscrambled payload, in order; false when a section
// fails. Stream errors propagate.
bool ReadPayload(CStream& payload);
