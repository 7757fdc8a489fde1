/*
 * Places an instance's collision shape in the room for point and collision tests, and computes its
 * bounding box. The shape comes from the mask sprite when maskIndex is non-negative and from the
 * sprite otherwise. The placed mask takes the current image, the sprite origin and the instance's
 * scales, angle and position.
 */
#include "world/Instance_Mask.h"

#include "graphics/sprite/Sprite_Class.h"
#include "graphics/sprite/Sprite_Main.h"
#include "code/Instance_Class.h"

namespace {

const CSprite* ShapeSprite(const CInstance& inst) {
  return Sprites.Get(inst.maskIndex >= 0 ? inst.maskIndex : inst.spriteIndex);
}

// The mask of the current image under the instance's transform, no box.
RPlacedMask Transformed(const CInstance& inst, const CSprite& s) {
  RPlacedMask p;
  // The image index and separateMasks decide which of the sprite's masks is used.
  p.mask = MaskOfImage(s.masks, s.separateMasks, inst.imageIndex);
  p.x = inst.x;
  p.y = inst.y;
  p.ox = s.xOrigin;
  p.oy = s.yOrigin;
  p.xscale = inst.imageXScale;
  p.yscale = inst.imageYScale;
  p.angle = inst.imageAngle;
  return p;
}

}  // namespace

bool InstanceHasShape(const CInstance& inst) { return ShapeSprite(inst) != nullptr; }

bool PlaceInstanceKept(const CInstance& inst, RPlacedMask& out) {
  const CSprite* s = inst.destroyed ? nullptr : ShapeSprite(inst);
  if (!s) return false;
  out = Transformed(inst, *s);
  // The stored box is taken as is, without a second transform.
  out.box = RBox{inst.bboxLeft, inst.bboxTop, inst.bboxRight, inst.bboxBottom};
  return true;
}

RPlacedMask PlaceInstance(const CInstance& inst) {
  const CSprite* s = ShapeSprite(inst);
  if (!s) return RPlacedMask();
  RPlacedMask p = Transformed(inst, *s);
  // The sprite's box covers the whole frame when it has no masks.
  p.box = ComputeBoundingBox(SpriteBBox(*s), p.ox, p.oy, p.xscale, p.yscale, p.angle, p.x, p.y);
  return p;
}

void InstanceBoundingBox(CInstance& inst) {
  const CSprite* s = ShapeSprite(inst);
  if (!s) {
    inst.bboxLeft = inst.bboxTop = inst.bboxRight = inst.bboxBottom = kNoBoundingBox;
    return;
  }
  // PlaceInstance's box, without placing the mask (every move comes here).
  const RBox box = ComputeBoundingBox(SpriteBBox(*s), s->xOrigin, s->yOrigin, inst.imageXScale,
                                      inst.imageYScale, inst.imageAngle, inst.x, inst.y);
  inst.bboxLeft = box.left;
  inst.bboxTop = box.top;
  inst.bboxRight = box.right;
  inst.bboxBottom = box.bottom;
}

bool InstanceAtPoint(const CInstance& inst, double x, double y) {
  // The shape check comes first, so an instance with neither sprite nor mask is never placed.
  return InstanceHasShape(inst) && PlacedAtPoint(PlaceInstance(inst), x, y, true);
}
