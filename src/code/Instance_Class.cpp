// The instance's motion: direction and speed on one side, hspeed and vspeed
// on the other, each pair following when the other changes.
#include "code/Instance_Class.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// Values within 0.0001 of an integer become that integer.
double Snap(double v) {
  double r = std::round(v);
  return std::fabs(v - r) < 0.0001 ? r : v;
}

// Comparison that treats NaN as a change (a NaN never equals itself).
bool Same(double a, double b) { return a == b; }

}  // namespace

double DirectionOfMotion(double hspeed, double vspeed) {
  double d;
  if (hspeed == 0) {
    d = vspeed > 0 ? 270 : (vspeed < 0 ? 90 : 0);
  } else {
    double a = std::atan2(vspeed, hspeed) / kDegToRad;
    d = a > 0 ? 360 - a : -a;
  }
  d = Snap(d);
  if (std::isfinite(d)) d -= 360 * std::floor(d / 360);
  return d;
}

void CInstance::SpeedsFromDirection() {
  hspeed = Snap(std::cos(direction * kDegToRad) * speed);
  vspeed = Snap(-std::sin(direction * kDegToRad) * speed);
}

void CInstance::DirectionFromSpeeds() {
  direction = DirectionOfMotion(hspeed, vspeed);
  speed = Snap(std::sqrt(hspeed * hspeed + vspeed * vspeed));
}

void CInstance::SetDirection(double d) {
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
