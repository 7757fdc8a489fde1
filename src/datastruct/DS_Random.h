// The random draws of the data structures (shuffles) go through one hook so
// they share the game's generator. Until the math functions install theirs,
// a private generator of the same kind answers.
#pragma once

#include <cstdint>

// An integer draw 0..range-1 (0 when range is 0).
using DSRandomFunc = int32_t (*)(int32_t range);

extern DSRandomFunc DSRandomHook;

inline int32_t DSRandom(int32_t range) { return DSRandomHook(range); }
