// A font resource as stored: the face, the character range, the glyph table
// and the coverage texture (one alpha byte per pixel).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gamefile/Resource_Table.h"
#include "gamefile/Record_Fields.h"

struct RGlyph {
  int32_t x = 0, y = 0, width = 0, height = 0, advance = 0, offset = 0;
  bool operator==(const RGlyph&) const = default;
};

class CFont {
 public:
  std::string fontName;
  int32_t size = 12;
  bool bold = false;
  bool italic = false;
  int32_t first = 32;
  int32_t last = 127;
  std::array<RGlyph, 256> glyphs{};
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;
  std::vector<uint8_t> texture;  // textureWidth * textureHeight bytes
  // Not stored: the sprite whose frames are the glyphs (-1 for a face) and
  // the id of the coverage texture once made (-1 while none).
  int32_t sprite = -1;
  int32_t textureId = -1;

  template <class V>
  void Fields(V& v) {
    v.Version(800);
    v.Str("font", fontName, "Arial");
    v.Int("size", size, 12);
    v.Bool("bold", bold, false);
    v.Bool("italic", italic, false);
    v.Int("first", first, 32);
    v.Int("last", last, 127);
    v.Slots("glyphs", glyphs, nullptr, "at most 256 glyphs", [](auto& v, RGlyph& g) {
      v.Tuple(nullptr, "expected 6 integers", [&](auto& t) {
        t.Int(nullptr, g.x, 0);
        t.Int(nullptr, g.y, 0);
        t.Int(nullptr, g.width, 0);
        t.Int(nullptr, g.height, 0);
        t.Int(nullptr, g.advance, 0);
        t.Int(nullptr, g.offset, 0);
      });
    });
    v.Size("textureWidth", textureWidth, "textureHeight", textureHeight, true);
    v.Pixels("texture", textureWidth, textureHeight, 1, texture, true, FileName{"fonts", "", ".png"});
  }
  // False on a wrong version or a texture block of the wrong length.
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CFont&) const = default;
};

extern ResourceTable<CFont> Fonts;
