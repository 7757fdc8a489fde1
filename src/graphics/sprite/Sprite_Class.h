// A sprite resource as stored: origin, frames and collision masks. Textures
// and drawing come with the graphics system.
#pragma once

#include <cstdint>
#include <string>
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
  // Texture ids per frame (-1 where none); made once the device exists.
  std::vector<int> textures;

  template <class V>
  void Fields(V& v) {
    v.Version(800);
    v.Int("xorigin", xOrigin, 0);
    v.Int("yorigin", yOrigin, 0);
    size_t frame = 0;
    v.List("frames", frames, Count::Fits(12), [&](auto& v, RBitmapRecord& f) {  // at least 12 bytes
      v.Bitmap(nullptr, f, FileName{"sprites", "_" + std::to_string(frame++), ".png"});
    });
    v.Bool("separateMasks", separateMasks, false);
    int32_t want = frames.empty() ? 0 : separateMasks ? int32_t(frames.size()) : 1;
    size_t mask = 0;
    v.List(
        "masks", masks, Count::Exactly(want),
        [&](auto& v, TMask& m) { m.Fields(v, FileName{"sprites", "_mask" + std::to_string(mask++), ".png"}); },
        [this, want] { return MasksFromFrames(want); });
    v.Require("masks", [this, want] {
      return masks.size() == size_t(want) ? std::string()
                                          : "expected " + std::to_string(want) + " masks for these frames";
    });
  }
  // Masks made from the first n frames as the runtime makes them: precise,
  // opaque pixels collide, the box around them (a project may leave them out).
  std::vector<TMask> MasksFromFrames(int32_t n) const;
  // False on a wrong version of the sprite or of any frame or mask: a bad
  // nested record leaves the stream misaligned, so the whole record fails.
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CSprite&) const = default;
};

extern ResourceTable<CSprite> Sprites;

// The stand-alone sprite file (".ldspr"): frames and the parameters from
// which the masks are computed when the sprite is added (the masks are not
// stored).
struct RSpriteFile {
  int32_t xOrigin = 0, yOrigin = 0;
  std::vector<RBitmapRecord> frames;
  int32_t maskShape = 0;
  int32_t alphaTolerance = 0;
  bool separateMasks = false;
  int32_t boundingBoxKind = 0;
  int32_t left = 0, right = 0, bottom = 0, top = 0;
};
// False when the file is missing, unreadable, damaged, lacks the marker
// 1234321 or holds another version.
bool LoadSpriteFile(const std::string& path, RSpriteFile& out);
void SaveSpriteFile(CStream& s, const RSpriteFile& file);
