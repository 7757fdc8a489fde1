#include "gamefile/Game_Scramble.h"

#include <algorithm>
#include <random>

#include "gamefile/Support_Stream.h"

namespace {

// Both passes in one downward sweep over the bytes. The swap pass at j
// touches only j and j - 255 .. j, and the difference pass at i needs the
// stored byte before it: so the difference pass runs 255 bytes ahead of the
// swaps, on bytes no swap has reached yet, and the result is that of the
// difference pass over everything followed by the swap pass.
void Unscramble(uint8_t* m, int64_t len, const std::array<uint8_t, 256>& table) {
  std::array<uint8_t, 256> inverse{};
  for (int i = 0; i < 256; ++i) inverse[table[size_t(i)]] = uint8_t(i);
  int64_t done = len;  // the difference pass has reached bytes done..len-1
  for (int64_t j = len - 1; j >= 0; --j) {
    const int64_t ahead = std::max<int64_t>(1, j - 255);
    for (; done > ahead; --done) {
      const int64_t i = done - 1;
      m[i] = uint8_t((inverse[m[i]] - m[i - 1] - i) & 0xFF);
    }
    const int64_t k = std::max<int64_t>(0, j - table[size_t(j & 255)]);
    std::swap(m[j], m[k]);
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
