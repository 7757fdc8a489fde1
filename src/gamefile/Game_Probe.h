// Finding the game data inside the runner's own executable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kGameMagic = 1234321;
constexpr int32_t kGameVersion = 800;
constexpr int64_t kProbeStart = 2000000;
constexpr int64_t kProbeStep = 10000;

// Offset of the header in the file bytes, or -1 when there is none.
int64_t FindGameHeader(const std::vector<uint8_t>& file);

// Reads the executable, finds and checks the header; shows the failure
// message and returns false when there is no valid game.
bool ProbeGameData(const std::string& exePath);
