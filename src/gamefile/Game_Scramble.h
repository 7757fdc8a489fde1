// The scrambling of the game body: the loader's unscrambler and the
// packer's scrambler, exact inverses of each other.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CStream;

// Reads the scrambled body at the stream's position (counts, fillers, table,
// length, bytes) and returns the payload. StreamError when damaged.
std::vector<uint8_t> UnscrambleBody(CStream& s);
// The same without a copy: the stream's own bytes are unscrambled where they
// are, and the span over them is the payload.
struct RByteSpan;
RByteSpan UnscrambleBodyInPlace(CStream& s);

// Bodies of this many bytes and more are unscrambled on two threads.
constexpr int64_t kUnscrambleSplit = int64_t(4) << 20;
// The bytes of a body (after its length) unscrambled in place with its
// table; on two threads from `split` bytes on, with the same result.
void UnscrambleBytes(uint8_t* m, int64_t len, const std::array<uint8_t, 256>& table,
                     int64_t split = kUnscrambleSplit);

// Writes payload as a scrambled body with a table and fillers made from
// seed.
void ScrambleBody(CStream& s, const std::vector<uint8_t>& payload, uint32_t seed);
