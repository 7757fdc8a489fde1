// The random draws of the data structures (shuffles): the game's one
// generator unless a caller gives another (tests script the draws).
#pragma once

#include <cstdint>

// An integer draw 0..range-1 (0 when range is 0).
using DSRandomFunc = int32_t (*)(int32_t range);

// The game's one generator.
int32_t DSGameRandom(int32_t range);
