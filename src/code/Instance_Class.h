// A live instance of an object: position, motion, appearance, alarms, path
// and time line state and its own variables. Game code runs against it, so
// the record is declared with the code; its behaviour (the setters, which
// consult sprites and objects) is defined by the world in
// world/Instance_Class.cpp. The built-in instance
// variables read these fields and write them through the setters, which
// compare first and keep the derived state (speeds, bounding box) in step.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "code/Variable_Class.h"

constexpr int kAlarmCount = 12;
// Box of an instance that has neither sprite nor mask.
constexpr int32_t kNoBoundingBox = -100000;

struct CInstance {
  // What every step reads of every instance comes first, so the walks of a
  // step touch few cache lines: the lists' flags, the motion, the box.
  int32_t id = 0;  // 100000 and up in a room; 0 for temporary instances
  // The object is looked up by index at every use: an object deleted while
  // its instances live simply has no events.
  int32_t objectIndex = 0;
  bool destroyed = false;  // marked for removal at the end of the step
  bool deactivated = false;
  bool visible = true;
  bool solid = false;
  bool persistent = false;
  int32_t spriteIndex = -1;
  int32_t maskIndex = -1;
  int32_t pathIndex = -1;
  int32_t timelineIndex = -1;
  double x = 0.0, y = 0.0;
  double hspeed = 0, vspeed = 0;
  double xPrevious = 0, yPrevious = 0;
  double friction = 0;
  double gravity = 0;
  double imageIndex = 0;
  double imageSpeed = 1;
  double imageXScale = 1;
  double imageYScale = 1;
  double imageAngle = 0;
  int32_t bboxLeft = kNoBoundingBox, bboxTop = kNoBoundingBox;
  int32_t bboxRight = kNoBoundingBox, bboxBottom = kNoBoundingBox;
  double pathPosition = 0;
  double pathPositionPrevious = 0;
  CVariableList variables;  // the instance's own (user) variables
  double direction = 0;
  double speed = 0;
  double gravityDirection = 270;
  double imageAlpha = 1;
  int32_t imageBlend = 0xFFFFFF;
  double depth = 0;
  double xStart = 0, yStart = 0;
  std::array<int32_t, kAlarmCount> alarms{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  double pathSpeed = 0;
  double pathScale = 1;
  double pathOrientation = 0;
  int32_t pathEndAction = 0;
  double pathXStart = 0, pathYStart = 0;
  double timelinePosition = 0;
  double timelineSpeed = 1;
  bool timelineRunning = false;
  bool timelineLoop = false;
  std::string creationCode;

  CInstance() = default;
  // A new instance of an object with the object's defaults at (x, y).
  CInstance(int32_t id, int32_t object, double x, double y);
  // Becomes CInstance(id, object, x, y), keeping the memory its variable
  // table had (instances made again from freed ones).
  void Renew(int32_t id, int32_t object, double x, double y);

  // The fields a saved game keeps, in their stored order, for the stream
  // visitors of gamefile/Record_Fields.h. A new field that belongs to the
  // instance's state goes here, or a saved game loses it.
  template <class V>
  void SavedFields(V& v) {
    v.Int("id", id, 0);
    v.Int("sprite", spriteIndex, -1);
    for (double* f : {&imageIndex, &imageSpeed, &imageXScale, &imageYScale, &imageAngle, &imageAlpha})
      v.Real(nullptr, *f, 0);
    v.Int("blend", imageBlend, 0xFFFFFF);
    v.Int("mask", maskIndex, -1);
    for (double* f : {&depth, &x, &y, &xStart, &yStart, &xPrevious, &yPrevious, &direction, &speed, &friction,
                      &gravityDirection, &gravity, &hspeed, &vspeed})
      v.Real(nullptr, *f, 0);
    for (int32_t* f : {&bboxLeft, &bboxRight, &bboxTop, &bboxBottom}) v.Int(nullptr, *f, 0);
    for (bool* f : {&visible, &solid, &persistent}) v.Bool(nullptr, *f, false);
    v.Int("object", objectIndex, 0);
    v.Ints("alarms", alarms, nullptr, -1);
    v.Bool("destroyed", destroyed, false);
    v.Bool("deactivated", deactivated, false);
    v.Int("path", pathIndex, -1);
    for (double* f : {&pathPosition, &pathPositionPrevious, &pathSpeed, &pathScale, &pathOrientation})
      v.Real(nullptr, *f, 0);
    v.Int("pathEndAction", pathEndAction, 0);
    v.Real("pathXStart", pathXStart, 0);
    v.Real("pathYStart", pathYStart, 0);
    v.Int("timeline", timelineIndex, -1);
    v.Real("timelinePosition", timelinePosition, 0);
    v.Real("timelineSpeed", timelineSpeed, 1);
    v.Bool("timelineRunning", timelineRunning, false);
    v.Bool("timelineLoop", timelineLoop, false);
    v.Str("creationCode", creationCode);
    v.External(
        "variables", variables, [](auto& s, CVariableList& t) { ReadVariableList(s, t); },
        [](auto& s, const CVariableList& t) { WriteVariableList(s, t); });
  }

  // ---- setters (compare first, recompute what depends on the field) ----
  void SetPosition(double nx, double ny);
  void SetSprite(int32_t index);
  void SetMask(int32_t index);
  void SetXScale(double v);
  void SetYScale(double v);
  void SetAngle(double v);
  void SetDirection(double d);
  void SetSpeed(double s);
  void SetHspeed(double v);
  void SetVspeed(double v);
  // Object index and, from the object, sprite, mask, depth and flags.
  void SetObject(int32_t index);
  // image_single: v >= 0 fixes the image, v < 0 animates again.
  void SetImageSingle(double v);
  double ImageSingle() const { return imageSpeed != 0 ? -1.0 : imageIndex; }

  // hspeed += amount cos(dir), vspeed -= amount sin(dir); then direction and
  // speed follow.
  void AddMotion(double amount, double dir);
  // Friction and gravity of one step.
  void ApplyFrictionAndGravity();
  // Image index advance; true when the index wrapped (Animation End).
  bool Animate();

  // Images of the sprite (0 without one).
  int ImageNumber() const;
  void ComputeBoundingBox();

 private:
  void SpeedsFromDirection();
  void DirectionFromSpeeds();
};
