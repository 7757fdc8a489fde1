#include "gamefile/Game_Scramble.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include "gamefile/Data_Stream.h"

namespace {

// The stored body went through a difference pass and then a swap pass; both
// are undone in one downward sweep. The swap at j touches only j and
// j - 255 .. j, and the difference at i needs the stored byte before it: so
// the differences are undone at least 255 bytes ahead of the swaps, on bytes
// no swap has reached yet. Both run chunk by chunk, so the bytes a chunk's
// swaps touch are still in the cache from its differences.
constexpr int64_t kUnscrambleChunk = int64_t(1) << 16;

// A body read from its file comes in just ahead of the sweep, a piece at a
// time, so the sweep finds its bytes still in the cache. Bytes [low, ...)
// of the range from `floor` up are in.
constexpr int64_t kFillPiece = int64_t(1) << 18;
struct RFiller {
  const FillFn* fill = nullptr;
  int64_t floor = 0;
  int64_t low = 0;
  // Brings the bytes from `to` (at least floor) up in.
  void Down(int64_t to) {
    to = std::max(to, floor);
    if (!fill || !*fill || to >= low) return;
    const int64_t from = std::max(floor, std::min(to, low - kFillPiece));
    (*fill)(from, low);
    low = from;
  }
};

// Bytes [from, to) downward, each from the stored byte before it (from >= 1).
void UndoDifferences(uint8_t* m, int64_t from, int64_t to, const std::array<uint8_t, 256>& inverse) {
  for (int64_t i = to - 1; i >= from; --i) m[i] = uint8_t(inverse[m[i]] - m[i - 1] - uint8_t(i));
}

// The swaps at [from, to), downward.
void UndoSwaps(uint8_t* m, int64_t from, int64_t to, const std::array<uint8_t, 256>& table) {
  int64_t j = to - 1;
  // From 255 up no swap reaches below 0.
  for (const int64_t low = std::max<int64_t>(from, 255); j >= low; --j) std::swap(m[j], m[j - table[size_t(j & 255)]]);
  for (; j >= from; --j) std::swap(m[j], m[std::max<int64_t>(0, j - table[size_t(j & 255)])]);
}

// Bytes [0, len) as the one sweep leaves them. `swaps` undoes the swaps of
// a range (UndoSwaps, or one that also follows bytes).
template <class Swaps>
void UnscrambleFrom(uint8_t* m, int64_t len, const std::array<uint8_t, 256>& inverse, Swaps swaps,
                    RFiller& filler) {
  int64_t undone = len;  // the differences are undone for bytes undone..len-1
  for (int64_t hi = len; hi > 0;) {
    const int64_t lo = std::max<int64_t>(0, hi - kUnscrambleChunk);
    const int64_t ahead = std::max<int64_t>(1, lo - 255);
    filler.Down(ahead - 1);
    if (undone > ahead) {
      UndoDifferences(m, ahead, undone, inverse);
      undone = ahead;
    }
    swaps(lo, hi);
    hi = lo;
  }
}

std::array<uint8_t, 256> Inverse(const std::array<uint8_t, 256>& table) {
  std::array<uint8_t, 256> inverse{};
  for (int i = 0; i < 256; ++i) inverse[table[size_t(i)]] = uint8_t(i);
  return inverse;
}

// ---- the sweep on two threads ----
//
// Split at `mid`, the sweep above it (swaps at mid..len-1) comes before the
// one below. The upper swaps reach below mid only into the edge, the 255
// bytes [mid - 255, mid); the lower swaps never reach mid. So the upper half
// runs on the bytes above mid and a copy of the edge, while the lower half
// runs at the same time on the edge as it was, following where each edge
// byte goes; at the end those places receive the edge bytes as the upper
// half left them. The result is the one sweep's, byte for byte.

constexpr int kEdge = 255;
constexpr uint8_t kNoEdgeByte = 0xFF;

// The lower half's record of the edge bytes: which one each position of the
// window j - 255 .. j holds (by position & 255), and where each ended.
struct REdgeTrail {
  std::array<uint8_t, 256> at;
  std::array<int64_t, kEdge> end;
  int moving = kEdge;  // not yet at their final place
  explicit REdgeTrail(int64_t mid) {
    at.fill(kNoEdgeByte);
    for (int b = 0; b < kEdge; ++b) at[size_t((mid - kEdge + b) & 255)] = uint8_t(b);
  }
};

// UndoSwaps that follows the edge bytes while any moves. Position j is final
// once its swap is done, and no byte on the move lies below j - 255.
void UndoSwapsFollowing(uint8_t* m, int64_t from, int64_t to, const std::array<uint8_t, 256>& table,
                        REdgeTrail& trail) {
  int64_t j = to - 1;
  for (; j >= from && trail.moving > 0; --j) {
    const int64_t k = std::max<int64_t>(0, j - table[size_t(j & 255)]);
    std::swap(m[j], m[k]);
    const uint8_t moved = trail.at[size_t(j & 255)], settled = trail.at[size_t(k & 255)];
    if (settled != kNoEdgeByte) {
      trail.end[settled] = j;
      --trail.moving;
    }
    trail.at[size_t(k & 255)] = moved;
    trail.at[size_t(j & 255)] = kNoEdgeByte;  // now the slot of j - 256, below the edge
  }
  UndoSwaps(m, from, j + 1, table);
}

// The upper half, [mid, len): `before` is the stored byte at mid - 1 (the
// lower half changes it meanwhile), `edge` the edge bytes with their
// differences undone, swapped here in place of the array's.
void UnscrambleUpper(uint8_t* m, int64_t mid, int64_t len, const std::array<uint8_t, 256>& table,
                     const std::array<uint8_t, 256>& inverse, uint8_t before, uint8_t* edge, RFiller& filler) {
  int64_t undone = len;
  for (int64_t hi = len; hi > mid;) {
    const int64_t lo = std::max(mid, hi - kUnscrambleChunk);
    const int64_t ahead = std::max(mid, lo - 255);
    filler.Down(std::max(mid, ahead - 1));
    if (undone > ahead) {
      UndoDifferences(m, std::max(ahead, mid + 1), undone, inverse);
      if (ahead == mid) m[mid] = uint8_t(inverse[m[mid]] - before - uint8_t(mid));
      undone = ahead;
    }
    const int64_t plain = std::min(hi, std::max(lo, mid + kEdge));  // swaps from here up stay above mid
    UndoSwaps(m, plain, hi, table);
    for (int64_t j = plain - 1; j >= lo; --j) {
      const int64_t k = j - table[size_t(j & 255)];
      std::swap(m[j], k >= mid ? m[k] : edge[k - (mid - kEdge)]);
    }
    hi = lo;
  }
}

void UnscrambleTwoThreads(uint8_t* m, int64_t len, const std::array<uint8_t, 256>& table,
                          const std::array<uint8_t, 256>& inverse, const FillFn& fill) {
  const int64_t mid = len / 2;
  // The edge and the byte before it come first; each half then brings its
  // own bytes in.
  RFiller lowerFill{&fill, 0, mid}, upperFill{&fill, mid, len};
  lowerFill.Down(mid - kEdge - 1);
  std::array<uint8_t, 256> edge{};
  for (int b = 0; b < kEdge; ++b) {
    const int64_t i = mid - kEdge + b;
    edge[size_t(b)] = uint8_t(inverse[m[i]] - m[i - 1] - uint8_t(i));
  }
  const uint8_t before = m[mid - 1];
  REdgeTrail trail(mid);
  std::thread lower([&] {
    UnscrambleFrom(
        m, mid, inverse, [&](int64_t lo, int64_t hi) { UndoSwapsFollowing(m, lo, hi, table, trail); }, lowerFill);
  });
  UnscrambleUpper(m, mid, len, table, inverse, before, edge.data(), upperFill);
  lower.join();
  for (int b = 0; b < kEdge; ++b) m[trail.end[size_t(b)]] = edge[size_t(b)];
}

void Unscramble(uint8_t* m, int64_t len, const std::array<uint8_t, 256>& table) {
  UnscrambleBytes(m, len, table, kUnscrambleSplit);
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

void UnscrambleBytes(uint8_t* m, int64_t len, const std::array<uint8_t, 256>& table, int64_t split,
                     const FillFn& fill) {
  const std::array<uint8_t, 256> inverse = Inverse(table);
  if (len >= std::max<int64_t>(split, 4 * kEdge)) {
    UnscrambleTwoThreads(m, len, table, inverse, fill);
    return;
  }
  RFiller filler{&fill, 0, len};
  UnscrambleFrom(m, len, inverse, [&](int64_t lo, int64_t hi) { UndoSwaps(m, lo, hi, table); }, filler);
}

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

RByteSpan UnscrambleBodyFromFile(CStream& s, int fd) {
  const std::array<uint8_t, 256> table = ReadPrelude(s);
  const int32_t len = s.ReadCount(1);
  const int64_t at = s.Position();
  s.Skip(len);
  RByteSpan m = AnonymousBytes(len);
  if (!m.data) throw std::bad_alloc();
  std::atomic<bool> failed{false};
  UnscrambleBytes(m.data, len, table, kUnscrambleSplit, [&](int64_t from, int64_t to) {
    if (!ReadFileAt(fd, m.data + from, to - from, at + from)) failed = true;
  });
  if (failed) throw StreamError("cannot read the game body");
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
