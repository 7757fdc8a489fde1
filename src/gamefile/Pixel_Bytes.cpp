/*
 * Implements copying and moving of picture bytes, turning a view into owned bytes, and giving
 * their memory back.
 */
#include "gamefile/Pixel_Bytes.h"

#include <cstring>

CPixelBytes CPixelBytes::View(RByteSpan span) {
  CPixelBytes p;
  // A null or empty span gives empty owned bytes, so IsView stays false.
  if (span.data && span.size > 0) p.view_ = std::move(span);
  return p;
}

// A copy always owns its bytes, even when made from a view, so no two objects share a view.
CPixelBytes::CPixelBytes(const CPixelBytes& other) : own_(other.begin(), other.end()) {}

CPixelBytes& CPixelBytes::operator=(const CPixelBytes& other) {
  if (this != &other) assign(other.begin(), other.end());
  return *this;
}

CPixelBytes::CPixelBytes(CPixelBytes&& other) noexcept
    : own_(std::move(other.own_)), view_(std::move(other.view_)) {
  other.own_.clear();
  other.view_ = {};
}

CPixelBytes& CPixelBytes::operator=(CPixelBytes&& other) noexcept {
  if (this != &other) {
    own_ = std::move(other.own_);
    view_ = std::move(other.view_);
    other.own_.clear();
    other.view_ = {};
  }
  return *this;
}

std::vector<uint8_t>& CPixelBytes::Own() {
  if (IsView()) {
    // The bytes are copied before the view is dropped, because the view is what keeps the block
    // alive.
    own_.assign(view_.data, view_.data + view_.size);
    view_ = {};
  }
  return own_;
}

void CPixelBytes::Release() {
  ReleaseWholePages(view_, view_.data, view_.size);
  view_ = {};
  std::vector<uint8_t>().swap(own_);
}

bool CPixelBytes::operator==(const CPixelBytes& other) const {
  return size() == other.size() && (empty() || std::memcmp(data(), other.data(), size()) == 0);
}
