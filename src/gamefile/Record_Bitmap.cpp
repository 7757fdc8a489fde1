/*
 * Reads and writes the picture fields of bitmap and mask records. Sizes are checked before
 * anything is allocated, and a pixel block's stored length must equal width × height × bytes.
 * Pixels in an inflated block stay there as a view; otherwise they are copied and the read bytes
 * are released.
 */
#include "gamefile/Record_Bitmap.h"

void StreamFieldReader::Size(const char*, int32_t& w, const char*, int32_t& h, bool) {
  if (!ok) return;
  w = s_.ReadInteger();
  h = s_.ReadInteger();
  // Checked before anything is allocated.
  if (w < 0 || h < 0 || w > kMaxImageSide || h > kMaxImageSide) ok = false;
}

int32_t StreamFieldReader::PixelBlockLength(int32_t w, int32_t h, int bytes, bool always) {
  if (!ok) return -1;
  // For a 10 × 4 picture at 4 bytes, want is 160. The product is taken in 64 bits because 32768 ×
  // 32768 × 4 overflows 32.
  const int64_t want = int64_t(w) * h * bytes;
  // An empty picture stores no length unless always is set.
  if (!always && want <= 0) return -1;
  const int32_t len = s_.ReadInteger();
  // Any mismatch, including a negative stored length, stops the reader.
  if (len != want) {
    ok = false;
    return -1;
  }
  return len;
}

void StreamFieldReader::Pixels(const char*, int32_t& w, int32_t& h, int bytes,
                               std::vector<uint8_t>& pixels, bool always, const FileName&) {
  const int32_t len = PixelBlockLength(w, h, bytes, always);
  if (len < 0) return;
  const uint8_t* p = s_.ReadSpan(len);
  pixels.assign(p, p + len);
  // The copy is all that is read of these bytes.
  s_.ReleaseRead();
}

void StreamFieldReader::Pixels(const char*, int32_t& w, int32_t& h, int bytes, CPixelBytes& pixels,
                               bool always, const FileName&) {
  const int32_t len = PixelBlockLength(w, h, bytes, always);
  if (len < 0) return;
  // In an inflated block the picture stays where it is, no copy made.
  if (RByteSpan view = s_.ReadLastingSpan(len); view.data) {
    pixels = CPixelBytes::View(std::move(view));
    return;
  }
  const uint8_t* p = s_.ReadSpan(len);
  pixels.assign(p, p + len);
  s_.ReleaseRead();
}

void StreamFieldReader::Bits(const char*, int32_t& w, int32_t& h, CMaskBits& bits, const FileName&) {
  if (!ok) return;
  int64_t count = int64_t(w) * h;
  // A mask larger than the bytes left throws instead of failing the record.
  if (count * 4 > s_.Remaining()) throw StreamError("mask larger than its block");
  // A stored boolean is true when its 32-bit value is above 0.
  const uint8_t* p = s_.ReadSpan(count * 4);
  // Each flag is four little-endian bytes taken as a signed value, so bytes 01 00 00 00 give 1
  // (set) and FF FF FF FF give -1 (clear).
  bits.Fill(size_t(count), [p](size_t i) {
    const uint8_t* v = p + i * 4;
    return int32_t(uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24) > 0;
  });
  s_.ReleaseRead();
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

void StreamFieldWriter::Pixels(const char*, int32_t w, int32_t h, int, const CPixelBytes& pixels, bool always,
                               const FileName&) {
  if (!always && int64_t(w) * h <= 0) return;
  // The stored length is the count of bytes actually held.
  s_.WriteInteger(int32_t(pixels.size()));
  s_.WriteRaw(pixels.data(), int64_t(pixels.size()));
}
