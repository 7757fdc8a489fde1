/*
 * Flags packed into 64-bit words, which can be read as rows of a given width. Compact replaces the
 * words with a box (left/top/right/bottom) when the set flags fill one rectangle exactly. Any
 * change first calls Expand to rebuild the words, while Test and AnyIn answer from the box
 * directly.
 */
#include "gamefile/Mask_Bits.h"

#include <algorithm>
#include <bit>

namespace {

// The word-sized pieces of flags [from, from + count): fn(word, bits of it).
template <class Fn>
bool EachWord(size_t from, size_t count, Fn fn) {
  size_t i = from;
  const size_t end = from + count;
  while (i < end) {
    // For example, with from=60 and count=10, word 0 gets bits 60..63 and word 1 gets mask 0x3F.
    const size_t bit = i % 64, take = std::min<size_t>(64 - bit, end - i);
    // A whole word is handled on its own because shifting by 64 is undefined.
    const uint64_t mask = (take == 64 ? ~uint64_t(0) : ((uint64_t(1) << take) - 1)) << bit;
    if (!fn(i / 64, mask)) return false;
    i += take;
  }
  return true;
}

}  // namespace

void CMaskBits::resize(size_t n) {
  Expand();
  if (n < size_) {
    // Flags past the new end are cleared, so growing again finds them clear.
    words_.resize((n + 63) / 64);
    // For example, with n=70 two words are kept and only the low 6 bits of the last one survive.
    if (n % 64) words_.back() &= (uint64_t(1) << (n % 64)) - 1;
  } else {
    words_.resize((n + 63) / 64, 0);
  }
  size_ = n;
}

void CMaskBits::assign(size_t n, bool on) {
  clear();
  resize(n);
  if (on) SetRun(0, n);
}

bool CMaskBits::Test(size_t i) const {
  if (i >= size_) return false;
  if (box_) {
    const size_t w = size_t(width_);
    return At(int64_t(i % w), int64_t(i / w), width_);
  }
  return (words_[i / 64] >> (i % 64)) & 1;
}

void CMaskBits::Set(size_t i, bool on) {
  if (i >= size_) return;
  Expand();
  const uint64_t bit = uint64_t(1) << (i % 64);
  if (on)
    words_[i / 64] |= bit;
  else
    words_[i / 64] &= ~bit;
}

void CMaskBits::SetRun(size_t from, size_t count) {
  if (from >= size_) return;
  Expand();
  count = std::min(count, size_ - from);
  EachWord(from, count, [&](size_t w, uint64_t m) {
    words_[w] |= m;
    return true;
  });
}

bool CMaskBits::AllInRun(size_t from, size_t count) const {
  // This reads words_ directly, so the result is only meaningful in the word form.
  return EachWord(from, count, [&](size_t w, uint64_t m) { return (words_[w] & m) == m; });
}

bool CMaskBits::AnyInRun(size_t from, size_t count) const {
  // An empty run returns false.
  return !EachWord(from, count, [&](size_t w, uint64_t m) { return (words_[w] & m) == 0; });
}

size_t CMaskBits::Count() const {
  size_t n = 0;
  // The count depends on bits past size_ staying clear, which resize keeps true.
  for (uint64_t w : words_) n += size_t(std::popcount(w));
  return n;
}

bool CMaskBits::AnyIn(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t width) const {
  if (width <= 0) return false;
  const int64_t height = int64_t(size_ / size_t(width));
  x1 = std::max<int64_t>(x1, 0), y1 = std::max<int64_t>(y1, 0);
  x2 = std::min<int64_t>(x2, width - 1), y2 = std::min<int64_t>(y2, height - 1);
  if (box_) {
    x1 = std::max<int64_t>(x1, left_), y1 = std::max<int64_t>(y1, top_);
    x2 = std::min<int64_t>(x2, right_), y2 = std::min<int64_t>(y2, bottom_);
    // In the box form, any overlap between the query and the box means a set flag.
    return x1 <= x2 && y1 <= y2;
  }
  if (x1 > x2) return false;
  for (int64_t y = y1; y <= y2; ++y)
    if (AnyInRun(size_t(y) * size_t(width) + size_t(x1), size_t(x2 - x1 + 1))) return true;
  return false;
}

void CMaskBits::Compact(int32_t width, int32_t l, int32_t t, int32_t r, int32_t b) {
  if (box_ || width <= 0 || size_ % size_t(width)) return;
  const int64_t height = int64_t(size_ / size_t(width));
  const int64_t cl = std::max(l, 0), ct = std::max(t, 0);
  const int64_t cr = std::min<int64_t>(r, width - 1), cb = std::min<int64_t>(b, height - 1);
  // If the clipped box is empty, the mask compacts only when no flag is set.
  const bool none = cl > cr || ct > cb;
  const size_t area = none ? 0 : size_t(cr - cl + 1) * size_t(cb - ct + 1);
  // As many flags set as the box has pixels, and all of the box set.
  if (Count() != area) return;
  if (!none)
    for (int64_t y = ct; y <= cb; ++y)
      if (!AllInRun(size_t(y) * size_t(width) + size_t(cl), size_t(cr - cl + 1))) return;
  // Swapping with an empty vector frees the memory, which clear would not do.
  std::vector<uint64_t>().swap(words_);
  box_ = true;
  width_ = width;
  if (none) {
    left_ = top_ = 0, right_ = bottom_ = -1;
  } else {
    left_ = int32_t(cl), top_ = int32_t(ct), right_ = int32_t(cr), bottom_ = int32_t(cb);
  }
}

void CMaskBits::Expand() {
  if (!box_) return;
  // box_ is cleared first because SetRun calls Expand again.
  box_ = false;
  words_.assign((size_ + 63) / 64, 0);
  for (int32_t y = top_; y <= bottom_; ++y)
    SetRun(size_t(y) * size_t(width_) + size_t(left_), size_t(right_ - left_ + 1));
}

bool CMaskBits::operator==(const CMaskBits& other) const {
  if (size_ != other.size_) return false;
  // When either side is a box, the flags are compared one by one through Test.
  if (!box_ && !other.box_) return words_ == other.words_;
  for (size_t i = 0; i < size_; ++i)
    if (Test(i) != other.Test(i)) return false;
  return true;
}
