// Builds the glyph table and coverage sheet of a font face found by family
// name through fontconfig and rendered with FreeType.
#pragma once

#include <string>

class CFont;

// Largest sheet side a run-time font may need; larger sizes fail.
constexpr int kMaxFontSheetSide = 4096;

// The family fontconfig is asked for: the three common Windows faces go to
// their metric-compatible stand-ins, every other name is passed on.
std::string FontFamilyFor(const std::string& windowsName);
// The file fontconfig picks for a face, "" when none.
std::string FontFileFor(const std::string& windowsName, bool bold, bool italic);
// Fills glyphs, sheet size and sheet alpha of `font` from its name, size,
// bold, italic, first and last (first and last are clamped to 0..255 here).
// False when no face is found or the sheet would exceed kMaxFontSheetSide.
bool FontRasterize(CFont& font);
