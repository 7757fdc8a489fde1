// The flags of a collision mask, one per pixel row by row from the top, kept
// as one bit each; a mask whose set flags are exactly a rectangle (a
// rectangle mask, or a fully opaque picture) keeps only that rectangle.
// Read and written by index it behaves as a vector of flags; the collision
// code reads it by position (At, AnyIn), which needs no division.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CMaskBits {
 public:
  // One flag of a mutable mask, as a vector<bool> element.
  class Ref {
   public:
    Ref(CMaskBits& bits, size_t i) : bits_(bits), i_(i) {}
    Ref& operator=(bool on) {
      bits_.Set(i_, on);
      return *this;
    }
    Ref& operator=(const Ref& other) { return *this = bool(other); }
    operator bool() const { return bits_.Test(i_); }

   private:
    CMaskBits& bits_;
    size_t i_;
  };

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { *this = CMaskBits(); }
  // New flags are clear; the kept ones stay.
  void resize(size_t n);
  void assign(size_t n, bool on);
  bool operator[](size_t i) const { return Test(i); }
  Ref operator[](size_t i) { return Ref(*this, i); }

  // Flag i; false past the end.
  bool Test(size_t i) const;
  void Set(size_t i, bool on = true);
  // Sets flags [from, from + count) (within the size).
  void SetRun(size_t from, size_t count);

  // n flags, flag i being flag(i): the one pass that loading needs.
  template <class F>
  void Fill(size_t n, F flag) {
    clear();
    size_ = n;
    words_.assign((n + 63) / 64, 0);
    for (size_t w = 0; w < words_.size(); ++w) {
      const size_t base = w * 64, end = n - base < 64 ? n - base : 64;
      uint64_t word = 0;
      for (size_t b = 0; b < end; ++b) word |= uint64_t(flag(base + b) ? 1 : 0) << b;
      words_[w] = word;
    }
  }

  // The flag at (x, y) of a mask `width` wide; false outside it.
  bool At(int64_t x, int64_t y, int32_t width) const {
    if (box_) return x >= left_ && x <= right_ && y >= top_ && y <= bottom_;
    if (x < 0 || y < 0 || x >= width) return false;
    return Test(size_t(y) * size_t(width) + size_t(x));
  }
  // Any set flag in columns x1..x2 of rows y1..y2 (inclusive, clipped).
  bool AnyIn(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t width) const;

  // Keeps only the rectangle when the set flags of this mask, `width` wide,
  // are exactly the box l..r × t..b clipped to the mask (the stored box of a
  // rectangle mask); otherwise nothing changes.
  void Compact(int32_t width, int32_t l, int32_t t, int32_t r, int32_t b);
  bool IsBox() const { return box_; }
  // Bytes held besides the object itself.
  size_t HeapBytes() const { return words_.capacity() * sizeof(uint64_t); }

  // Equal flags, however each side keeps them.
  bool operator==(const CMaskBits& other) const;

 private:
  // Back to bits before a change.
  void Expand();
  bool AllInRun(size_t from, size_t count) const;
  bool AnyInRun(size_t from, size_t count) const;
  size_t Count() const;

  size_t size_ = 0;
  std::vector<uint64_t> words_;  // flag i is bit i % 64 of word i / 64
  // With box_ the words are empty and the flags set are exactly
  // left_..right_ × top_..bottom_ of a mask width_ wide.
  bool box_ = false;
  int32_t width_ = 0, left_ = 0, top_ = 0, right_ = -1, bottom_ = -1;
};
