/*
 * Builds instance records from an object's defaults and changes the fields a bounding box depends
 * on, skipping unchanged values. Every change that moves the box ends in ComputeBoundingBox, which
 * hands the record to TrackedBoundingBox. SetInstanceObject goes through the sprite and mask
 * setters, so it follows the same rule. CopyFields and RenewInstance replace a whole record and
 * then recompute or rebuild the box.
 */
#include "world/Instance_Setters.h"

#include <cmath>
#include <utility>

#include "graphics/sprite/Sprite_Class.h"
#include "world/Collision_Main.h"
#include "world/Object_Class.h"

namespace {

// Comparison that treats NaN as a change (a NaN never equals itself).
bool Same(double a, double b) { return a == b; }

}  // namespace

CInstance MakeInstance(int32_t id, int32_t object, double x, double y) {
  CInstance inst;
  inst.id = id;
  // Previous and start positions begin at the creation point, so the first step sees no movement.
  inst.x = inst.xPrevious = inst.xStart = x;
  inst.y = inst.yPrevious = inst.yStart = y;
  inst.objectIndex = object;
  if (const CObject* o = Objects.Get(object)) {
    inst.spriteIndex = o->sprite;
    inst.maskIndex = o->mask;
    inst.depth = o->depth;
    inst.solid = o->solid;
    inst.visible = o->visible;
    inst.persistent = o->persistent;
  }
  ComputeBoundingBox(inst);
  return inst;
}

void RenewInstance(CInstance& inst, int32_t id, int32_t object, double x, double y) {
  // The table is moved out and cleared, so its memory survives the reassignment empty.
  CVariableList table = std::move(inst.variables);
  table.Clear();
  inst = MakeInstance(id, object, x, y);
  inst.variables = std::move(table);
}

void ComputeBoundingBox(CInstance& inst) { TrackedBoundingBox(inst); }

int InstanceImageNumber(const CInstance& inst) {
  const CSprite* sprite = Sprites.Get(inst.spriteIndex);
  return sprite ? static_cast<int>(sprite->frames.size()) : 0;
}

void SetInstancePosition(CInstance& inst, double x, double y) {
  if (Same(inst.x, x) && Same(inst.y, y)) return;
  inst.x = x;
  inst.y = y;
  ComputeBoundingBox(inst);
}

void SetInstanceSprite(CInstance& inst, int32_t sprite) {
  if (inst.spriteIndex == sprite) return;
  inst.spriteIndex = sprite;
  // An index past the new sprite's frames restarts: 5.7 with three frames becomes 0, while 1.5
  // stays.
  if (std::floor(inst.imageIndex) >= InstanceImageNumber(inst)) inst.imageIndex = 0;
  ComputeBoundingBox(inst);
}

void SetInstanceMask(CInstance& inst, int32_t mask) {
  if (inst.maskIndex == mask) return;
  inst.maskIndex = mask;
  ComputeBoundingBox(inst);
}

void SetInstanceXScale(CInstance& inst, double scale) {
  if (Same(inst.imageXScale, scale)) return;
  inst.imageXScale = scale;
  ComputeBoundingBox(inst);
}

void SetInstanceYScale(CInstance& inst, double scale) {
  if (Same(inst.imageYScale, scale)) return;
  inst.imageYScale = scale;
  ComputeBoundingBox(inst);
}

void SetInstanceAngle(CInstance& inst, double angle) {
  if (Same(inst.imageAngle, angle)) return;
  inst.imageAngle = angle;
  ComputeBoundingBox(inst);
}

void SetInstanceObject(CInstance& inst, int32_t object) {
  inst.objectIndex = object;
  const CObject* o = Objects.Get(object);
  if (!o) return;
  // The object index is stored even for a missing object; in that case nothing else changes.
  SetInstanceSprite(inst, o->sprite);
  SetInstanceMask(inst, o->mask);
  inst.depth = o->depth;
  inst.solid = o->solid;
  inst.visible = o->visible;
  inst.persistent = o->persistent;
}

bool AnimateInstance(CInstance& inst) {
  inst.imageIndex += inst.imageSpeed;
  const int count = InstanceImageNumber(inst);
  // A wrap subtracts the frame count once: index 3.5, speed 1 and four frames give 0.5 and true.
  if (std::floor(inst.imageIndex) >= count) {
    inst.imageIndex -= count;
    return true;
  }
  return false;
}

void CopyFields(CInstance& to, const CInstance& from) {
  if (&to == &from) return;
  to = from;
  ComputeBoundingBox(to);
}
