// A sprite resource as stored: origin, frames and collision masks. Textures
// and drawing come with the graphics system.
#pragma once

#include <cstdint>
#include <vector>

#include "gamefile/Record_Bitmap.h"
#include "gamefile/Resource_Table.h"

class CSprite {
 public:
  int32_t xOrigin = 0;
  int32_t yOrigin = 0;
  std::vector<RBitmapRecord> frames;
  bool separateMasks = false;
  std::vector<TMask> masks;  // one per frame when separate, else one (none without frames)

  // False on a wrong version of the sprite or of any frame or mask: a bad
  // nested record leaves the stream misaligned, so the whole record fails.
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CSprite&) const = default;
};

extern ResourceTable<CSprite> Sprites;
