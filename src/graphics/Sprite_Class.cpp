/*
 * Reads and writes sprites in two layouts: the CSprite resource record, which carries per-frame
 * masks, and the stand-alone sprite file, which carries mask settings and a bounding box instead.
 * Both start with the integer 800, the origin and a counted frame list. Each writer emits fields
 * in exactly the order its reader consumes them.
 */
#include "graphics/Sprite_Class.h"

ResourceTable<CSprite> Sprites("sprite");

bool CSprite::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 800) return false;
  xOrigin = s.ReadInteger();
  yOrigin = s.ReadInteger();
  // ReadCount is given the smallest frame size, 12 bytes.
  int32_t n = s.ReadCount(12);  // a frame record is at least 12 bytes
  frames.resize(size_t(n));
  for (auto& f : frames)
    if (!f.LoadFromStream(s)) return false;
  separateMasks = s.ReadBoolean();
  if (n > 0) {
    // The mask count follows the flag. With 5 frames, separate masks read 5 masks and shared masks
    // read 1. A sprite with no frames reads none.
    masks.resize(separateMasks ? size_t(n) : 1);
    for (auto& m : masks)
      if (!m.LoadFromStream(s)) return false;
  }
  return true;
}

void CSprite::SaveToStream(CStream& s) const {
  s.WriteInteger(800);
  s.WriteInteger(xOrigin);
  s.WriteInteger(yOrigin);
  s.WriteInteger(int32_t(frames.size()));
  for (const auto& f : frames) f.SaveToStream(s);
  s.WriteBoolean(separateMasks);
  if (!frames.empty()) {
    size_t want = separateMasks ? frames.size() : 1;
    // Writes exactly as many masks as the loader expects; a missing mask is written as a default
    // TMask so the stream stays aligned.
    for (size_t i = 0; i < want; ++i) (i < masks.size() ? masks[i] : TMask{}).SaveToStream(s);
  }
}

bool LoadSpriteFile(const std::string& path, RSpriteFile& out) {
  return ReadStandAloneFile(path, [&](CStream& s) {
    // Fields go into a local first and move into out only after every field is read, so out is
    // untouched on failure.
    RSpriteFile f;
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
    // bottom is read before top, and SaveSpriteFile writes them in the same order.
    f.bottom = s.ReadInteger();
    f.top = s.ReadInteger();
    out = std::move(f);
    return true;
  });
}

void SaveSpriteFile(CStream& s, const RSpriteFile& f) {
  // The record is built in a separate buffer and then handed whole to WriteStandAloneFile.
  CStream b;
  b.WriteInteger(800);
  b.WriteInteger(f.xOrigin);
  b.WriteInteger(f.yOrigin);
  b.WriteInteger(int32_t(f.frames.size()));
  for (const auto& frame : f.frames) frame.SaveToStream(b);
  b.WriteInteger(f.maskShape);
  b.WriteInteger(f.alphaTolerance);
  b.WriteBoolean(f.separateMasks);
  for (int32_t v : {f.boundingBoxKind, f.left, f.right, f.bottom, f.top}) b.WriteInteger(v);
  WriteStandAloneFile(s, b);
}
