// Saved games: a snapshot of the running world (counters, globals, every
// live room with its instances) that only the same game can load.
#pragma once

#include <string>

constexpr int kSaveVersion = 540;

// game_save, F5: writes at once.
void SaveGame(const std::string& name);
// F6 and the end-of-step load of game_load; a refused or damaged file
// leaves the running game unchanged.
void LoadGame(const std::string& name);
// "_save" + game id + ".sav"
std::string FunctionKeySaveName();

// game_save, game_load; the F5/F6 keys and the loop's load.
void RegisterSaveFunctions();
