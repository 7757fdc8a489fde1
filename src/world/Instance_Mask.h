// Where an instance's collision mask lies in the room: its sprite (or mask
// sprite) placed with the instance's origin, scales, angle and position.
#pragma once

#include "graphics/sprite/Sprite_Mask.h"

struct CInstance;

// False when the instance has neither a sprite nor a mask sprite: such an
// instance has no shape (never under the mouse, never colliding).
bool InstanceHasShape(const CInstance& inst);
// The placed mask of the instance's current image, with its bounding box.
RPlacedMask PlaceInstance(const CInstance& inst);
// The same with the box the instance keeps (kept current by its setters);
// false for a destroyed instance or one without a shape.
bool PlaceInstanceKept(const CInstance& inst, RPlacedMask& out);
// The bounding box rule for instances: the sprite box through the
// instance's transform (installed as the instance's bounding box hook).
void InstanceBoundingBox(CInstance& inst);
// A room point on the instance: inside its box and, precisely, on its mask.
bool InstanceAtPoint(const CInstance& inst, double x, double y);
