// CImage: the system-memory image every picture passes through. Pixels
// are 32-bit words 0xAARRGGBB (in memory the bytes blue, green, red, alpha),
// rows from the top, straight alpha. All image work happens here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CImage {
 public:
  // Bitmaps larger than this many bytes are refused (sizes come from files
  // and from game code).
  static constexpr int64_t kMaxBytes = int64_t{1} << 28;
  // The limit in force: kMaxBytes, lowered by the fuzzers so that legitimate
  // large pictures do not exhaust their memory limit.
  static inline int64_t byteLimit = kMaxBytes;
  // Word read outside the bitmap.
  static constexpr uint32_t kOutside = 0;

  CImage() = default;
  // Fails (leaves the bitmap empty) for a size that is negative or too large.
  bool Create(int width, int height);  // all bytes zero
  bool CreateFilled(int width, int height, uint32_t argb);
  // A new size (contents not kept); nothing for a non-positive or the same size.
  bool SetSize(int width, int height);
  void Free();
  static bool SizeAllowed(int64_t width, int64_t height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  uint32_t* Pixels() { return pixels_.data(); }
  const uint32_t* Pixels() const { return pixels_.data(); }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(pixels_.data()); }

  uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, uint32_t argb);

  // Copies the rectangle (sx, sy, w, h) of `src` to (dx, dy), clipped to both.
  void CopyRect(const CImage& src, int sx, int sy, int w, int h, int dx, int dy);
  // Fills the rectangle, clipped.
  void FillRect(int x, int y, int w, int h, uint32_t argb);
  // A new bitmap of w × h sampled with an n × n grid per pixel; transparent
  // samples add nothing (they darken and thin the result).
  CImage Resampled(int width, int height, int n) const;
  // Pixels whose red, green and blue are each within `tolerance` of the key
  // colour (0x00RRGGBB) become transparent in the key colour.
  void RemoveBackground(uint32_t keyRgb, int tolerance);
  // In-place scan: around each transparent pixel, neighbours with alpha of
  // at least 32 lose 32.
  void SmoothEdges();
  // Transparent pixels take the colour of an opaque neighbour (left, right,
  // above, below) so that filtering does not bleed a key colour into edges.
  void FixTransparentColors();
  // Alpha × (red + green + blue of the other's pixel) div 765 over the overlap.
  void AlphaFrom(const CImage& other);
  // Images without any non-zero alpha become opaque.
  void MakeOpaqueIfNoAlpha();
  void SetAlpha(uint8_t alpha);

  // The stored form: version 800, width, height, then (for a non-empty
  // image) a zlib block of width × height × 4 bytes. `used` receives the
  // bytes consumed. Damaged data gives false and leaves the bitmap unchanged.
  bool ReadStored(const uint8_t* data, size_t size, size_t& used);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};
