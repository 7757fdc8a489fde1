/*
 * Turns a font's name, size and style into a glyph table and an alpha coverage sheet. FindFace
 * asks fontconfig for a scalable face, after FontFamilyFor swaps the common Windows names, and
 * notes which style the match lacks so FreeType can make it. Each character of first..last is
 * rendered twice: first to measure ink widths and advances, then, once the cells are packed into
 * rows, to copy its coverage into the sheet. Fontconfig and the FreeType library are each set up
 * once per process and kept.
 */
#include "graphics/Font_Raster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

#include "graphics/Font_Class.h"

namespace {

struct RFace {
  std::string file;
  int index = 0;
  bool syntheticBold = false, syntheticItalic = false;
};

// Compares byte by byte ignoring case, so "arial" matches "Arial".
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool FindFace(const std::string& name, bool bold, bool italic, RFace& out) {
  // Initialised once; if that fails, every later lookup fails too.
  static bool ready = FcInit();
  if (!ready) return false;
  FcPattern* pattern = FcPatternCreate();
  std::string family = FontFamilyFor(name);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    out.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    out.index = index;
    // A family without the wanted style gets it made from the regular face.
    out.syntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
    // Oblique counts as slanted, so only a roman match gets a synthetic slant.
    out.syntheticItalic = italic && slant == FC_SLANT_ROMAN;
  }
  // Both the request and the match are destroyed on every path once made.
  FcPatternDestroy(match);
  return ok;
}

// Tried once: after a failed start every call returns null, and the library is never freed.
FT_Library Library() {
  static FT_Library library = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  return library;
}

// The glyph of c rendered into the face's slot, styled as asked.
bool RenderGlyph(FT_Face face, const RFace& style, int c) {
  // A character missing from the face gets index 0, the face's missing-glyph symbol.
  FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
  if (style.syntheticItalic) FT_GlyphSlot_Oblique(face->glyph);
  if (style.syntheticBold) FT_GlyphSlot_Embolden(face->glyph);
  return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

// Per character: a is the ink's left offset, b the ink width and advance the pen step, all in
// pixels.
struct RCell {
  int a = 0, b = 0, advance = 0;
};

}  // namespace

std::string FontFamilyFor(const std::string& windowsName) {
  static const std::pair<const char*, const char*> kStandIns[] = {
      {"Arial", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
  };
  for (const auto& [from, to] : kStandIns)
    if (SameName(windowsName, from)) return to;
  return windowsName;
}

std::string FontFileFor(const std::string& windowsName, bool bold, bool italic) {
  RFace face;
  return FindFace(windowsName, bold, italic, face) ? face.file : std::string();
}

bool FontRasterize(CFont& font) {
  font.first = std::max(font.first, 0);
  font.last = std::min(font.last, 255);
  font.glyphs = {};
  font.textureWidth = font.textureHeight = 0;
  font.texture.clear();
  // Points at 96 dots per inch give the em in pixels.
  int64_t em = std::llround(std::max(font.size, 1) * 96.0 / 72.0);
  // An em above half the largest sheet side fails at once.
  if (em > kMaxFontSheetSide / 2) return false;
  RFace style;
  FT_Library library = Library();
  if (!library || !FindFace(font.fontName, font.bold, font.italic, style)) return false;
  FT_Face face = nullptr;
  if (FT_New_Face(library, style.file.c_str(), style.index, &face) != 0) return false;
  bool ok = false;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) == 0) {
    // Metrics are 26.6 fixed point: adding 63 before the shift rounds ascent and descent up to
    // whole pixels, while the advance adds 32 to round to nearest.
    int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    int h = std::max(ascent + descent, 1);
    // Metrics first: A is the ink's left bearing, B the ink width.
    std::array<RCell, 256> cells{};
    for (int c = font.first; c <= font.last; ++c) {
      // A character that fails to render keeps a zero cell: one pixel wide with no advance.
      if (!RenderGlyph(face, style, c)) continue;
      const FT_GlyphSlot g = face->glyph;
      cells[c] = {g->bitmap_left, static_cast<int>(g->bitmap.width),
                  static_cast<int>((g->advance.x + 32) >> 6)};
    }
    // Rows from the top-left; the sheet widens until it is at least as tall.
    int width = 128, height = 0;
    for (;;) {
      int x = 0, y = 0;
      for (int c = font.first; c <= font.last; ++c) {
        // Each cell has one spare column plus a one-pixel gap; a row breaks when the next cell
        // would reach the width, but never before a row's first cell.
        int cell = cells[c].b + 1;
        if (x > 0 && x + cell >= width) {
          x = 0;
          y += h + 1;
        }
        font.glyphs[c] = {x, y, cell, h, cells[c].advance, cells[c].a};
        x += cell + 1;
      }
      height = y + h + 1;
      // Example: 95 characters 10 pixels wide with h = 16 fit 10 per row at width 128, giving
      // height 170, so the width doubles; at 256 they fit 21 per row, 5 rows, height 85, and
      // packing stops.
      if (width >= height || width >= kMaxFontSheetSide) break;
      width *= 2;
    }
    // The width stops doubling at kMaxFontSheetSide, so rows that still need more height fail
    // here.
    if (height <= kMaxFontSheetSide) {
      font.textureWidth = width;
      font.textureHeight = height;
      font.texture.assign(static_cast<size_t>(width) * height, 0);
      for (int c = font.first; c <= font.last; ++c) {
        // The slot holds one glyph at a time, so each is rendered again for copying; zero-width
        // glyphs have no ink.
        if (cells[c].b == 0 || !RenderGlyph(face, style, c)) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        // Puts the baseline ascent pixels below the cell top; rows outside the cell and columns
        // past the sheet are clipped, and the left bearing is kept only in the glyph's offset.
        int top = font.glyphs[c].y + ascent - face->glyph->bitmap_top;
        for (int row = 0; row < static_cast<int>(bm.rows); ++row) {
          int sy = top + row;
          if (sy < font.glyphs[c].y || sy >= font.glyphs[c].y + h) continue;
          const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
          for (int col = 0; col < static_cast<int>(bm.width); ++col) {
            int sx = font.glyphs[c].x + col;
            if (sx >= width) break;
            font.texture[static_cast<size_t>(sy) * width + sx] = src[col];
          }
        }
      }
      ok = true;
    }
  }
  FT_Done_Face(face);
  // After any failure the font has no glyphs and no sheet, though first and last stay clamped.
  if (!ok) {
    font.glyphs = {};
    font.textureWidth = font.textureHeight = 0;
    font.texture.clear();
  }
  return ok;
}
