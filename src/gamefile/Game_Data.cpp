/*
 * Defines the game-wide records with their starting values, and ShowLoadMessage, which hands each
 * message to the installed hook or, when there is none, prints it on stderr.
 */
#include "gamefile/Game_Data.h"
#include "gamefile/Gamefile_Hooks.h"

#include <cstdio>

int32_t GameId = 0;
std::array<uint8_t, 16> GameGuid{};
std::string ApplicationTitle;
std::string GraphicsHelperLibraryName;
std::vector<uint8_t> GraphicsHelperLibraryBlock;
bool KeepUnusedBlocks = false;


void ShowLoadMessage(const std::string& text) {
  if (GamefileHooks.loadMessage)
    GamefileHooks.loadMessage(text);
  else
    std::fprintf(stderr, "%s\n", text.c_str());
}
RGameInfo GameInfo;
std::vector<std::pair<std::string, std::string>> GameConstants;
std::vector<std::string> LibraryInitCode;
std::vector<int32_t> RoomOrder;
bool DebugMode = false;
