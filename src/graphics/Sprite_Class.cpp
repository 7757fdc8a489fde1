#include "graphics/Sprite_Class.h"

ResourceTable<CSprite> Sprites("sprite");

bool CSprite::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 800) return false;
  xOrigin = s.ReadInteger();
  yOrigin = s.ReadInteger();
  int32_t n = s.ReadCount(12);  // a frame record is at least 12 bytes
  frames.resize(size_t(n));
  for (auto& f : frames)
    if (!f.LoadFromStream(s)) return false;
  separateMasks = s.ReadBoolean();
  if (n > 0) {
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
    for (size_t i = 0; i < want; ++i) (i < masks.size() ? masks[i] : TMask{}).SaveToStream(s);
  }
}
