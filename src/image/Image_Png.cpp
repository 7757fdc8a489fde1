/*
 * Builds PNG and 32-bit bitmap files in memory from a CImage and writes them through
 * WriteFileAtomic. EncodePNG emits the signature, IHDR, one zlib-compressed IDAT and IEND, each
 * framed by Chunk with a CRC from the lazily built table. EncodeBMP emits the 54-byte headers and
 * then the raw rows, bottom row first. WritePictureFile picks between the two from the file name.
 */
#include "image/Image_Png.h"

#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "image/Image_Bitmap.h"
#include "system/File_Tables.h"

namespace {

// The table is built on the first call and reused after that.
const uint32_t* CrcTable() {
  static uint32_t table[256];
  static bool built = false;
  if (!built) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    built = true;
  }
  return table;
}

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutLE16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// The length field counts only the data, but the CRC covers type and data; IEND, for example, is
// written as length 0, "IEND" and the CRC of those 4 bytes.
void Chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  PutBE32(out, static_cast<uint32_t>(size));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  PutBE32(out, Crc32(out.data() + start, size + 4));
}

// An empty path fails without writing anything.
bool WriteFile(const std::vector<uint8_t>& bytes, const std::string& path) {
  return !path.empty() &&
         WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  const uint32_t* table = CrcTable();
  // Inverting before and after lets a returned value be passed back as crc to continue over more
  // data.
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 255] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> EncodePNG(const CImage& bmp) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> out(kSignature, kSignature + 8);
  uint32_t w = static_cast<uint32_t>(bmp.Width()), h = static_cast<uint32_t>(bmp.Height());
  std::vector<uint8_t> ihdr;
  PutBE32(ihdr, w);
  PutBE32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  Chunk(out, "IHDR", ihdr.data(), ihdr.size());

  // Each row: filter byte 0, then red, green, blue, alpha.
  std::vector<uint8_t> raw;
  // Each row is one filter byte plus 4 bytes per pixel, so a 2 × 2 image gives (2 × 4 + 1) × 2 =
  // 18 bytes.
  raw.reserve((static_cast<size_t>(w) * 4 + 1) * h);
  for (uint32_t y = 0; y < h; ++y) {
    raw.push_back(0);
    for (uint32_t x = 0; x < w; ++x) {
      // Pixel gives 0xAARRGGBB, which is reordered to red, green, blue, alpha.
      uint32_t p = bmp.Pixel(static_cast<int>(x), static_cast<int>(y));
      raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                             static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
    }
  }
  // compressBound leaves room for the worst case, and packedLen comes back as the real length. A
  // zlib failure returns an empty vector, which WritePNG treats as failure.
  uLongf packedLen = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedLen);
  if (compress2(packed.data(), &packedLen, raw.data(), static_cast<uLong>(raw.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  Chunk(out, "IDAT", packed.data(), packedLen);
  Chunk(out, "IEND", nullptr, 0);
  return out;
}

std::vector<uint8_t> EncodeBMP(const CImage& bmp) {
  uint32_t w = static_cast<uint32_t>(bmp.Width()), h = static_cast<uint32_t>(bmp.Height());
  // At 4 bytes per pixel, rows need no padding to 4 bytes.
  uint32_t imageSize = w * h * 4;
  std::vector<uint8_t> out;
  out.reserve(54 + imageSize);
  out.push_back('B');
  out.push_back('M');
  PutLE32(out, 54 + imageSize);
  PutLE32(out, 0);
  PutLE32(out, 54);
  PutLE32(out, 40);  // BITMAPINFOHEADER
  PutLE32(out, w);
  PutLE32(out, h);   // positive: rows bottom-up
  PutLE16(out, 1);
  PutLE16(out, 32);
  PutLE32(out, 0);   // BI_RGB
  PutLE32(out, imageSize);
  PutLE32(out, 3780);  // 96 dpi
  PutLE32(out, 3780);
  PutLE32(out, 0);
  PutLE32(out, 0);
  // y runs from h − 1 down to 0 (not at all for h = 0), copying the bitmap's bytes unchanged to
  // match the positive, bottom-up height.
  for (uint32_t y = h; y-- > 0;) {
    const uint8_t* row = bmp.Bytes() + static_cast<size_t>(y) * w * 4;
    out.insert(out.end(), row, row + static_cast<size_t>(w) * 4);
  }
  return out;
}

bool WritePNG(const CImage& bitmap, const std::string& path) {
  std::vector<uint8_t> bytes = EncodePNG(bitmap);
  return !bytes.empty() && WriteFile(bytes, path);
}

bool WriteBMP(const CImage& bitmap, const std::string& path) {
  return WriteFile(EncodeBMP(bitmap), path);
}

bool WritePictureFile(const CImage& bitmap, const std::string& path) {
  // Compares the last four characters with ".png", ignoring case, so "a.PNG" gives PNG and a name
  // shorter than 4 characters gives a bitmap file.
  bool png = path.size() >= 4;
  if (png) {
    static const char kExt[] = ".png";
    for (size_t i = 0; i < 4; ++i)
      png = png && std::tolower(static_cast<unsigned char>(path[path.size() - 4 + i])) == kExt[i];
  }
  return png ? WritePNG(bitmap, path) : WriteBMP(bitmap, path);
}
