// The stored picture records shared by sprites and backgrounds: a bitmap
// (B, G, R, A bytes, rows top to bottom) and a collision mask. Graphics turns
// them into textures later; here they are plain data. A bitmap read from an
// inflated block views its pixels there (CPixelBytes).
#pragma once

#include <cstdint>
#include <vector>

#include "gamefile/Pixel_Bytes.h"
#include "gamefile/Record_Fields.h"

// Largest width or height a stored picture may have.
constexpr int32_t kMaxImageSide = 32768;

struct RBitmapRecord {
  int32_t width = 0;
  int32_t height = 0;
  CPixelBytes pixels;  // width * height * 4 bytes

  template <class V>
  void Fields(V& v) {
    v.Version(800);
    v.Size("width", width, "height", height);
    v.Pixels("pixels", width, height, 4, pixels, false, FileName{});
  }
  // False on a wrong version or a bad size (a pixel block of the wrong length).
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const RBitmapRecord&) const = default;
};

// Collision mask: one flag per pixel, bounding box inclusive. Stored as one
// boolean per pixel; held as bits, or as the box alone when exactly the box
// is set (CMaskBits).
struct TMask {
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0, right = 0, bottom = 0, top = 0;
  CMaskBits bits;  // width * height flags, row by row from the top

  // `image` names the picture of the bits in the project form.
  template <class V>
  void Fields(V& v, const FileName& image = {}) {
    v.Version(800);
    v.Size("width", width, "height", height);
    v.Int("left", left, 0);
    v.Int("right", right, 0);
    v.Int("bottom", bottom, 0);
    v.Int("top", top, 0);
    v.Bits("image", width, height, bits, image);
    v.Finish(*this);
  }
  // The flag at (x, y); false outside the mask. The one read of collisions.
  bool At(int64_t x, int64_t y) const { return bits.At(x, y, width); }
  // Any set flag in columns x1..x2 of rows y1..y2 (clipped to the mask).
  bool AnyIn(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const { return bits.AnyIn(x1, y1, x2, y2, width); }
  // The box alone when exactly the box is set.
  void Compact() { bits.Compact(width, left, top, right, bottom); }
  void AfterRead() { Compact(); }
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const TMask&) const = default;
};
