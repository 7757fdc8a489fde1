// Builds the glyph table and coverage sheet of a font face with FreeType:
// a face found by family name (graphics/text/Font_Find.h) or a font file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFont;

// Largest sheet side a font may need; larger sizes fail.
constexpr int kMaxFontSheetSide = 4096;

enum class FontRender {
  Done,
  NoFace,    // no installed face, or bytes that are no font FreeType reads
  TooLarge,  // the sheet would pass kMaxFontSheetSide
};

// Fills glyphs, sheet size and sheet alpha of `font` from its name, size,
// bold, italic, first and last (first and last are clamped to 0..255 here).
// Anything but Done leaves the font without glyphs or sheet.
FontRender FontRasterize(CFont& font);
// The same from the bytes of a font file (TrueType, OpenType); bold and
// italic are made from the face when it lacks them. `family` (when given)
// gets the face's family name.
FontRender FontRasterizeFile(CFont& font, const std::vector<uint8_t>& bytes, std::string* family = nullptr);
