#include "gamefile/Record_Bitmap.h"

namespace {

// Reads a width and height and checks them before anything is allocated.
bool ReadSize(CStream& s, int32_t& w, int32_t& h) {
  w = s.ReadInteger();
  h = s.ReadInteger();
  return w >= 0 && h >= 0 && w <= kMaxImageSide && h <= kMaxImageSide;
}

}  // namespace

bool RBitmapRecord::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 800) return false;
  int32_t w, h;
  if (!ReadSize(s, w, h)) return false;
  width = w;
  height = h;
  int64_t bytes = int64_t(w) * h * 4;
  if (bytes > 0) {
    int32_t len = s.ReadInteger();
    if (len != bytes) return false;
    pixels = s.ReadBytes(len);
  }
  return true;
}

void RBitmapRecord::SaveToStream(CStream& s) const {
  s.WriteInteger(800);
  s.WriteInteger(width);
  s.WriteInteger(height);
  if (int64_t(width) * height > 0) s.WriteBlock(pixels);
}

bool TMask::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 800) return false;
  int32_t w, h;
  if (!ReadSize(s, w, h)) return false;
  left = s.ReadInteger();
  right = s.ReadInteger();
  bottom = s.ReadInteger();
  top = s.ReadInteger();
  int64_t count = int64_t(w) * h;
  if (count * 4 > s.Remaining()) throw StreamError("mask larger than its block");
  width = w;
  height = h;
  bits.resize(size_t(count));
  for (int64_t i = 0; i < count; ++i) bits[size_t(i)] = s.ReadBoolean() ? 1 : 0;
  return true;
}

void TMask::SaveToStream(CStream& s) const {
  s.WriteInteger(800);
  s.WriteInteger(width);
  s.WriteInteger(height);
  s.WriteInteger(left);
  s.WriteInteger(right);
  s.WriteInteger(bottom);
  s.WriteInteger(top);
  for (uint8_t b : bits) s.WriteBoolean(b != 0);
}
