/*
 * Writes and reads a font in one fixed order: marker 800, face name, size, bold, italic, character
 * range, all 256 glyph entries of six integers, sheet width and height, then the sheet bytes.
 * Loading resets the font first, so sprite and textureId, which are not stored, come back as -1.
 */
#include "graphics/Font_Class.h"

#include "gamefile/Record_Bitmap.h"

ResourceTable<CFont> Fonts("font");

bool CFont::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 800) return false;
  fontName = s.ReadString();
  size = s.ReadInteger();
  bold = s.ReadBoolean();
  italic = s.ReadBoolean();
  first = s.ReadInteger();
  last = s.ReadInteger();
  for (auto& g : glyphs) {
    g.x = s.ReadInteger();
    g.y = s.ReadInteger();
    g.width = s.ReadInteger();
    g.height = s.ReadInteger();
    g.advance = s.ReadInteger();
    g.offset = s.ReadInteger();
  }
  int32_t w = s.ReadInteger(), h = s.ReadInteger();
  if (w < 0 || h < 0 || w > kMaxImageSide || h > kMaxImageSide) return false;
  textureWidth = w;
  textureHeight = h;
  int32_t len = s.ReadInteger();
  // Compared in 64 bits, so the product of two allowed sides cannot wrap.
  if (len != int64_t(w) * h) return false;
  texture = s.ReadBytes(len);
  return true;
}

void CFont::SaveToStream(CStream& s) const {
  s.WriteInteger(800);
  s.WriteString(fontName);
  s.WriteInteger(size);
  s.WriteBoolean(bold);
  s.WriteBoolean(italic);
  s.WriteInteger(first);
  s.WriteInteger(last);
  for (const auto& g : glyphs) {
    s.WriteInteger(g.x);
    s.WriteInteger(g.y);
    s.WriteInteger(g.width);
    s.WriteInteger(g.height);
    s.WriteInteger(g.advance);
    s.WriteInteger(g.offset);
  }
  s.WriteInteger(textureWidth);
  s.WriteInteger(textureHeight);
  s.WriteBlock(texture);
}
