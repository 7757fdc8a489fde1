// A font resource as stored: the face, the character range, the glyph table
// and the coverage texture (one alpha byte per pixel).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gamefile/Resource_Table.h"
#include "gamefile/Support_Stream.h"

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

  // False on a wrong version or a texture block of the wrong length.
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CFont&) const = default;
};

extern ResourceTable<CFont> Fonts;
