/*
 * Gives CInstance its member behaviour: construction from an object's defaults, reuse of a record,
 * and setters for the fields its bounding box and motion depend on. The position, sprite, mask,
 * scale and angle setters compare first and call ComputeBoundingBox only on a change. The
 * direction and speed setters rederive hspeed and vspeed, and the hspeed and vspeed setters
 * rederive direction and speed, so both pairs stay consistent. Friction, gravity and animation act
 * through those setters.
 */
#include "code/Instance_Class.h"
#include "world/Collision_Main.h"
#include "world/Instance_Main.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "code/Code_Value.h"
#include "graphics/Sprite_Class.h"
#include "world/Object_Class.h"


namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// Values within 0.0001 of an integer become that integer.
double Snap(double v) {
  // Lets trigonometry land on whole values: cos(90°) times 5 is about 3e-16 and becomes 0.
  double r = std::round(v);
  return std::fabs(v - r) < 0.0001 ? r : v;
}

// Comparison that treats NaN as a change (a NaN never equals itself).
bool Same(double a, double b) { return a == b; }

int32_t ClampToInt32(double v) {
  if (!(v == v)) return 0;
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

}  // namespace

// Previous and start positions begin at the creation point; with no object the record keeps its
// defaults.
CInstance::CInstance(int32_t newId, int32_t object, double nx, double ny)
    : id(newId), x(nx), y(ny), xPrevious(nx), yPrevious(ny), xStart(nx), yStart(ny) {
  objectIndex = object;
  if (const CObject* o = Objects.Get(object)) {
    spriteIndex = o->sprite;
    maskIndex = o->mask;
    depth = o->depth;
    solid = o->solid;
    visible = o->visible;
    persistent = o->persistent;
  }
  ComputeBoundingBox();
}

void CInstance::Renew(int32_t newId, int32_t object, double nx, double ny) {
  // The table is moved out and cleared before the record is rebuilt, so its memory survives the
  // assignment and comes back empty.
  CVariableList table = std::move(variables);
  table.Clear();
  *this = CInstance(newId, object, nx, ny);
  variables = std::move(table);
}

void CInstance::ComputeBoundingBox() { TrackedBoundingBox(*this); }

int CInstance::ImageNumber() const {
  const CSprite* sprite = Sprites.Get(spriteIndex);
  return sprite ? static_cast<int>(sprite->frames.size()) : 0;
}

void CInstance::SetPosition(double nx, double ny) {
  if (Same(x, nx) && Same(y, ny)) return;
  x = nx;
  y = ny;
  ComputeBoundingBox();
}

void CInstance::SetSprite(int32_t index) {
  if (spriteIndex == index) return;
  spriteIndex = index;
  if (std::floor(imageIndex) >= ImageNumber()) imageIndex = 0;
  ComputeBoundingBox();
}

void CInstance::SetMask(int32_t index) {
  if (maskIndex == index) return;
  maskIndex = index;
  ComputeBoundingBox();
}

void CInstance::SetXScale(double v) {
  if (Same(imageXScale, v)) return;
  imageXScale = v;
  ComputeBoundingBox();
}

void CInstance::SetYScale(double v) {
  if (Same(imageYScale, v)) return;
  imageYScale = v;
  ComputeBoundingBox();
}

void CInstance::SetAngle(double v) {
  if (Same(imageAngle, v)) return;
  imageAngle = v;
  ComputeBoundingBox();
}

void CInstance::SpeedsFromDirection() {
  hspeed = Snap(std::cos(direction * kDegToRad) * speed);
  vspeed = Snap(-std::sin(direction * kDegToRad) * speed);
}

// Degrees counter-clockwise with y pointing down, so the atan2 result is negated: hspeed 3, vspeed
// -4 gives -53.13, hence 53.13. Vertical motion is chosen directly: 270 for down, 90 for up, 0
// when still.
double DirectionOfMotion(double hspeed, double vspeed) {
  double d;
  if (hspeed == 0) {
    d = vspeed > 0 ? 270 : (vspeed < 0 ? 90 : 0);
  } else {
    double a = std::atan2(vspeed, hspeed) / kDegToRad;
    d = a > 0 ? 360 - a : -a;
  }
  // Snapping before wrapping turns 359.99999 into 360 and then 0, keeping the result in [0, 360);
  // infinite or NaN values skip the wrap.
  d = Snap(d);
  if (std::isfinite(d)) d -= 360 * std::floor(d / 360);
  return d;
}

void CInstance::DirectionFromSpeeds() {
  direction = DirectionOfMotion(hspeed, vspeed);
  speed = Snap(std::sqrt(hspeed * hspeed + vspeed * vspeed));
}

void CInstance::SetDirection(double d) {
  // Wrapping first, e.g. -90 to 270, makes equal angles compare equal, so an unchanged direction
  // does nothing.
  if (std::isfinite(d)) d -= 360 * std::floor(d / 360);
  if (Same(direction, d)) return;
  direction = d;
  SpeedsFromDirection();
}

void CInstance::SetSpeed(double s) {
  if (Same(speed, s)) return;
  speed = s;
  SpeedsFromDirection();
}

void CInstance::SetHspeed(double v) {
  if (Same(hspeed, v)) return;
  hspeed = v;
  DirectionFromSpeeds();
}

void CInstance::SetVspeed(double v) {
  if (Same(vspeed, v)) return;
  vspeed = v;
  DirectionFromSpeeds();
}

void CInstance::SetObject(int32_t index) {
  objectIndex = index;
  const CObject* o = Objects.Get(index);
  if (!o) return;
  SetSprite(o->sprite);
  SetMask(o->mask);
  depth = o->depth;
  solid = o->solid;
  visible = o->visible;
  persistent = o->persistent;
}

void CInstance::SetImageSingle(double v) {
  if (v >= 0) {
    imageIndex = v;
    imageSpeed = 0;
  } else {
    imageSpeed = 1;
  }
}

void CInstance::AddMotion(double amount, double dir) {
  hspeed += amount * std::cos(dir * kDegToRad);
  vspeed -= amount * std::sin(dir * kDegToRad);
  DirectionFromSpeeds();
}

// Friction moves speed toward zero and stops there rather than crossing it: speed 0.3 with
// friction 0.5 gives -0.2, so speed becomes 0; speed -2 gives -1.5. Gravity is then added as
// motion in gravityDirection.
void CInstance::ApplyFrictionAndGravity() {
  if (friction != 0) {
    const double s = speed;
    const double n = s > 0 ? s - friction : s + friction;
    if ((s > 0 && n < 0) || (s < 0 && n > 0))
      SetSpeed(0);
    else if (s != 0)
      SetSpeed(n);
  }
  if (gravity != 0) AddMotion(gravity, gravityDirection);
}

// With no sprite the frame count is 0, so any non-negative index reports a wrap on every call.
bool CInstance::Animate() {
  imageIndex += imageSpeed;
  const int count = ImageNumber();
  if (std::floor(imageIndex) >= count) {
    imageIndex -= count;
    return true;
  }
  return false;
}

void CopyFields(CInstance& to, const CInstance& from) {
  if (&to == &from) return;
  to = from;
  to.ComputeBoundingBox();
}
