#include "gamefile/Game_Scramble.h"

#include <algorithm>
#include <random>

#include "gamefile/Support_Stream.h"

std::vector<uint8_t> UnscrambleBody(CStream& s) {
  int32_t a = s.ReadCount(4);
  int32_t b = s.ReadInteger();
  s.Skip(int64_t(a) * 4);
  std::array<uint8_t, 256> table;
  s.ReadRaw(table.data(), 256);
  if (b < 0) throw StreamError("bad filler count");
  s.Skip(int64_t(b) * 4);
  int32_t len = s.ReadCount(1);
  std::vector<uint8_t> m = s.ReadBytes(len);

  std::array<uint8_t, 256> inverse{};
  for (int i = 0; i < 256; ++i) inverse[table[size_t(i)]] = uint8_t(i);
  // Downwards, so m[i - 1] is still the stored byte when it is used.
  for (int64_t i = int64_t(len) - 1; i >= 1; --i)
    m[size_t(i)] = uint8_t((int64_t(inverse[m[size_t(i)]]) - m[size_t(i - 1)] - i) & 0xFF);
  for (int64_t j = int64_t(len) - 1; j >= 0; --j) {
    int64_t k = std::max<int64_t>(0, j - table[size_t(j % 256)]);
    std::swap(m[size_t(j)], m[size_t(k)]);
  }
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
