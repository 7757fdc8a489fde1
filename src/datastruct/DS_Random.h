// The random draws of the data structures (shuffles) come from the game's
// one generator, through a pointer that tests may point at scripted draws.
#pragma once

#include <cstdint>

// An integer draw 0..range-1 (0 when range is 0).
using DSRandomFunc = int32_t (*)(int32_t range);

extern DSRandomFunc DSRandomHook;

inline int32_t DSRandom(int32_t range) { return DSRandomHook(range); }
