/*
 * Exercises the bitmap class, the colour helpers, the PNG and BMP writers and the PNG, BMP, GIF
 * and JPEG decoders. Sample builds a fixed pixel pattern that writers encode and decoders read
 * back, and SamePixels compares the results byte for byte. MakeGif and MakeJpeg produce real
 * streams that the decoder tests truncate, patch or randomly mutate. Those tests hold one rule
 * throughout: a failed decode returns false and leaves the output image empty, while a successful
 * one yields a non-empty image whose size CImage::SizeAllowed accepts.
 */
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <jpeglib.h>
#include <filesystem>
#include <string>
#include <vector>

#include "image/Image_Bitmap.h"
#include "image/Image_Color.h"
#include "image/Image_Load.h"
#include "image/Image_Png.h"
#include "graphics/Gif_Maker.h"

namespace {

// Each channel is derived from x and y, so neighbouring pixels differ and alpha varies. For
// example, pixel (1, 2) gets alpha 42, red 17, green 62 and blue 7, giving 0x2A113E07. Because
// alpha is not always 255, round trips also check that alpha is kept.
CImage Sample(int w, int h) {
  CImage b;
  b.Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, (static_cast<uint32_t>(x * 40 + y) << 24) | (x * 17u << 16) | (y * 31u << 8) | 7u);
  return b;
}

// Sizes are compared first, so memcmp only reads w × h × 4 bytes from images of equal shape. This
// relies on Pixels() holding 4 bytes per pixel with no row padding.
bool SamePixels(const CImage& a, const CImage& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::memcmp(a.Pixels(), b.Pixels(), static_cast<size_t>(a.Width()) * a.Height() * 4) == 0;
}

// Reads a big-endian word, the byte order PNG uses for chunk lengths and CRCs. uint32_t{p[0]}
// widens the byte before the 24-bit shift.
uint32_t BE32(const uint8_t* p) { return (uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// ---- sizes ---------------------------------------------------------------------------

TEST(Bitmap, RefusesNegativeAndHugeSizes) {
  // Create(0, 10) succeeds but yields an empty image. SetSize with a negative side returns true
  // yet keeps the old size.
  CImage b;
  EXPECT_FALSE(b.Create(-1, 5));
  EXPECT_FALSE(b.Create(70000, 70000));  // would overflow 32-bit size arithmetic
  EXPECT_TRUE(b.Empty());
  EXPECT_TRUE(b.Create(0, 10));
  EXPECT_TRUE(b.Empty());
  EXPECT_TRUE(b.SetSize(3, 2));
  EXPECT_EQ(b.Width(), 3);
  EXPECT_TRUE(b.SetSize(-1, 5));  // ignored
  EXPECT_EQ(b.Height(), 2);
  EXPECT_FALSE(b.SetSize(1 << 20, 1 << 20));
  // A refused SetSize does not keep the earlier 3 × 2 pixels: (0, 0) now reads as kOutside.
  EXPECT_EQ(b.Pixel(0, 0), CImage::kOutside);
}

// ---- image operations ---------------------------------------------------------------------

TEST(Bitmap, CopyRectClipsOnBothSides) {
  CImage src = Sample(4, 4), dst;
  dst.Create(3, 3);
  // Destination (x, y) takes source (x + 1, y - 1). So dst(0, 1) takes src(1, 0), and dst(2, 2)
  // takes src(3, 1). dst(0, 0) would need source row -1, so it keeps the zero that Create left.
  dst.CopyRect(src, 0, 0, 4, 4, -1, 1);  // one column off the left, one row off the bottom
  EXPECT_EQ(dst.Pixel(0, 1), src.Pixel(1, 0));
  EXPECT_EQ(dst.Pixel(2, 2), src.Pixel(3, 1));
  EXPECT_EQ(dst.Pixel(0, 0), 0u);
}

TEST(Bitmap, BackgroundRemovalSmoothingAndColourFix) {
  CImage b;
  b.CreateFilled(5, 1, 0xFF00FF00);
  b.SetPixel(2, 0, 0xFFFF0000);
  // Only the pixels that exactly match green lose their alpha; their RGB stays. The red pixel is
  // untouched.
  b.RemoveBackground(0x00FF00, 0);
  EXPECT_EQ(b.Pixel(0, 0), 0x0000FF00u);
  EXPECT_EQ(b.Pixel(2, 0), 0xFFFF0000u);
  b.SmoothEdges();
  // The red pixel has transparent pixels on both sides: it loses 32 twice.
  EXPECT_EQ(b.Pixel(2, 0) >> 24, 255u - 64u);
  b.FixTransparentColors();
  EXPECT_EQ(b.Pixel(1, 0), 0x00FF0000u);  // right neighbour's colour, alpha stays 0
  EXPECT_EQ(b.Pixel(3, 0), 0x00FF0000u);  // left neighbour's
  EXPECT_EQ(b.Pixel(0, 0), 0x0000FF00u);  // no opaque neighbour: unchanged
}

TEST(Bitmap, ResampleAveragesAndTransparentSamplesDarken) {
  CImage b;
  b.Create(2, 1);
  b.SetPixel(0, 0, 0xFFC8C8C8);
  b.SetPixel(1, 0, 0x00000000);
  // The four samples are two copies of each source pixel. Colour is (200 + 200 + 0 + 0) / 4 = 100,
  // which is 0x64. Alpha is (255 + 255) / 4 = 127.5, and the test expects 0x80, so alpha rounds
  // up. Transparent samples add their black colour, which is why the result darkens.
  CImage r = b.Resampled(1, 1, 2);
  // 2 × 2 samples, two of them opaque: every channel is half.
  EXPECT_EQ(r.Pixel(0, 0), 0x80646464u);
  CImage empty;
  EXPECT_EQ(empty.Resampled(3, 3, 1).Pixel(1, 1), 0u);  // no division by zero
}

TEST(Bitmap, AlphaFromOtherImage) {
  CImage b, mask;
  b.CreateFilled(2, 2, 0xFF102030);
  // The 1 × 1 mask overlaps only pixel (0, 0). Its three 0x80 channels sum to 384, which gives the
  // alpha worked out below.
  mask.CreateFilled(1, 1, 0xFF808080);
  b.AlphaFrom(mask);
  EXPECT_EQ(b.Pixel(0, 0), 0x80102030u);  // 255 × 384 div 765 = 128
  EXPECT_EQ(b.Pixel(1, 1), 0xFF102030u);  // outside the overlap
}

TEST(Bitmap, StoredFormReadsAndRejectsDamage) {
  CImage src = Sample(3, 2);
  // The stored block is four little-endian int32 values (800, width, height and compressed length)
  // followed by zlib data for the 3 × 2 × 4 = 24 pixel bytes.
  std::vector<uint8_t> packed(compressBound(24));
  uLongf n = packed.size();
  ASSERT_EQ(compress(packed.data(), &n, src.Bytes(), 24), Z_OK);
  std::vector<uint8_t> data;
  auto put = [&](int32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(800);
  put(3);
  put(2);
  put(static_cast<int32_t>(n));
  data.insert(data.end(), packed.begin(), packed.begin() + n);
  CImage b;
  size_t used = 0;
  // used reports how many bytes the block took, here all of them.
  ASSERT_TRUE(b.ReadStored(data.data(), data.size(), used));
  EXPECT_EQ(used, data.size());
  EXPECT_TRUE(SamePixels(b, src));

  std::vector<uint8_t> bad = data;
  bad[0] = 0x21;  // version 801
  EXPECT_FALSE(b.ReadStored(bad.data(), bad.size(), used));
  EXPECT_TRUE(SamePixels(b, src));  // unchanged
  bad = data;
  bad[4] = 4;  // width 4: the block is too short for it
  EXPECT_FALSE(b.ReadStored(bad.data(), bad.size(), used));
  EXPECT_FALSE(b.ReadStored(data.data(), data.size() - 3, used));  // truncated block
  bad = data;
  bad[8] = 0xFF, bad[9] = 0xFF, bad[10] = 0xFF, bad[11] = 0x7F;  // absurd height
  EXPECT_FALSE(b.ReadStored(bad.data(), bad.size(), used));
}

// ---- colours ---------------------------------------------------------------------------

TEST(Color, ConversionsAndMerge) {
  // Game colours keep red in the low byte and blue in the high byte, the reverse of the device's
  // ARGB order.
  EXPECT_EQ(ColorToARGB(255, 1.0), 0xFFFF0000u);       // game red
  EXPECT_EQ(ColorToARGB(0xFF0000, 0.5), 0x800000FFu);  // game blue, alpha rounded
  // Alpha is clamped to [0, 1] before it is scaled to 0..255.
  EXPECT_EQ(ColorToARGB(0, 2.0) >> 24, 255u);
  EXPECT_EQ(ColorToARGB(0, -1.0) >> 24, 0u);
  // Alpha is dropped and red and blue swap places: 0x112233 in the RGB bytes becomes 0x332211.
  EXPECT_EQ(ARGBToColor(0x80112233), 0x332211);
  // At 0.5, each channel of red 255 and blue 0xFF0000 becomes 127.5, which rounds to 0x80.
  EXPECT_EQ(MergeColor(255, 0xFF0000, 0.5), 0x800080);
  int h, s, v;
  ColorToHSV(255, h, s, v);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 255);
  EXPECT_EQ(v, 255);
  ColorToHSV(0x00FF00, h, s, v);  // green: 120 degrees
  // Hue is scaled to 0..255 rather than degrees: 120 / 360 × 255 = 85.
  EXPECT_EQ(h, 85);
  EXPECT_EQ(HSVToColor(0, 255, 255), 255);
  // Zero saturation gives a grey with every channel equal to v.
  EXPECT_EQ(HSVToColor(0, 0, 128), 0x808080);
  // Round trips through HSV stay within the truncation of each step.
  for (int c : {0x123456, 0xFEDCBA, 0x00FF80}) {
    ColorToHSV(c, h, s, v);
    int back = HSVToColor(h, s, v);
    for (int shift = 0; shift <= 16; shift += 8)
      EXPECT_NEAR((back >> shift) & 255, (c >> shift) & 255, 6) << std::hex << c;
  }
}

// ---- writers --------------------------------------------------------------------------------

TEST(Writers, PngOfOneWhitePixelHasTheExpectedChunks) {
  CImage b;
  b.CreateFilled(1, 1, 0xFFFFFFFF);
  std::vector<uint8_t> png = EncodePNG(b);
  // 33 bytes cover the 8-byte signature and the 25-byte IHDR chunk. Each further chunk needs at
  // least 12 bytes of length, type and CRC, and IDAT and IEND follow.
  ASSERT_GT(png.size(), 33u + 12u + 12u);
  EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  EXPECT_EQ(BE32(&png[8]), 13u);
  EXPECT_EQ(std::memcmp(&png[12], "IHDR", 4), 0);
  // Width and height of 1 as big-endian words, then a bit depth of 8.
  const uint8_t ihdr[13] = {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&png[16], ihdr, 13), 0);
  // The CRC covers the chunk type and its 13 data bytes, 17 bytes starting at offset 12.
  EXPECT_EQ(BE32(&png[29]), Crc32(&png[12], 17));
  uint32_t idatLen = BE32(&png[33]);
  EXPECT_EQ(std::memcmp(&png[37], "IDAT", 4), 0);
  uint8_t raw[16];
  uLongf rawLen = sizeof raw;
  ASSERT_EQ(uncompress(raw, &rawLen, &png[41], idatLen), Z_OK);
  ASSERT_EQ(rawLen, 5u);
  // One scanline: a filter byte of 0, then the four bytes of the white pixel.
  const uint8_t expected[5] = {0, 255, 255, 255, 255};
  EXPECT_EQ(std::memcmp(raw, expected, 5), 0);
  // IEND has no data, so the last 12 bytes of every PNG are the same.
  const uint8_t iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  EXPECT_EQ(std::memcmp(&png[png.size() - 12], iend, 12), 0);
}

TEST(Writers, PngAndBmpRoundTripThroughTheDecoders) {
  CImage src = Sample(5, 3);
  CImage back;
  std::vector<uint8_t> png = EncodePNG(src);
  ASSERT_TRUE(DecodePNG(png.data(), png.size(), back));
  EXPECT_TRUE(SamePixels(back, src));
  std::vector<uint8_t> bmp = EncodeBMP(src);
  // 54 header bytes plus 4 bytes per pixel. A 5-pixel row is 20 bytes, already a multiple of 4, so
  // no padding is added.
  EXPECT_EQ(bmp.size(), 54u + 5 * 3 * 4);
  ASSERT_TRUE(DecodeBMP(bmp.data(), bmp.size(), back));
  EXPECT_TRUE(SamePixels(back, src));

  // Through files, with the decoder chosen by extension (any case).
  auto dir = std::filesystem::temp_directory_path() / "ludora_bitmap_test";
  std::filesystem::create_directories(dir);
  std::string png1 = (dir / "a.PNG").string(), bmp1 = (dir / "a.bmp").string();
  ASSERT_TRUE(WritePNG(src, png1));
  ASSERT_TRUE(WriteBMP(src, bmp1));
  ASSERT_TRUE(LoadBitmapFile(png1, back));
  EXPECT_TRUE(SamePixels(back, src));
  ASSERT_TRUE(LoadBitmapFile(bmp1, back));
  EXPECT_TRUE(SamePixels(back, src));
  // Writing into a directory that does not exist fails instead of creating it.
  EXPECT_FALSE(WritePNG(src, (dir / "missing" / "x.png").string()));
  EXPECT_FALSE(LoadBitmapFile((dir / "none.png").string(), back));
  std::filesystem::remove_all(dir);
}

TEST(Decoders, PicturesWithoutAlphaBecomeOpaque) {
  // A 24-bit bitmap file of 2 × 1 written by hand: rows padded to 4 bytes.
  std::vector<uint8_t> bmp = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                              2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0};
  CImage b;
  ASSERT_TRUE(DecodeBMP(bmp.data(), bmp.size(), b));
  // BMP stores blue, green, red, so the bytes 0x10, 0x20, 0x30 become 0x302010. The missing alpha
  // is set to 255.
  EXPECT_EQ(b.Pixel(0, 0), 0xFF302010u);
  EXPECT_EQ(b.Pixel(1, 0), 0xFF605040u);
}

// ---- hostile files ----------------------------------------------------------------------------

TEST(Decoders, GifFramesAccumulateOnlyWhenLeftInPlace) {
  const uint32_t fill = 0xFF408000;  // game colour 32832
  std::vector<CImage> frames;
  std::vector<uint8_t> kept = MakeGif(2, DISPOSE_DO_NOT);
  ASSERT_TRUE(DecodeGIF(kept.data(), kept.size(), fill, frames));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].Pixel(0, 0), 0xFFFF0000u);
  // Parts of the screen that no frame has covered yet hold the fill colour.
  EXPECT_EQ(frames[0].Pixel(1, 0), fill);
  EXPECT_EQ(frames[1].Pixel(0, 0), 0xFFFF0000u);  // still there
  EXPECT_EQ(frames[1].Pixel(1, 0), 0xFF00FF00u);

  // With background disposal, the first frame's area goes back to the fill colour before the
  // second frame is drawn.
  std::vector<uint8_t> cleared = MakeGif(2, DISPOSE_BACKGROUND);
  ASSERT_TRUE(DecodeGIF(cleared.data(), cleared.size(), fill, frames));
  EXPECT_EQ(frames[1].Pixel(0, 0), fill);
  EXPECT_EQ(frames[1].Pixel(1, 0), 0xFF00FF00u);
}

// Encodes a w × h picture in memory with libjpeg defaults. Every pixel is RGB (200, 100, 50), or
// grey 90 when grey is set.
std::vector<uint8_t> MakeJpeg(int w, int h, bool grey = false) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = grey ? 1 : 3;
  c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour space must be set first.
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  // The row is sized for three components even for grey; a grey scanline uses only its first w
  // bytes.
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) row[x * 3] = 200, row[x * 3 + 1] = 100, row[x * 3 + 2] = 50;
  if (grey) std::fill(row.begin(), row.end(), 90);
  // The same row is written for each scanline until libjpeg has all image_height lines.
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> out(mem, mem + size);
  jpeg_destroy_compress(&c);
  // jpeg_mem_dest allocated the buffer with malloc, so it is freed only after the bytes are copied
  // into out.
  free(mem);
  return out;
}

TEST(Decoders, DamagedFilesAreRejectedCleanly) {
  CImage src = Sample(16, 16), out;
  std::vector<uint8_t> png = EncodePNG(src), bmp = EncodeBMP(src), gif = MakeGif(3, 1, 16, 16);
  std::vector<CImage> frames;
  // The intact GIF decodes, so any failure below comes from the damage.
  ASSERT_TRUE(DecodeGIF(gif.data(), gif.size(), 0, frames));

  // Every truncation fails without crashing and leaves nothing behind.
  for (size_t cut : {size_t{0}, size_t{1}, size_t{8}, size_t{20}, size_t{40}, png.size() - 13}) {
    // std::min keeps small cuts inside the file. The last cut, png.size() - 13, ends inside the
    // IDAT chunk, just before IEND.
    EXPECT_FALSE(DecodePNG(png.data(), std::min(cut, png.size()), out)) << cut;
    EXPECT_TRUE(out.Empty());
  }
  for (size_t cut : {size_t{0}, size_t{13}, size_t{30}, size_t{54}, bmp.size() - 1})
    EXPECT_FALSE(DecodeBMP(bmp.data(), cut, out)) << cut;
  for (size_t cut : {size_t{0}, size_t{6}, size_t{13}, size_t{30}, gif.size() / 2})
    EXPECT_FALSE(DecodeGIF(gif.data(), cut, 0, frames)) << cut;

  // Headers that promise huge pictures.
  std::vector<uint8_t> bigBmp = bmp;
  // Bytes 18 to 21 hold the BMP width, set here to 0x7FFFFFFF.
  bigBmp[18] = 0xFF, bigBmp[19] = 0xFF, bigBmp[20] = 0xFF, bigBmp[21] = 0x7F;
  EXPECT_FALSE(DecodeBMP(bigBmp.data(), bigBmp.size(), out));
  bigBmp = bmp;
  bigBmp[22] = 0, bigBmp[23] = 0, bigBmp[24] = 0, bigBmp[25] = 0x80;  // height INT_MIN
  EXPECT_FALSE(DecodeBMP(bigBmp.data(), bigBmp.size(), out));
  bigBmp = bmp;
  bigBmp[28] = 7;  // 7 bits per pixel
  EXPECT_FALSE(DecodeBMP(bigBmp.data(), bigBmp.size(), out));
  std::vector<uint8_t> bigPng = png;
  bigPng[16] = 0x00, bigPng[17] = 0x10;  // width 1M (the CRC is now wrong too)
  EXPECT_FALSE(DecodePNG(bigPng.data(), bigPng.size(), out));
  // A logical screen of 65535 × 65535.
  std::vector<uint8_t> bigGif = MakeGif(1, 1, 2, 2);
  bigGif[6] = 0xFF, bigGif[7] = 0xFF, bigGif[8] = 0xFF, bigGif[9] = 0xFF;
  EXPECT_FALSE(DecodeGIF(bigGif.data(), bigGif.size(), 0, frames));

  // JPEG: a real stream decodes; cut short, after its header, or garbage it fails.
  std::vector<uint8_t> jpeg = MakeJpeg(16, 8);
  ASSERT_TRUE(DecodeJPEG(jpeg.data(), jpeg.size(), out));
  EXPECT_EQ(out.Width(), 16);
  // JPEG is lossy, so red only needs to come within 8 of 200; alpha is always set to 255.
  EXPECT_EQ(out.Pixel(3, 3) >> 24, 255u);
  EXPECT_NEAR(static_cast<int>((out.Pixel(3, 3) >> 16) & 255), 200, 8);
  std::vector<uint8_t> greyJpeg = MakeJpeg(8, 8, true);
  ASSERT_TRUE(DecodeJPEG(greyJpeg.data(), greyJpeg.size(), out));
  EXPECT_NEAR(static_cast<int>(out.Pixel(2, 2) & 255), 90, 3);
  EXPECT_EQ(out.Pixel(2, 2) >> 24, 255u);
  for (size_t cut : {size_t{2}, size_t{30}, jpeg.size() / 2})
    EXPECT_FALSE(DecodeJPEG(jpeg.data(), cut, out)) << cut;
  // Cut inside the image data of a larger picture.
  std::vector<uint8_t> big = MakeJpeg(64, 64);
  // Cutting at 90% fails, and the whole stream still decodes, so the failure comes from the cut
  // alone.
  EXPECT_FALSE(DecodeJPEG(big.data(), big.size() * 9 / 10, out));
  EXPECT_TRUE(DecodeJPEG(big.data(), big.size(), out));
  // Only the start of a stream and its first marker segment, with no image data.
  const uint8_t jpegHead[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  EXPECT_FALSE(DecodeJPEG(jpegHead, sizeof jpegHead, out));
  EXPECT_FALSE(DecodeJPEG(png.data(), png.size(), out));
  EXPECT_FALSE(DecodeJPEG(nullptr, 0, out));
  // out held the 64 × 64 picture from the decode above, so the failed decodes since then must have
  // cleared it.
  EXPECT_TRUE(out.Empty());
}

TEST(Decoders, MutatedFilesNeverCrash) {
  CImage src = Sample(9, 7);
  const std::vector<uint8_t> files[4] = {EncodePNG(src), EncodeBMP(src), MakeGif(3, 1, 9, 7),
                                         MakeJpeg(9, 7)};
  // A fixed seed makes every mutation repeatable. next() is a linear congruential step whose low 8
  // bits are dropped.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  int decoded = 0;
  for (int format = 0; format < 4; ++format) {
    for (int round = 0; round < 400; ++round) {
      std::vector<uint8_t> bytes = files[format];
      // Round r overwrites 1 + r % 4 random bytes of a fresh copy.
      for (int k = 0; k < 1 + round % 4; ++k) bytes[next() % bytes.size()] = static_cast<uint8_t>(next());
      CImage out;
      std::vector<CImage> frames;
      bool ok = format == 0   ? DecodePNG(bytes.data(), bytes.size(), out)
                : format == 1 ? DecodeBMP(bytes.data(), bytes.size(), out)
                : format == 2 ? DecodeGIF(bytes.data(), bytes.size(), 0, frames)
                              : DecodeJPEG(bytes.data(), bytes.size(), out);
      // GIF decodes into frames, so its first frame is checked like the other formats' single
      // image.
      if (format == 2 && ok) out = frames[0];
      if (ok) {
        ++decoded;
        EXPECT_FALSE(out.Empty());
        EXPECT_TRUE(CImage::SizeAllowed(out.Width(), out.Height()));
      } else {
        EXPECT_TRUE(out.Empty());
      }
    }
  }
  EXPECT_GT(decoded, 0);  // some mutations only touch pixel data
}

}  // namespace
