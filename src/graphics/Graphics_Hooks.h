// What the graphics floor asks of the floors above it; filled in
// shell/Runner_Connect.cpp.
#pragma once

#include "graphics/Font_Main.h"

struct CInstance;

struct RGraphicsHooks {
  // A sprite's frame for a sprite font: false when the sprite or the frame is
  // missing (glyphs of such frames are skipped); empty: sprite fonts measure
  // but draw nothing.
  bool (*spriteFrameForText)(int sprite, int frame, RSpriteFrame& out) = nullptr;
  // The calling instance's image_index (a negative frame argument draws it);
  // empty: frame 0.
  double (*selfImageIndex)(CInstance* self) = nullptr;
  // Width and height of the current room (the tiled drawings cover it);
  // false without a room; empty: the used back-buffer size.
  bool (*roomSize)(double& width, double& height) = nullptr;
  // Draws the room now (screen_redraw).
  void (*screenRedraw)() = nullptr;
  // Makes the textures of the fonts when the device is created.
  void (*createFontTextures)() = nullptr;

  void Reset() { *this = RGraphicsHooks(); }
};
extern RGraphicsHooks GraphicsHooks;
