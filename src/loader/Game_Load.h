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

#include "gamefile/Game_Data.h"

// ---- loading and preparation ----
constexpr int32_t kGameMagic = 1234321;
constexpr int64_t kFirstProbe = 2000000;
constexpr int64_t kProbeStep = 10000;

// Sprites and backgrounds are given their textures as they are read, when
// a device is there (the runner's, made before loading); their records
// then never hold every picture at once. Off, they keep their pixels until
// the preparation makes the textures (the tool, tests).
extern bool TexturesWhileLoading;

// Loads the game from the running executable (/proc/self/exe).
bool LoadGameData();
// Maps the running executable and unscrambles its game body on a thread of
// its own, for LoadGameData() to take instead of doing that work itself (the
// runner calls it first thing, so the work overlaps its start-up and start
// timer). Whatever goes wrong there is left for LoadGameData() to meet and
// report as it always has.
void StartGameDataEarly();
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
