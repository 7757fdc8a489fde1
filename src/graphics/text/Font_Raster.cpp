#include "graphics/text/Font_Raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <array>
#include <cmath>

#include "graphics/text/Font_Class.h"
#include "graphics/text/Font_Find.h"

namespace {

FT_Library Library() {
  static FT_Library library = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  return library;
}

// How a face is drawn beyond what it holds.
struct RStyle {
  bool syntheticBold = false, syntheticItalic = false;
};

// The glyph of c rendered into the face's slot, styled as asked.
bool RenderGlyph(FT_Face face, const RStyle& style, int c) {
  FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
  if (style.syntheticItalic) FT_GlyphSlot_Oblique(face->glyph);
  if (style.syntheticBold) FT_GlyphSlot_Embolden(face->glyph);
  return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

struct RCell {
  int a = 0, b = 0, advance = 0;
};

// Clears the glyphs and sheet and clamps the range; the em in pixels, 0
// when the size is too large for any sheet.
int64_t StartFont(CFont& font) {
  font.first = std::max(font.first, 0);
  font.last = std::min(font.last, 255);
  font.glyphs = {};
  font.textureWidth = font.textureHeight = 0;
  font.texture.clear();
  // Points at 96 dots per inch give the em in pixels.
  int64_t em = std::llround(std::max(font.size, 1) * 96.0 / 72.0);
  return em > kMaxFontSheetSide / 2 ? 0 : em;
}

// Cells in rows from the top-left, each line h high; the sheet widens
// until it is at least as tall. The sheet's height.
int LayOut(CFont& font, const std::array<RCell, 256>& cells, int h, int& width) {
  width = 128;
  for (;;) {
    int x = 0, y = 0;
    for (int c = font.first; c <= font.last; ++c) {
      int cell = cells[c].b + 1;
      if (x > 0 && x + cell >= width) {
        x = 0;
        y += h + 1;
      }
      font.glyphs[c] = {x, y, cell, h, cells[c].advance, cells[c].a};
      x += cell + 1;
    }
    int height = y + h + 1;
    if (width >= height || width >= kMaxFontSheetSide) return height;
    width *= 2;
  }
}

// Copies the rendered glyph of c into its cell, the baseline `ascent` below
// the cell's top.
void CopyGlyph(CFont& font, FT_Face face, int c, int ascent) {
  const RGlyph& cell = font.glyphs[c];
  const FT_Bitmap& bm = face->glyph->bitmap;
  int top = cell.y + ascent - face->glyph->bitmap_top;
  for (int row = 0; row < static_cast<int>(bm.rows); ++row) {
    int sy = top + row;
    if (sy < cell.y || sy >= cell.y + cell.height) continue;
    const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
    for (int col = 0; col < static_cast<int>(bm.width); ++col) {
      int sx = cell.x + col;
      if (sx >= font.textureWidth) break;
      font.texture[static_cast<size_t>(sy) * font.textureWidth + sx] = src[col];
    }
  }
}

// The glyph table and sheet of `font` from an open face.
FontRender Rasterize(CFont& font, FT_Face face, const RStyle& style, int64_t em) {
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) return FontRender::NoFace;
  int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  int h = std::max(ascent + descent, 1);
  // Metrics first: A is the ink's left bearing, B the ink width.
  std::array<RCell, 256> cells{};
  for (int c = font.first; c <= font.last; ++c) {
    if (!RenderGlyph(face, style, c)) continue;
    const FT_GlyphSlot g = face->glyph;
    cells[c] = {g->bitmap_left, static_cast<int>(g->bitmap.width), static_cast<int>((g->advance.x + 32) >> 6)};
  }
  int width = 0;
  int height = LayOut(font, cells, h, width);
  if (height > kMaxFontSheetSide) return FontRender::TooLarge;
  font.textureWidth = width;
  font.textureHeight = height;
  font.texture.assign(static_cast<size_t>(width) * height, 0);
  for (int c = font.first; c <= font.last; ++c)
    if (cells[c].b > 0 && RenderGlyph(face, style, c)) CopyGlyph(font, face, c, ascent);
  return FontRender::Done;
}

// Runs Rasterize on a face opened by `open`, drawn as `styleOf(face)` says,
// leaving the font without glyphs or sheet when it fails.
template <class Open, class StyleOf>
FontRender WithFace(CFont& font, Open&& open, StyleOf&& styleOf, std::string* family = nullptr) {
  FontRender result = FontRender::TooLarge;
  if (int64_t em = StartFont(font)) {
    FT_Library library = Library();
    FT_Face face = nullptr;
    result = FontRender::NoFace;
    if (library && open(library, face) == 0) {
      if (family && face->family_name) *family = face->family_name;
      result = Rasterize(font, face, styleOf(face), em);
      FT_Done_Face(face);
    }
  }
  if (result != FontRender::Done) StartFont(font);
  return result;
}

}  // namespace

FontRender FontRasterize(CFont& font) {
  RFontFace found;
  if (!FontFaceFor(font.fontName, font.bold, font.italic, found)) {
    StartFont(font);
    return FontRender::NoFace;
  }
  return WithFace(
      font,
      [&](FT_Library library, FT_Face& face) {
        return FT_New_Face(library, found.file.c_str(), found.index, &face);
      },
      [&](FT_Face) { return RStyle{found.syntheticBold, found.syntheticItalic}; });
}

FontRender FontRasterizeFile(CFont& font, const std::vector<uint8_t>& bytes, std::string* family) {
  return WithFace(
      font,
      [&](FT_Library library, FT_Face& face) {
        return FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face);
      },
      // A file without the asked style gets it made from its face.
      [&](FT_Face face) {
        return RStyle{font.bold && !(face->style_flags & FT_STYLE_FLAG_BOLD),
                      font.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC)};
      },
      family);
}
