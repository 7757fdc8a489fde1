// What the world adds to the instance record: making an instance of an
// object with the object's defaults, and the setters of what its bounding
// box depends on (position, sprite, mask, scales, angle, object). Each
// setter compares first and recomputes the box only on a change.
#pragma once

#include <cstdint>

#include "code/Instance_Class.h"

// A new instance of an object with the object's defaults at (x, y).
CInstance MakeInstance(int32_t id, int32_t object, double x, double y);
// Makes `inst` what MakeInstance gives, keeping the memory its variable
// table had (instances made again from freed ones).
void RenewInstance(CInstance& inst, int32_t id, int32_t object, double x, double y);

void SetInstancePosition(CInstance& inst, double x, double y);
void SetInstanceSprite(CInstance& inst, int32_t sprite);
void SetInstanceMask(CInstance& inst, int32_t mask);
void SetInstanceXScale(CInstance& inst, double scale);
void SetInstanceYScale(CInstance& inst, double scale);
void SetInstanceAngle(CInstance& inst, double angle);
// Object index and, from the object, sprite, mask, depth and flags.
void SetInstanceObject(CInstance& inst, int32_t object);

// Images of the instance's sprite (0 without one).
int InstanceImageNumber(const CInstance& inst);
// Image index advance; true when the index wrapped (Animation End).
bool AnimateInstance(CInstance& inst);
void ComputeBoundingBox(CInstance& inst);

// Copies every field (not the id's uniqueness: callers put ids back), then
// recomputes the bounding box so a copy never keeps a stale one.
void CopyFields(CInstance& to, const CInstance& from);
