/*
 * Implements the in-memory 32-bit image: allocation within a byte limit, clipped pixel access,
 * copying and filling, resampling, colour-key and alpha passes, and decoding of the stored zlib
 * form. Every pixel is one uint32_t word 0xAARRGGBB in a row-major vector of width × height. Each
 * allocation goes through Create, which checks SizeAllowed and reserves memory first. Operations
 * either clip against the bitmap's bounds or loop only over existing pixels, so sizes from files
 * and game code cannot index outside the vector.
 */
#include "image/Image_Bitmap.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "code/Code_Memory.h"

namespace {

inline int Alpha(uint32_t p) { return static_cast<int>(p >> 24); }
inline int Red(uint32_t p) { return static_cast<int>((p >> 16) & 255); }
inline int Green(uint32_t p) { return static_cast<int>((p >> 8) & 255); }
inline int Blue(uint32_t p) { return static_cast<int>(p & 255); }

// Little-endian, matching the stored format's byte order regardless of the host.
int32_t ReadInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

bool CImage::SizeAllowed(int64_t width, int64_t height) {
  if (width < 0 || height < 0) return false;
  // Capping each side at 2^30 keeps width × height × 4 within 2^62, so the 64-bit product below
  // cannot overflow.
  if (width > (int64_t{1} << 30) || height > (int64_t{1} << 30)) return false;
  return width * height * 4 <= byteLimit;
}

bool CImage::Create(int width, int height) {
  // Freeing first means a refused size leaves the image empty rather than keeping the old pixels.
  Free();
  if (!SizeAllowed(width, height)) return false;
  // A zero side is valid and gives an empty image without touching the memory reserve.
  if (width == 0 || height == 0) return true;
  MemoryReserve(int64_t(width) * height * 4, "an image");
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  width_ = width;
  height_ = height;
  return true;
}

bool CImage::CreateFilled(int width, int height, uint32_t argb) {
  if (!Create(width, height)) return false;
  std::fill(pixels_.begin(), pixels_.end(), argb);
  return true;
}

bool CImage::SetSize(int width, int height) {
  // A non-positive or unchanged size counts as success and keeps the current pixels.
  if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return true;
  return Create(width, height);
}

void CImage::Free() {
  pixels_.clear();
  // shrink_to_fit returns the memory rather than only clearing the size.
  pixels_.shrink_to_fit();
  width_ = height_ = 0;
}

uint32_t CImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kOutside;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void CImage::SetPixel(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = argb;
}

void CImage::CopyRect(const CImage& src, int sx, int sy, int w, int h, int dx, int dy) {
  // Clip against the source, then the destination, in 64-bit arithmetic.
  int64_t x0 = sx, y0 = sy, x1 = int64_t{sx} + w, y1 = int64_t{sy} + h;
  // ox and oy carry source coordinates into destination coordinates. Example: sx = 0 and dx = −5
  // give ox = −5, so x0 = max(0, 0, 5) = 5 and the first five source columns are dropped.
  int64_t ox = int64_t{dx} - sx, oy = int64_t{dy} - sy;
  x0 = std::max<int64_t>({x0, 0, -ox});
  y0 = std::max<int64_t>({y0, 0, -oy});
  x1 = std::min<int64_t>({x1, src.width_, width_ - ox});
  y1 = std::min<int64_t>({y1, src.height_, height_ - oy});
  if (x0 >= x1 || y0 >= y1) return;
  for (int64_t y = y0; y < y1; ++y)
    std::memcpy(&pixels_[static_cast<size_t>((y + oy) * width_ + x0 + ox)],
                &src.pixels_[static_cast<size_t>(y * src.width_ + x0)],
                static_cast<size_t>(x1 - x0) * 4);
}

void CImage::FillRect(int x, int y, int w, int h, uint32_t argb) {
  int64_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  // A negative width or height makes x1 or y1 fall at or below the start, so nothing is filled.
  int64_t x1 = std::min<int64_t>(int64_t{x} + w, width_), y1 = std::min<int64_t>(int64_t{y} + h, height_);
  for (int64_t j = y0; j < y1; ++j)
    for (int64_t i = x0; i < x1; ++i) pixels_[static_cast<size_t>(j * width_ + i)] = argb;
}

CImage CImage::Resampled(int width, int height, int n) const {
  CImage out;
  // A target size that is refused or empty returns an empty image.
  if (!out.Create(width, height) || out.Empty()) return out;
  // An empty source has nothing to sample: the result stays transparent.
  if (Empty()) return out;
  n = std::max(n, 1);
  double fx = static_cast<double>(width) / width_, fy = static_cast<double>(height) / height_;
  double n2 = static_cast<double>(n) * n;
  for (int i = 0; i < height; ++i)
    for (int j = 0; j < width; ++j) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int s = 0; s < n; ++s)
        for (int t = 0; t < n; ++t) {
          // Sub-sample s of output column j maps back through the scale factor. When doubling with
          // n = 2, j = 3 gives floor(3/2) = 1 and floor(3.5/2) = 1, so both samples read source
          // column 1.
          int x = static_cast<int>(std::floor((static_cast<double>(s) / n + j) / fx));
          int y = static_cast<int>(std::floor((static_cast<double>(t) / n + i) / fy));
          // The clamp keeps rounding at the far edge from reading past the last row or column.
          uint32_t p = Pixel(std::min(x, width_ - 1), std::min(y, height_ - 1));
          if (Alpha(p) == 0) continue;
          r += Red(p);
          g += Green(p);
          b += Blue(p);
          a += Alpha(p);
        }
      auto channel = [&](double sum) {
        // The sum is divided by all n² samples, including skipped transparent ones. Two opaque
        // white samples out of four give 510 / 4 = 127.5, rounded to 128 in colour and alpha.
        return static_cast<uint32_t>(std::clamp(std::lround(sum / n2), 0L, 255L));
      };
      out.pixels_[static_cast<size_t>(i) * width + j] =
          channel(b) | (channel(g) << 8) | (channel(r) << 16) | (channel(a) << 24);
    }
  return out;
}

void CImage::RemoveBackground(uint32_t keyRgb, int tolerance) {
  int kr = Red(keyRgb), kg = Green(keyRgb), kb = Blue(keyRgb);
  for (uint32_t& p : pixels_) {
    if (std::abs(Red(p) - kr) <= tolerance && std::abs(Green(p) - kg) <= tolerance &&
        std::abs(Blue(p) - kb) <= tolerance)
      p = keyRgb & 0xFFFFFF;
  }
}

void CImage::SmoothEdges() {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      // Each transparent pixel weakens its 3×3 neighbourhood. Because the scan is in place, a
      // pixel next to several transparent ones loses 32 for each. One driven to alpha 0 counts as
      // transparent when the scan reaches it later.
      if (Alpha(Pixel(x, y)) != 0) continue;
      for (int j = std::max(y - 1, 0); j <= std::min(y + 1, height_ - 1); ++j)
        for (int i = std::max(x - 1, 0); i <= std::min(x + 1, width_ - 1); ++i) {
          uint32_t& p = pixels_[static_cast<size_t>(j) * width_ + i];
          if (Alpha(p) >= 32) p -= uint32_t{32} << 24;
        }
    }
}

void CImage::FixTransparentColors() {
  const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      uint32_t& p = pixels_[static_cast<size_t>(y) * width_ + x];
      if (Alpha(p) != 0) continue;
      // Neighbours are tried left, right, above, below, and the first with non-zero alpha wins.
      // The pixel keeps alpha 0, so a pixel fixed earlier in the scan never serves as a source.
      for (int k = 0; k < 4; ++k) {
        int nx = x + dx[k], ny = y + dy[k];
        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
        uint32_t q = Pixel(nx, ny);
        if (Alpha(q) != 0) {
          p = q & 0xFFFFFF;
          break;
        }
      }
    }
}

void CImage::AlphaFrom(const CImage& other) {
  int w = std::min(width_, other.width_), h = std::min(height_, other.height_);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t& p = pixels_[static_cast<size_t>(y) * width_ + x];
      uint32_t q = other.Pixel(x, y);
      // Brightness of the other image scales the alpha. White (765) keeps it, and grey 128 per
      // channel (384) roughly halves it.
      uint32_t a = static_cast<uint32_t>(Alpha(p) * (Red(q) + Green(q) + Blue(q)) / 765);
      p = (p & 0xFFFFFF) | (a << 24);
    }
}

void CImage::MakeOpaqueIfNoAlpha() {
  // Any non-zero alpha means the image already has transparency and is left as is. An empty image
  // has nothing to change.
  for (uint32_t p : pixels_)
    if (Alpha(p) != 0) return;
  SetAlpha(255);
}

void CImage::SetAlpha(uint8_t alpha) {
  for (uint32_t& p : pixels_) p = (p & 0xFFFFFF) | (static_cast<uint32_t>(alpha) << 24);
}

bool CImage::ReadStored(const uint8_t* data, size_t size, size_t& used) {
  used = 0;
  if (!data || size < 12 || ReadInt32(data) != 800) return false;
  int32_t w = ReadInt32(data + 4), h = ReadInt32(data + 8);
  size_t pos = 12;
  // Negative or oversized sizes from the data are rejected before any allocation.
  if (!SizeAllowed(w, h)) return false;
  CImage image;
  // An image with a zero side has no compressed block; the header alone is consumed.
  if (int64_t{w} * h > 0) {
    if (size - pos < 4) return false;
    int32_t n = ReadInt32(data + pos);
    pos += 4;
    // The stated block length must fit in the bytes that remain after the length field.
    if (n < 0 || static_cast<uint64_t>(n) > size - pos) return false;
    if (!image.Create(w, h)) return false;
    uLongf outLen = static_cast<uLongf>(int64_t{w} * h * 4);
    uLongf expected = outLen;
    // The block must inflate to exactly width × height × 4 bytes. A short result fails instead of
    // leaving zero pixels.
    if (uncompress(image.Bytes(), &outLen, data + pos, static_cast<uLong>(n)) != Z_OK ||
        outLen != expected)
      return false;
    pos += static_cast<size_t>(n);
  }
  *this = std::move(image);
  used = pos;
  return true;
}
