// The scrambling of the game body: the loader's unscrambler and the
// packer's scrambler, exact inverses of each other.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CStream;

// Reads the scrambled body at the stream's position (counts, fillers, table,
// length, bytes) and returns the payload. StreamError when damaged.
std::vector<uint8_t> UnscrambleBody(CStream& s);
// The same without a copy: the stream's own bytes are unscrambled where they
// are, and the span over them is the payload.
struct RByteSpan;
RByteSpan UnscrambleBodyInPlace(CStream& s);

// The same, the stream mapping the open file `fd` from its start: the body
// is read from the file into memory of its own as it is unscrambled, so
// no page of the mapping is copied on write. StreamError when damaged or
// when the file cannot be read.
RByteSpan UnscrambleBodyFromFile(CStream& s, int fd);

// Bodies of this many bytes and more are unscrambled on two threads.
constexpr int64_t kUnscrambleSplit = int64_t(4) << 20;
// Brings bytes [from, to) of a body in just before they are unscrambled;
// called on either thread, each range once.
using FillFn = std::function<void(int64_t from, int64_t to)>;
// The bytes of a body (after its length) unscrambled in place with its
// table; on two threads from `split` bytes on, with the same result. With
// `fill` the bytes are brought in as the sweep comes to them.
void UnscrambleBytes(uint8_t* m, int64_t len, const std::array<uint8_t, 256>& table,
                     int64_t split = kUnscrambleSplit, const FillFn& fill = nullptr);

// Writes payload as a scrambled body with a table and fillers made from
// seed.
void ScrambleBody(CStream& s, const std::vector<uint8_t>& payload, uint32_t seed);
