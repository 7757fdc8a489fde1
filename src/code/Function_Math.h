// Arithmetic, random numbers, strings and plane geometry for game code, and
// the one random generator every random draw of the runner uses.
#pragma once

#include <cstdint>
#include <string>

// The generator's 32-bit state.
extern uint32_t RandomState;
// One step, then a real in [0, 1).
double RandomReal();
// One step, then an integer in 0..m-1 for m >= 1 (m taken as unsigned 32 bits).
int32_t RandomInt(int32_t m);
// Seeds from the monotonic clock (at start-up and at every game start).
void Randomize();

// Fixed-point text with `decimals` digits after ".", rounding halves away
// from zero on the shortest decimal form of the value. Empty for NaN and
// infinities.
std::string FixedText(double x, int decimals);

void RegisterMathFunctions();
