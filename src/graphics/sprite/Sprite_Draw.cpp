/*
 * Maps sprite and background drawing onto the texture drawing calls. Each sprite operation finds
 * the frame's texture through SpriteFrameTexture, and each background uses its single texture.
 * Either way the call is skipped when the id is negative. Angles arrive in degrees and are turned
 * into radians for the texture layer. Sprite transforms pivot on the sprite's origin, backgrounds
 * on their top-left corner.
 */
#include "graphics/sprite/Sprite_Draw.h"

#include "graphics/render/Graphics_Texture.h"
#include "graphics/sprite/Sprite_Main.h"

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr int64_t kWhite = 0xFFFFFF;

// Scale factors are the target size over the image size: a 64-wide image drawn 128 wide gets an x
// scale of 2. The guard keeps zero or negative sizes from drawing and keeps a zero image size from
// being divided by. The origin is passed as 0, 0 with no angle, so a stretched picture's top-left
// lands on (x, y) whatever the sprite's origin.
void Stretched(int t, double x, double y, double w, double h, double iw, double ih, int64_t c,
               double alpha) {
  if (t >= 0 && w > 0 && h > 0 && iw > 0 && ih > 0)
    TextureDrawTransformed(t, c, 0, 0, x, y, w / iw, h / ih, 0, alpha);
}

}  // namespace

void SpriteDraw(const CSprite& s, int64_t frame, double x, double y) {
  int t = SpriteFrameTexture(s, frame);
  // Subtracting the origin puts the sprite's origin point on (x, y).
  if (t >= 0) TextureDrawPlain(t, x - s.xOrigin, y - s.yOrigin);
}

void SpriteDrawTransformed(const CSprite& s, int64_t frame, double x, double y, double xs,
                           double ys, double angle, int64_t color, double alpha) {
  int t = SpriteFrameTexture(s, frame);
  // The origin is passed as the pivot, so scaling and rotation happen about it.
  if (t >= 0)
    TextureDrawTransformed(t, color, s.xOrigin, s.yOrigin, x, y, xs, ys, angle * kDegToRad, alpha);
}

void SpriteDrawStretched(const CSprite& s, int64_t frame, double x, double y, double w, double h,
                         int64_t color, double alpha) {
  // Frame 0's size stands for every frame. A sprite without frames reports 1 by 1, but its texture
  // is -1, so nothing is drawn.
  Stretched(SpriteFrameTexture(s, frame), x, y, w, h, SpriteWidth(s), SpriteHeight(s), color, alpha);
}

void SpriteDrawPart(const CSprite& s, int64_t frame, double left, double top, double w, double h,
                    double x, double y, double xs, double ys, int64_t color, double alpha) {
  int t = SpriteFrameTexture(s, frame);
  // The rectangle left, top, w, h selects the region of the texture. Neither origin nor rotation
  // applies here.
  if (t >= 0) TextureDrawPart(t, color, left, top, w, h, x, y, xs, ys, 0, alpha);
}

void SpriteDrawGeneral(const CSprite& s, int64_t frame, double left, double top, double w,
                       double h, double x, double y, double xs, double ys, double angle,
                       int64_t c1, int64_t c2, int64_t c3, int64_t c4, double alpha) {
  int t = SpriteFrameTexture(s, frame);
  // The four colours are split around the geometry in TextureDrawGeneral's arguments: c1 and c2
  // come first, c3 and c4 after the angle. That order must follow any change to either signature.
  if (t >= 0)
    TextureDrawGeneral(t, c1, c2, left, top, w, h, x, y, xs, ys, angle * kDegToRad, c3, c4, alpha);
}

void SpriteDrawTiled(const CSprite& s, int64_t frame, double x, double y, double xs, double ys,
                     int64_t color, double alpha, double vl, double vt, double vw, double vh) {
  int t = SpriteFrameTexture(s, frame);
  // Both directions always tile, and the origin is passed so the tiling lines up with it.
  if (t >= 0) TextureDrawTiled(t, true, true, s.xOrigin, s.yOrigin, x, y, xs, ys, vl, vt, vw, vh, color, alpha);
}

void BackgroundDraw(const CBackground& b, double x, double y) {
  // Backgrounds have no origin, so (x, y) is their top-left corner.
  if (b.texture >= 0) TextureDrawPlain(b.texture, x, y);
}

void BackgroundDrawTransformed(const CBackground& b, double x, double y, double xs, double ys,
                               double angle, int64_t color, double alpha) {
  if (b.texture >= 0)
    TextureDrawTransformed(b.texture, color, 0, 0, x, y, xs, ys, angle * kDegToRad, alpha);
}

void BackgroundDrawStretched(const CBackground& b, double x, double y, double w, double h,
                             int64_t color, double alpha) {
  // The background's own image size is the divisor for the stretch factors.
  Stretched(b.texture, x, y, w, h, b.image.width, b.image.height, color, alpha);
}

void BackgroundDrawPart(const CBackground& b, double left, double top, double w, double h,
                        double x, double y, double xs, double ys, int64_t color, double alpha) {
  if (b.texture >= 0) TextureDrawPart(b.texture, color, left, top, w, h, x, y, xs, ys, 0, alpha);
}

void BackgroundDrawGeneral(const CBackground& b, double left, double top, double w, double h,
                           double x, double y, double xs, double ys, double angle, int64_t c1,
                           int64_t c2, int64_t c3, int64_t c4, double alpha) {
  if (b.texture >= 0)
    TextureDrawGeneral(b.texture, c1, c2, left, top, w, h, x, y, xs, ys, angle * kDegToRad, c3, c4,
                       alpha);
}

void BackgroundDrawTiled(const CBackground& b, bool horizontal, bool vertical, double x, double y,
                         double xs, double ys, int64_t color, double alpha, double vl, double vt,
                         double vw, double vh) {
  // Each direction tiles only when the caller asks, and there is no origin offset.
  if (b.texture >= 0)
    TextureDrawTiled(b.texture, horizontal, vertical, 0, 0, x, y, xs, ys, vl, vt, vw, vh, color, alpha);
}
