/*
 * Loads pictures from disk or memory into CImage bitmaps. ReadWholeFile pulls a file into a byte
 * vector, and LoadBitmapFile picks a decoder from the lower-cased extension. Each decoder frees
 * its output first and checks the declared size with CImage::SizeAllowed before it allocates. It
 * moves a finished bitmap into the output only on success. PNG and JPEG write blue, green, red,
 * alpha bytes straight into the bitmap's storage, while the BMP and GIF readers build 0xAARRGGBB
 * values and set them pixel by pixel; the JPEG decoder fails through setjmp/longjmp from the
 * libjpeg error hooks, and giflib pulls its input from memory through GifRead.
 */
#include "image/Image_Load.h"

#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "image/Image_Bitmap.h"

namespace {

// Little-endian reads of 4 and 2 bytes; the caller must already have checked that the bytes lie
// inside the buffer.
uint32_t LE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t LE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Returns the text after the last dot, lower-cased. It is empty when there is no dot or the last
// dot comes before the last slash or backslash, so "dir.v2/file" gives "" and "A.PNG" gives "png".
std::string LowerExtension(const std::string& path) {
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// ---- JPEG ---------------------------------------------------------------------------

struct JpegWork {
  // These live on the heap together so the hooks reach the jump buffer through cinfo.client_data
  // and the bitmap being filled survives a longjmp.
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  jmp_buf jump;
  CImage image;
};

// libjpeg's error_exit hook jumps back to the setjmp in DecodeJPEG instead of returning, so
// decoding never continues after a fatal error.
void JpegFail(j_common_ptr cinfo) {
  auto* work = reinterpret_cast<JpegWork*>(cinfo->client_data);
  longjmp(work->jump, 1);
}
// Warnings are ignored, except a stream that ends early: libjpeg would pad
// it with grey and call it decoded.
void JpegWarning(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) JpegFail(cinfo);
}
// Drops libjpeg's message printing, so damaged files print nothing.
void JpegQuietOutput(j_common_ptr) {}

// ---- BMP ------------------------------------------------------------------------------

// Extracts a channel with a bit mask, scaled to 0..255.
uint8_t MaskChannel(uint32_t value, uint32_t mask) {
  // A zero mask means the channel is absent and reads as 0.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  // Rounded scaling of the field to 0..255. For example, mask 0x7C00 gives shift 10 and bits 31,
  // so a field value of 16 becomes (16 × 255 + 15) / 31 = 132 and 31 becomes 255.
  uint32_t bits = mask >> shift;
  uint32_t v = (value & mask) >> shift;
  return static_cast<uint8_t>(bits == 0 ? 0 : (v * 255 + bits / 2) / bits);
}

// ---- GIF ------------------------------------------------------------------------------

struct GifSource {
  // pos is the read offset into data and never passes size.
  const uint8_t* data;
  size_t size, pos;
};

// giflib's input callback copies at most the bytes that are left, so near the end it returns fewer
// than asked (0 once exhausted). A negative length counts as 0.
int GifRead(GifFileType* gif, GifByteType* buffer, int length) {
  auto* src = static_cast<GifSource*>(gif->UserData);
  size_t n = std::min(static_cast<size_t>(std::max(length, 0)), src->size - src->pos);
  std::memcpy(buffer, src->data + src->pos, n);
  src->pos += n;
  return static_cast<int>(n);
}

}  // namespace

// Sizes the file with fseek/ftell and refuses files over limit or of unknown size, then reads it
// in one fread. A short read, like any other failure, leaves out empty and returns false; an empty
// file succeeds with an empty vector.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t limit) {
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && static_cast<unsigned long>(size) <= limit && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  if (!ok) out.clear();
  return ok;
}

// Uses libpng's simplified API. begin_read parses the header, the size check comes before the
// bitmap is allocated, and finish_read converts any PNG colour type to 8-bit BGRA; a row stride of
// 0 means packed rows of width × 4 bytes.
bool DecodePNG(const uint8_t* data, size_t size, CImage& out) {
  out.Free();
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  CImage bmp;
  if (!CImage::SizeAllowed(image.width, image.height) ||
      !bmp.Create(static_cast<int>(image.width), static_cast<int>(image.height))) {
    png_image_free(&image);
    return false;
  }
  // Set only after begin_read, which fills format with the file's own format.
  image.format = PNG_FORMAT_BGRA;
  if (!png_image_finish_read(&image, nullptr, bmp.Bytes(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out = std::move(bmp);
  return true;
}

bool DecodeJPEG(const uint8_t* data, size_t size, CImage& out) {
  out.Free();
  // Null or empty input fails before libjpeg is touched.
  if (!data || size == 0) return false;
  // Everything that lives across the jump is allocated before it.
  auto work = std::make_unique<JpegWork>();
  jpeg_decompress_struct& cinfo = work->cinfo;
  cinfo.err = jpeg_std_error(&work->err);
  work->err.error_exit = JpegFail;
  work->err.emit_message = JpegWarning;
  work->err.output_message = JpegQuietOutput;
  cinfo.client_data = work.get();
  // A later longjmp lands here with a nonzero value. Destroying the decompressor releases its
  // memory, and the unique_ptr frees the work as the function returns.
  if (setjmp(work->jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // Caps libjpeg's working memory at the same byte limit as the bitmaps.
  cinfo.mem->max_memory_to_use = CImage::byteLimit;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  // The dimensions are checked from the header, before jpeg_start_decompress allocates its
  // buffers.
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
      !CImage::SizeAllowed(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Asks for 4-byte blue, green, red, X pixels so scanlines can land directly in the bitmap.
  cinfo.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  if (!work->image.Create(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height))) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Each scanline is decoded straight into its row, and row y starts at y × width × 4 bytes.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = work->image.Bytes() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // Forces every alpha byte to 255 so the result is opaque whatever the fourth byte held.
  work->image.SetAlpha(255);
  out = std::move(work->image);
  return true;
}

// Reads uncompressed and bit-field bitmaps with the 12-byte core header or a header of 40 bytes or
// more. It handles 1-, 4- and 8-bit palettes, 24-bit pixels, and 16- or 32-bit pixels with masks.
// Offsets are computed in 64 bits and checked against size before they are read.
bool DecodeBMP(const uint8_t* data, size_t size, CImage& out) {
  out.Free();
  // 26 bytes cover the file header plus the core-header fields read below.
  if (!data || size < 26 || data[0] != 'B' || data[1] != 'M') return false;
  uint64_t offBits = LE32(data + 10);
  uint32_t headerSize = LE32(data + 14);
  // headerSize counts from offset 14, and the whole header must fit in the data.
  if (headerSize < 12 || 14 + uint64_t{headerSize} > size) return false;
  const uint8_t* h = data + 14;
  int64_t width, height;
  int bpp;
  uint32_t compression = 0, colorsUsed = 0;
  int paletteEntry = 4;
  // The core header has 16-bit width and height and 3-byte palette entries; larger headers have
  // signed 32-bit fields and 4-byte entries.
  if (headerSize == 12) {
    width = LE16(h + 4);
    height = static_cast<int16_t>(LE16(h + 6));
    bpp = LE16(h + 10);
    paletteEntry = 3;
  } else {
    if (headerSize < 40) return false;
    width = static_cast<int32_t>(LE32(h + 4));
    height = static_cast<int32_t>(LE32(h + 8));
    bpp = LE16(h + 14);
    compression = LE32(h + 16);
    colorsUsed = LE32(h + 32);
  }
  // A negative height marks rows stored top to bottom, and its absolute value is the real height.
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || !CImage::SizeAllowed(width, height)) return false;

  // Channel masks: 5-5-5 and 8-8-8 by default, or given as bit fields.
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  if (bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (bpp == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0xFF000000;
  // Compression 3 reads red, green and blue masks, plus an alpha mask when the header is at least
  // 56 bytes; any other nonzero compression fails.
  if (compression == 3) {
    if (bpp != 16 && bpp != 32) return false;
    // Right after the 40-byte part of the header, inside the larger headers.
    uint64_t at = 14 + 40;
    if (at + 12 > size) return false;
    masks[0] = LE32(data + at);
    masks[1] = LE32(data + at + 4);
    masks[2] = LE32(data + at + 8);
    masks[3] = headerSize >= 56 ? LE32(data + at + 12) : 0;
  } else if (compression != 0) {
    return false;  // run-length and embedded formats are not read
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;

  // Palette right after the header.
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    // colorsUsed 0 means the full 2^bpp table, and no more than 256 entries are read. With bit
    // fields, the palette starts after the 12 mask bytes.
    uint64_t count = colorsUsed ? colorsUsed : (uint64_t{1} << bpp);
    count = std::min<uint64_t>(count, 256);
    uint64_t at = 14 + uint64_t{headerSize} + (compression == 3 ? 12 : 0);
    if (at + count * paletteEntry > size) return false;
    for (uint64_t i = 0; i < count; ++i) {
      const uint8_t* e = data + at + i * paletteEntry;
      palette.push_back(0xFF000000u | (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0]);
    }
  }
  // Rows are padded to 4 bytes, so width 3 at 24 bits gives (72 + 31) / 32 × 4 = 12 bytes. The
  // next check makes sure all rows lie inside the data before any is read.
  uint64_t stride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
  if (offBits > size || stride * static_cast<uint64_t>(height) > size - offBits) return false;

  CImage bmp;
  if (!bmp.Create(static_cast<int>(width), static_cast<int>(height))) return false;
  // File rows run bottom-up unless topDown is set, so row 0 then goes to y = height − 1.
  for (int64_t row = 0; row < height; ++row) {
    const uint8_t* src = data + offBits + static_cast<uint64_t>(row) * stride;
    int y = static_cast<int>(topDown ? row : height - 1 - row);
    for (int64_t x = 0; x < width; ++x) {
      uint32_t p;
      if (bpp <= 8) {
        // Pixels are packed with the first one in the high bits, so at 1 bit x = 3 reads byte 0
        // with shift 8 − 4 = 4. An index past the palette gives opaque black.
        int perByte = 8 / bpp;
        uint8_t byte = src[x / perByte];
        int shift = 8 - bpp * (1 + static_cast<int>(x % perByte));
        uint32_t index = (byte >> shift) & ((1u << bpp) - 1);
        p = index < palette.size() ? palette[index] : 0xFF000000u;
      } else if (bpp == 24) {
        const uint8_t* s = src + x * 3;
        // 24-bit pixels are stored blue, green, red.
        p = 0xFF000000u | (uint32_t{s[2]} << 16) | (uint32_t{s[1]} << 8) | s[0];
      } else {
        // Each channel goes through its mask; with no alpha mask the alpha channel reads as 0.
        uint32_t v = bpp == 16 ? LE16(src + x * 2) : LE32(src + x * 4);
        p = (uint32_t{MaskChannel(v, masks[0])} << 16) | (uint32_t{MaskChannel(v, masks[1])} << 8) |
            MaskChannel(v, masks[2]) | (uint32_t{MaskChannel(v, masks[3])} << 24);
      }
      bmp.SetPixel(static_cast<int>(x), y, p);
    }
  }
  bmp.MakeOpaqueIfNoAlpha();
  out = std::move(bmp);
  return true;
}

// Composes each picture of a GIF onto one canvas and snapshots the canvas after each picture.
// Extension records matter only for their graphics control block, which applies to the next
// picture and is then reset. The Closer closes the giflib handle on every return path. Any giflib
// error, a missing colour map or a file with no picture returns false, leaving frames empty.
bool DecodeGIF(const uint8_t* data, size_t size, uint32_t fill, std::vector<CImage>& frames) {
  frames.clear();
  // 13 bytes cover the signature plus the logical screen descriptor.
  if (!data || size < 13) return false;
  GifSource src{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&src, GifRead, &error);
  if (!gif) return false;
  struct Closer {
    GifFileType* gif;
    ~Closer() {
      int e = 0;
      DGifCloseFile(gif, &e);
    }
  } closer{gif};

  // A logical screen of 0 in either direction still gets a 1-pixel canvas.
  int cw = std::max(gif->SWidth, 1), ch = std::max(gif->SHeight, 1);
  CImage canvas;
  if (!canvas.CreateFilled(cw, ch, fill)) return false;
  // totalBytes grows by one canvas per picture, and the load fails once it passes 4 ×
  // CImage::byteLimit, which caps the memory held by the frames.
  int64_t frameBytes = int64_t{cw} * ch * 4, totalBytes = 0;
  GraphicsControlBlock gcb{};
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  std::vector<GifPixelType> pixels;
  std::vector<CImage> result;

  GifRecordType record;
  do {
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return false;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return false;
      // Only a graphics control extension with at least 4 data bytes is read, and ext[0] is its
      // length byte. The loop below drains the remaining sub-blocks so the next record type is
      // read at the right place.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
        DGifExtensionToGCB(ext[0], ext + 1, &gcb);
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return false;
      }
    } else if (record == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
      const GifImageDesc& desc = gif->Image;
      int w = desc.Width, h = desc.Height;
      totalBytes += frameBytes;
      if (w <= 0 || h <= 0 || !CImage::SizeAllowed(w, h) || totalBytes > 4 * CImage::byteLimit)
        return false;
      // The picture's local colour map wins over the global one.
      const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
      if (!map) return false;
      pixels.assign(static_cast<size_t>(w) * h, 0);
      if (desc.Interlace) {
        // Interlaced rows arrive in four passes: 0, 8, 16…, then 4, 12…, then 2, 6…, then 1, 3….
        // Each row is stored at its own place, so pixels ends up in display order.
        const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
          for (int y = start[pass]; y < h; y += step[pass])
            if (DGifGetLine(gif, &pixels[static_cast<size_t>(y) * w], w) == GIF_ERROR) return false;
      } else {
        for (int y = 0; y < h; ++y)
          if (DGifGetLine(gif, &pixels[static_cast<size_t>(y) * w], w) == GIF_ERROR) return false;
      }
      // Draw onto the canvas; transparent pixels and those outside it are skipped.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          int index = pixels[static_cast<size_t>(y) * w + x];
          // Indices past the colour map are also skipped, leaving the canvas as it was.
          if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[index];
          canvas.SetPixel(desc.Left + x, desc.Top + y,
                          0xFF000000u | (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue);
        }
      // The frame is a copy, so later pictures never change earlier frames; its alpha is forced to
      // 255 whatever the fill held.
      CImage frame = canvas;
      frame.SetAlpha(255);
      result.push_back(std::move(frame));
      // Only "do not dispose" keeps the picture for the next one. Every other mode refills the
      // canvas, including the reset value a picture without a control block gets.
      if (gcb.DisposalMode != DISPOSE_DO_NOT) canvas.FillRect(0, 0, cw, ch, fill);
      // Resetting makes transparency and disposal apply only to the picture right after their
      // extension.
      gcb = GraphicsControlBlock{};
      gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    }
  } while (record != TERMINATE_RECORD_TYPE);
  if (result.empty()) return false;
  frames = std::move(result);
  return true;
}

// A read failure also leaves frames empty.
bool LoadGifFrames(const std::string& path, uint32_t fill, std::vector<CImage>& frames) {
  frames.clear();
  std::vector<uint8_t> bytes;
  return ReadWholeFile(path, bytes) && DecodeGIF(bytes.data(), bytes.size(), fill, frames);
}

// The file is read before the extension is looked at, so a missing file fails for any name. An
// unknown extension, like a failing decoder, frees out and returns false.
bool LoadBitmapFile(const std::string& path, CImage& out) {
  out.Free();
  std::string ext = LowerExtension(path);
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  bool ok = false;
  if (ext == "png") {
    ok = DecodePNG(bytes.data(), bytes.size(), out);
  } else if (ext == "jpg" || ext == "jpe" || ext == "jpeg" || ext == "jfif") {
    ok = DecodeJPEG(bytes.data(), bytes.size(), out);
  } else if (ext == "bmp" || ext == "dib") {
    ok = DecodeBMP(bytes.data(), bytes.size(), out);
  } else if (ext == "gif") {
    // Drawn over the loader's fill colour 0xFFFFFE (a game colour).
    std::vector<CImage> frames;
    ok = DecodeGIF(bytes.data(), bytes.size(), 0xFFFEFFFFu, frames);
    // Only the first frame is kept.
    if (ok) out = std::move(frames[0]);
  }
  if (!ok) {
    out.Free();
    return false;
  }
  // Applied to the result of every decoder.
  out.MakeOpaqueIfNoAlpha();
  return true;
}
