#include "gamefile/Record_Bitmap.h"

void StreamFieldReader::Size(const char*, int32_t& w, const char*, int32_t& h, bool) {
  if (!ok) return;
  w = s_.ReadInteger();
  h = s_.ReadInteger();
  // Checked before anything is allocated.
  if (w < 0 || h < 0 || w > kMaxImageSide || h > kMaxImageSide) ok = false;
}

void StreamFieldReader::Pixels(const char*, int32_t& w, int32_t& h, int bytes,
                               std::vector<uint8_t>& pixels, bool always, const FileName&) {
  if (!ok) return;
  int64_t want = int64_t(w) * h * bytes;
  if (!always && want <= 0) return;
  int32_t len = s_.ReadInteger();
  if (len != want) {
    ok = false;
    return;
  }
  const uint8_t* p = s_.ReadSpan(len);
  pixels.assign(p, p + len);
}

void StreamFieldReader::Bits(const char*, int32_t& w, int32_t& h, std::vector<uint8_t>& bits,
                             const FileName&) {
  if (!ok) return;
  int64_t count = int64_t(w) * h;
  if (count * 4 > s_.Remaining()) throw StreamError("mask larger than its block");
  bits.resize(size_t(count));
  // A stored boolean is true when its 32-bit value is above 0.
  const uint8_t* p = s_.ReadSpan(count * 4);
  for (int64_t i = 0; i < count; ++i, p += 4) {
    const int32_t v = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    bits[size_t(i)] = v > 0 ? 1 : 0;
  }
}

bool RBitmapRecord::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void RBitmapRecord::SaveToStream(CStream& s) const { WriteRecord(s, *this); }

bool TMask::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void TMask::SaveToStream(CStream& s) const { WriteRecord(s, *this); }
