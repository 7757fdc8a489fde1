// A live instance of an object: position, motion, appearance, alarms, path
// and time line state and its own variables. Game code runs against it, so
// the record is declared with the code, whole: its members are defined here
// and in code/Instance_Class.cpp (the motion, which keeps speeds and
// direction in step). What consults sprites and objects (making an instance
// of an object, the setters that keep the bounding box) is the world's, as
// plain functions in world/Instance_Setters.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "code/Variable_Class.h"

// The direction of a motion (hspeed, vspeed): degrees 0..360, counter-
// clockwise from the right, y growing downwards; near-whole values snapped.
double DirectionOfMotion(double hspeed, double vspeed);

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

  // ---- motion (compare first, keep speeds and direction in step) ----
  void SetDirection(double d);
  void SetSpeed(double s);
  void SetHspeed(double v);
  void SetVspeed(double v);
  // image_single: v >= 0 fixes the image, v < 0 animates again.
  void SetImageSingle(double v);
  double ImageSingle() const { return imageSpeed != 0 ? -1.0 : imageIndex; }

  // hspeed += amount cos(dir), vspeed -= amount sin(dir); then direction and
  // speed follow.
  void AddMotion(double amount, double dir);
  // Friction and gravity of one step.
  void ApplyFrictionAndGravity();

 private:
  void SpeedsFromDirection();
  void DirectionFromSpeeds();
};
