/*
 * Loads and saves sprite records and stand-alone sprite files, and builds default masks from
 * frames. A sprite record goes through ReadRecord and WriteRecord with the fields CSprite::Fields
 * lists. The stand-alone file is read field by field in one fixed order, version first, and
 * SaveSpriteFile writes the fields back in that same order.
 */
#include "graphics/sprite/Sprite_Class.h"

#include "graphics/sprite/Sprite_Mask.h"

ResourceTable<CSprite> Sprites("sprite");

bool CSprite::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void CSprite::SaveToStream(CStream& s) const { WriteRecord(s, *this); }

std::vector<TMask> CSprite::MasksFromFrames(int32_t n) const {
  std::vector<TMask> made;
  // Stops at n or at the frame count, whichever is smaller, so an n of zero or less gives no
  // masks.
  for (int32_t i = 0; i < n && size_t(i) < frames.size(); ++i) made.push_back(MakeMask(frames[size_t(i)], RMaskSettings{}));
  return made;
}

bool LoadSpriteFile(const std::string& path, RSpriteFile& out) {
  return ReadStandAloneFile(path, [&](CStream& s) {
    RSpriteFile f;
    // Any version other than 800 fails the read before anything is assigned to out.
    if (s.ReadInteger() != 800) return false;
    f.xOrigin = s.ReadInteger();
    f.yOrigin = s.ReadInteger();
    f.frames.resize(size_t(s.ReadCount(12)));
    for (auto& frame : f.frames)
      if (!frame.LoadFromStream(s)) return false;
    f.maskShape = s.ReadInteger();
    f.alphaTolerance = s.ReadInteger();
    f.separateMasks = s.ReadBoolean();
    f.boundingBoxKind = s.ReadInteger();
    f.left = s.ReadInteger();
    f.right = s.ReadInteger();
    f.bottom = s.ReadInteger();
    f.top = s.ReadInteger();
    // out is assigned only after every field is read, so a failed read leaves it unchanged.
    out = std::move(f);
    return true;
  });
}

void SaveSpriteFile(CStream& s, const RSpriteFile& f) {
  CStream b;
  b.WriteInteger(800);
  b.WriteInteger(f.xOrigin);
  b.WriteInteger(f.yOrigin);
  b.WriteInteger(int32_t(f.frames.size()));
  for (const auto& frame : f.frames) frame.SaveToStream(b);
  b.WriteInteger(f.maskShape);
  b.WriteInteger(f.alphaTolerance);
  b.WriteBoolean(f.separateMasks);
  // The order is left, right, bottom, top, matching the reads in LoadSpriteFile rather than the
  // usual box order.
  for (int32_t v : {f.boundingBoxKind, f.left, f.right, f.bottom, f.top}) b.WriteInteger(v);
  WriteStandAloneFile(s, b);
}
