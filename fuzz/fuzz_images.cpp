// Fuzzes the picture readers and the sprite and background files of
// sprite_add / background_add. The first byte picks the reader (low three
// bits) and whether the background is removed and the edges smoothed, as
// sprite_add may ask; the rest is the file. What reads must survive the
// masks and write back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fuzz_Temp.h"
#include "gamefile/Data_Stream.h"
#include "image/Image_Bitmap.h"
#include "image/Image_Load.h"
#include "image/Image_Png.h"
#include "graphics/sprite/Background_Class.h"
#include "graphics/sprite/Sprite_Class.h"
#include "graphics/sprite/Sprite_Main.h"
#include "graphics/sprite/Sprite_Mask.h"

namespace {

bool SamePixels(const CImage& a, const CImage& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::equal(a.Pixels(), a.Pixels() + size_t(a.Width()) * a.Height(), b.Pixels());
}

// A decoded picture as sprite_add treats it, then both writers and back
// (for pictures of up to a million pixels: the writers' own cost would
// otherwise decide the fuzzer's speed).
void Picture(CImage& b, bool removeBack, bool smooth) {
  if (b.Empty()) return;
  b.MakeOpaqueIfNoAlpha();
  PrepareFrame(b, removeBack, smooth);
  MakeMask(b, RMaskSettings{});
  if (int64_t{b.Width()} * b.Height() > (1 << 20)) return;
  CImage back;
  const std::vector<uint8_t> png = EncodePNG(b);
  if (!DecodePNG(png.data(), png.size(), back) || !SamePixels(b, back)) std::abort();
  b.MakeOpaqueIfNoAlpha();  // the bitmap file keeps no all-transparent picture
  const std::vector<uint8_t> bmp = EncodeBMP(b);
  if (!DecodeBMP(bmp.data(), bmp.size(), back) || !SamePixels(b, back)) std::abort();
}

// Writes a stand-alone file and reads it back with the same reader.
template <class Load>
void Rewrite(const CStream& written, Load load) {
  const std::vector<uint8_t>& bytes = written.Bytes();
  if (!load(FuzzTempFile("again", bytes.data(), bytes.size()))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    StreamInflateLimit = 64 << 20;
    CImage::byteLimit = 16 << 20;
    return true;
  }();
  (void)once;
  if (size == 0) return 0;
  const bool removeBack = data[0] & 8, smooth = data[0] & 16;
  const uint8_t* body = data + 1;
  const size_t n = size - 1;
  CImage b;
  switch (data[0] & 7) {
    case 0: DecodePNG(body, n, b); break;
    case 1: DecodeJPEG(body, n, b); break;
    case 2: DecodeBMP(body, n, b); break;
    case 3: {
      std::vector<CImage> frames;
      DecodeGIF(body, n, 0xFF408000u, frames);
      for (CImage& f : frames) Picture(f, removeBack, smooth);
      break;
    }
    case 4: case 5: {
      RSpriteFile file;
      if (!LoadSpriteFile(FuzzTempFile("in", body, n), file)) break;
      RMaskSettings s;
      s.tolerance = file.alphaTolerance;
      s.kind = file.maskShape;
      s.boxMode = file.boundingBoxKind;
      s.box = {file.left, file.top, file.right, file.bottom};
      MakeSpriteMasks(file.frames, file.separateMasks, s);
      CStream out;
      SaveSpriteFile(out, file);
      Rewrite(out, [&](const std::string& path) {
        RSpriteFile again;
        return LoadSpriteFile(path, again) && again.frames == file.frames &&
               again.xOrigin == file.xOrigin && again.boundingBoxKind == file.boundingBoxKind;
      });
      break;
    }
    default: {
      RBitmapRecord image;
      if (!LoadBackgroundFile(FuzzTempFile("in", body, n), image)) break;
      CStream out;
      SaveBackgroundFile(out, image);
      Rewrite(out, [&](const std::string& path) {
        RBitmapRecord again;
        return LoadBackgroundFile(path, again) && again == image;
      });
      break;
    }
  }
  Picture(b, removeBack, smooth);
  return 0;
}
