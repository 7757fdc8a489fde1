#include "gamefile/Game_Scramble.h"

#include <algorithm>
#include <random>

#include "gamefile/Support_Stream.h"

namespace {

// The stored body went through a difference pass and then a swap pass; both
// are undone in one downward sweep. The swap at j touches only j and
// j - 255 .. j, and the difference at i needs the stored byte before it: so
// the differences are undone at least 255 bytes ahead of the swaps, on bytes
// no swap has reached yet. Both run chunk by chunk, so the bytes a chunk's
// swaps touch are still in the cache from its differences.
constexpr int64_t kUnscrambleChunk = int64_t(1) << 16;

// Bytes [from, to) downward, each from the stored byte before it (from >= 1).
void UndoDifferences(uint8_t* m, int64_t from, int64_t to, const std::array<uint8_t, 256>& inverse) {
  for (int64_t i = to - 1; i >= from; --i) m[i] = uint8_t(inverse[m[i]] - m[i - 1] - uint8_t(i));
}

// The swaps at [from, to), downward.
void UndoSwaps(uint8_t* m, int64_t from, int64_t to, const std::array<uint8_t, 256>& table) {
  for (int64_t j = to - 1; j >= from; --j) std::swap(m[j], m[std::max<int64_t>(0, j - table[size_t(j & 255)])]);
}

void Unscramble(uint8_t* m, int64_t len, const std::array<uint8_t, 256>& table) {
  std::array<uint8_t, 256> inverse{};
  for (int i = 0; i < 256; ++i) inverse[table[size_t(i)]] = uint8_t(i);
  int64_t undone = len;  // the differences are undone for bytes undone..len-1
  for (int64_t hi = len; hi > 0;) {
    const int64_t lo = std::max<int64_t>(0, hi - kUnscrambleChunk);
    const int64_t ahead = std::max<int64_t>(1, lo - 255);
    if (undone > ahead) {
      UndoDifferences(m, ahead, undone, inverse);
      undone = ahead;
    }
    UndoSwaps(m, lo, hi, table);
    hi = lo;
  }
}

// The counts, fillers and table before the bytes; leaves the stream at the
// length.
std::array<uint8_t, 256> ReadPrelude(CStream& s) {
  int32_t a = s.ReadCount(4);
  int32_t b = s.ReadInteger();
  s.Skip(int64_t(a) * 4);
  std::array<uint8_t, 256> table;
  s.ReadRaw(table.data(), 256);
  if (b < 0) throw StreamError("bad filler count");
  s.Skip(int64_t(b) * 4);
  return table;
}

}  // namespace

std::vector<uint8_t> UnscrambleBody(CStream& s) {
  const std::array<uint8_t, 256> table = ReadPrelude(s);
  int32_t len = s.ReadCount(1);
  std::vector<uint8_t> m = s.ReadBytes(len);
  Unscramble(m.data(), len, table);
  return m;
}

RByteSpan UnscrambleBodyInPlace(CStream& s) {
  const std::array<uint8_t, 256> table = ReadPrelude(s);
  int32_t len = s.ReadCount(1);
  RByteSpan m = s.ReadMutableSpan(len);
  Unscramble(m.data, len, table);
  return m;
}

void ScrambleBody(CStream& s, const std::vector<uint8_t>& payload, uint32_t seed) {
  std::mt19937 rng(seed);
  std::array<uint8_t, 256> table;
  for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(i);
  std::shuffle(table.begin(), table.end(), rng);
  int32_t a = int32_t(rng() % 8), b = int32_t(rng() % 8);

  std::vector<uint8_t> m = payload;
  int64_t len = int64_t(m.size());
  // Undo the swap pass: the same swaps in the opposite order.
  for (int64_t j = 0; j < len; ++j) {
    int64_t k = std::max<int64_t>(0, j - table[size_t(j % 256)]);
    std::swap(m[size_t(j)], m[size_t(k)]);
  }
  // Undo the difference pass upwards, each byte from the stored one before it.
  for (int64_t i = 1; i < len; ++i)
    m[size_t(i)] = table[size_t((int64_t(m[size_t(i)]) + m[size_t(i - 1)] + i) & 0xFF)];

  s.WriteInteger(a);
  s.WriteInteger(b);
  for (int i = 0; i < a; ++i) s.WriteInteger(int32_t(rng()));
  s.WriteRaw(table.data(), 256);
  for (int i = 0; i < b; ++i) s.WriteInteger(int32_t(rng()));
  s.WriteInteger(int32_t(len));
  s.WriteRaw(m.data(), len);
}
