// Small sprites drawn as text for the collision tests: '#' is an opaque
// pixel, anything else transparent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/sprite/Sprite_Class.h"
#include "graphics/sprite/Sprite_Mask.h"

using RPicture = std::vector<std::string>;

inline RBitmapRecord PictureBitmap(const RPicture& rows) {
  RBitmapRecord b;
  b.height = int32_t(rows.size());
  b.width = rows.empty() ? 0 : int32_t(rows[0].size());
  b.pixels.assign(size_t(b.width) * size_t(b.height) * 4, 0);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (rows[size_t(y)][size_t(x)] == '#') b.pixels[(size_t(y) * size_t(b.width) + size_t(x)) * 4 + 3] = 255;
  return b;
}

// A sprite with one frame per picture; returns its index.
inline int AddPictureSprite(const std::string& name, const std::vector<RPicture>& frames, int xOrigin = 0,
                            int yOrigin = 0, bool separate = false, int kind = kMaskPrecise) {
  auto s = std::make_unique<CSprite>();
  s->xOrigin = xOrigin;
  s->yOrigin = yOrigin;
  s->separateMasks = separate;
  for (const RPicture& f : frames) s->frames.push_back(PictureBitmap(f));
  RMaskSettings settings;
  settings.kind = kind;
  s->masks = MakeSpriteMasks(s->frames, separate, settings);
  return Sprites.Add(std::move(s), name);
}

// A filled w x h sprite.
inline int AddBlockSprite(const std::string& name, int w, int h, int xOrigin = 0, int yOrigin = 0) {
  return AddPictureSprite(name, {RPicture(size_t(h), std::string(size_t(w), '#'))}, xOrigin, yOrigin);
}
