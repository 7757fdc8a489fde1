// A picture's bytes: either its own, or a view into the inflated block it
// was read from, which the view keeps alive. Reading a game then copies no
// pixels; the texture is made straight from the block.
//
// A view is never shared: copying the whole makes bytes of its own, and so
// does any change (the non-const accessors). Giving a view's pages back
// (Release) therefore touches no other record's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "gamefile/Data_Stream.h"

class CPixelBytes {
 public:
  using iterator = std::vector<uint8_t>::iterator;

  CPixelBytes() = default;
  CPixelBytes(std::vector<uint8_t> bytes) : own_(std::move(bytes)) {}  // NOLINT: a vector is pixels
  // A view of `span` (an inflated block's bytes that stay as they are while
  // span.keep lives).
  static CPixelBytes View(RByteSpan span);
  CPixelBytes(const CPixelBytes& other);
  CPixelBytes& operator=(const CPixelBytes& other);
  CPixelBytes(CPixelBytes&& other) noexcept;
  CPixelBytes& operator=(CPixelBytes&& other) noexcept;
  ~CPixelBytes() = default;

  // Whether the bytes are a view into a block rather than its own.
  bool IsView() const { return view_.data != nullptr; }
  size_t size() const { return IsView() ? size_t(view_.size) : own_.size(); }
  bool empty() const { return size() == 0; }
  const uint8_t* data() const { return IsView() ? view_.data : own_.data(); }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size(); }
  uint8_t operator[](size_t i) const { return data()[i]; }

  // ---- changes: each makes the bytes its own first ----
  std::vector<uint8_t>& Own();
  uint8_t* MutableData() { return Own().data(); }
  uint8_t& operator[](size_t i) { return Own()[i]; }
  iterator begin() { return Own().begin(); }
  iterator end() { return Own().end(); }
  void resize(size_t n, uint8_t fill = 0) { Own().resize(n, fill); }
  void assign(size_t n, uint8_t value) { Own().assign(n, value); }
  template <class It, class = std::enable_if_t<!std::is_integral_v<It>>>
  void assign(It first, It last) {
    std::vector<uint8_t> bytes(first, last);  // the range may lie in the view
    Drop();
    own_ = std::move(bytes);
  }
  void insert(iterator at, std::initializer_list<uint8_t> bytes) { Own().insert(at, bytes); }
  void push_back(uint8_t b) { Own().push_back(b); }
  void pop_back() { Own().pop_back(); }
  void clear() {
    Drop();
    own_.clear();
  }

  // Empties the bytes and gives their memory back: a view gives the whole
  // pages inside it back to the system at once (they are never read
  // again) and lets go of its block.
  void Release();

  bool operator==(const CPixelBytes& other) const;

 private:
  void Drop() { view_ = {}; }
  std::vector<uint8_t> own_;
  RByteSpan view_;
};
