/*
 * Implements the script built-ins for movement, placement tests, collision queries, distances and
 * region activation, all working on the current room's instances. Most functions need a self
 * instance and do nothing, leaving the result unset, without one. They read their arguments and
 * delegate overlap tests to the collision helpers (PlaceFree, PlaceEmpty, FindAtPoint and the
 * other Find functions). Positions change only through SetInstancePosition, and motion only
 * through the instance's speed and direction setters. Any query that finds no instance answers
 * kNoone, and the table at the end binds each script name to its function.
 */
#include "world/Function_Interaction.h"
#include "world/Instance_Setters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Function_Math.h"
#include "code/Variable_Main.h"
#include "graphics/sprite/Sprite_Class.h"
#include "world/Collision_Main.h"
#include "code/Instance_Class.h"
#include "world/Instance_Main.h"
#include "world/Instance_Mask.h"
#include "world/Object_Class.h"
#include "world/Room_Main.h"

namespace {

// The id reported wherever no instance is found, or where self or other is absent.
constexpr int kNoone = -4;
constexpr double kDegToRad = M_PI / 180.0;

// For example N(2.5) is 2 and N(3.5) is 4, so snapping and rounding below do not always round
// halves up.
double N(double v) { return std::nearbyint(v); }  // halves to even

// A null instance becomes kNoone, so callers can pass a search result straight through.
void SetId(RValue& r, const CInstance* inst) { r.SetReal(inst ? inst->id : kNoone); }

// self and other become their ids where a function honours them.
int SelfOrOther(int obj, const CInstance* self, const CInstance* other) {
  // Any other designator, object index or instance id passes through unchanged.
  if (obj == kSelfDesignator) return self ? self->id : kNoone;
  if (obj == kOtherDesignator) return other ? other->id : kNoone;
  return obj;
}

// ---- free places ------------------------------------------------------------------------

bool Free(CInstance& self, double x, double y, bool all) {
  // The same flag must reach ObstacleExtent, so the shortcut in ContactMove skips exactly the
  // instances this test ignores: with all false, only solid instances count there.
  return all ? PlaceEmpty(self, x, y) : PlaceFree(self, x, y);
}

// The extent of everything the instance could meet: beyond it, moving on
// can never hit anything (used to end very long contact moves early).
struct RExtent {
  // False means no obstacle was found, and MovingAway then treats every move as moving away.
  bool any = false;
  // The union of the obstacles' bounding boxes, in room pixels.
  int64_t left = 0, top = 0, right = 0, bottom = 0;
};

// Without a room the extent stays empty.
RExtent ObstacleExtent(const CInstance& self, bool all) {
  RExtent e;
  CLiveRoom* room = CurrentRoom();
  if (!room) return e;
  for (const auto& p : room->instances) {
    const CInstance& i = *p;
    // Self, destroyed and shapeless instances can never block, and neither can non-solid ones
    // unless all is set.
    if (&i == &self || i.destroyed || (!all && !i.solid) || !InstanceHasShape(i)) continue;
    // The first obstacle seeds the bounds; starting the min/max from zero would wrongly stretch
    // the extent to the room origin.
    if (!e.any) {
      e = {true, i.bboxLeft, i.bboxTop, i.bboxRight, i.bboxBottom};
      continue;
    }
    e.left = std::min<int64_t>(e.left, i.bboxLeft), e.top = std::min<int64_t>(e.top, i.bboxTop);
    e.right = std::max<int64_t>(e.right, i.bboxRight), e.bottom = std::max<int64_t>(e.bottom, i.bboxBottom);
  }
  return e;
}

// True when the box lies wholly past one side of the extent and the step does not point back. For
// example, a box left of 500, an extent right of 400 and dx 0.7 give true; a zero component also
// counts, so straight vertical motion beside everything is away.
bool MovingAway(const CInstance& i, const RExtent& e, double dx, double dy) {
  if (!e.any) return true;
  return (i.bboxLeft > e.right && dx >= 0) || (i.bboxRight < e.left && dx <= 0) ||
         (i.bboxTop > e.bottom && dy >= 0) || (i.bboxBottom < e.top && dy <= 0);
}

// Zero, negative and NaN limits give 1000 steps, which is how move_contact's -1 works. Huge limits
// are clamped to the int32 maximum.
int MaxDistance(double v) {
  if (!(v > 0)) return 1000;
  return v >= 2147483647.0 ? 2147483647 : RoundToInt32(v);
}

// Pixel steps toward dir until the next would not be free.
void ContactMove(CInstance& self, double dir, double maxdist, bool all) {
  // An instance that starts overlapping does not move at all.
  if (!Free(self, self.x, self.y, all)) return;
  // The sine is negated because screen y grows downward: direction 90 gives dx 0 and dy -1, which
  // is up.
  const double dx = std::cos(dir * kDegToRad), dy = -std::sin(dir * kDegToRad);
  const int steps = MaxDistance(maxdist);
  // Long moves: once nothing lies ahead the rest of the way is free.
  const RExtent extent = steps > 10000 ? ObstacleExtent(self, all) : RExtent{};
  for (int n = 0; n < steps; ++n) {
    // Checked on every step because the box moves. For example, with 20000 steps and the test
    // first true at n 150, the instance jumps the remaining 19850 pixels at once.
    if (steps > 10000 && MovingAway(self, extent, dx, dy)) {
      const double rest = steps - n;
      SetInstancePosition(self, self.x + dx * rest, self.y + dy * rest);
      return;
    }
    const double nx = self.x + dx, ny = self.y + dy;
    // The instance stops on the last free place, just short of contact, and may sit at fractional
    // coordinates.
    if (!Free(self, nx, ny, all)) return;
    SetInstancePosition(self, nx, ny);
  }
}

// Pixel steps toward dir while the place is not free; whether it ends free.
bool OutsideMove(CInstance& self, double dir, double maxdist, bool all) {
  const double dx = std::cos(dir * kDegToRad), dy = -std::sin(dir * kDegToRad);
  const int steps = MaxDistance(maxdist);
  // Stops as soon as the place is free or the steps run out.
  for (int n = 0; n < steps && !Free(self, self.x, self.y, all); ++n)
    SetInstancePosition(self, self.x + dx, self.y + dy);
  // False means the steps ran out while still overlapping; an instance that starts free does not
  // move and gets true.
  return Free(self, self.x, self.y, all);
}

void Bounce(CInstance& self, bool precise, bool all) {
  bool needed = false;
  // Overlapping now sends the instance back to its previous position, and that alone counts as a
  // bounce.
  if (!Free(self, self.x, self.y, all)) {
    SetInstancePosition(self, self.xPrevious, self.yPrevious);
    needed = true;
  }
  if (precise) {
    const double s = self.speed;
    // Direction rounded to a multiple of 10. o then scans clockwise and r anticlockwise, up to 35
    // steps of 10 each, for the first direction in which one step of the current speed is free.
    const double m = 10 * N(self.direction / 10);
    auto freeToward = [&](double d) {
      return Free(self, self.x + std::cos(d * kDegToRad) * s, self.y - std::sin(d * kDegToRad) * s, all);
    };
    double o = m, r = m;
    for (int tries = 0; tries < 35; ++tries) {
      o -= 10;
      if (freeToward(o)) break;
      needed = true;
    }
    for (int tries = 0; tries < 35; ++tries) {
      r += 10;
      if (freeToward(r)) break;
      needed = true;
    }
    // The reflection of m about the two free directions. For example, m 0 with o stopping at -90
    // and r at 90 gives -90 + 90 + 180 - 0 = 180. If both first tries were free and the start was
    // free, the direction is kept.
    if (needed) self.SetDirection(o + r + 180 - m);
    return;
  }
  // Tests the horizontal step alone, the vertical step alone, and both together.
  const bool h = Free(self, self.x + self.hspeed, self.y, all);
  const bool v = Free(self, self.x, self.y + self.vspeed, all);
  const bool b = Free(self, self.x + self.hspeed, self.y + self.vspeed, all);
  // Both axes blocked, or a corner where each axis alone is free but the diagonal is not, reverses
  // both; otherwise only the blocked axis reverses.
  if ((!h && !v) || (h && v && !b)) {
    self.SetHspeed(-self.hspeed);
    self.SetVspeed(-self.vspeed);
  } else if (!h) {
    self.SetHspeed(-self.hspeed);
  } else if (!v) {
    self.SetVspeed(-self.vspeed);
  }
}

// ---- movement functions -----------------------------------------------------------------

BUILTIN(FnMoveRandom) {
  // With a shape, the ranges keep the box inside the room. For example, x 100, bboxLeft 90,
  // bboxRight 120 and width 640 give x from 10 to 620.
  CLiveRoom* room = CurrentRoom();
  if (!self || !room) return;
  const double hsnap = ArgReal(args, 0), vsnap = ArgReal(args, 1);
  double xlo = 0, xhi = room->width, ylo = 0, yhi = room->height;
  if (InstanceHasShape(*self)) {
    xlo = N(self->x - self->bboxLeft), xhi = N(self->x + room->width - self->bboxRight);
    ylo = N(self->y - self->bboxTop), yhi = N(self->y + room->height - self->bboxBottom);
  }
  // An instance larger than the room has no place to go.
  if (!(xhi > xlo && yhi > ylo) || xhi - xlo > 2147483647.0 || yhi - ylo > 2147483647.0) return;
  // At most 100 random tries; if none is free, the instance stays where it is.
  for (int tries = 0; tries < 100; ++tries) {
    double x = xlo + RandomInt(int32_t(xhi - xlo));
    double y = ylo + RandomInt(int32_t(yhi - ylo));
    // Snapping floors, so it can pull the place below xlo or ylo before the free test.
    if (hsnap > 0) x = std::floor(x / hsnap) * hsnap;
    if (vsnap > 0) y = std::floor(y / vsnap) * vsnap;
    if (PlaceFree(*self, x, y)) {
      SetInstancePosition(*self, x, y);
      return;
    }
  }
}

BUILTIN(FnPlaceFree) {
  if (self) result.SetReal(PlaceFree(*self, ArgReal(args, 0), ArgReal(args, 1)));
}

BUILTIN(FnPlaceEmpty) {
  if (self) result.SetReal(PlaceEmpty(*self, ArgReal(args, 0), ArgReal(args, 1)));
}

BUILTIN(FnPlaceMeeting) {
  // Resolves self and other to ids first, so those designators refer to the actual instances.
  if (self)
    result.SetReal(FindPlace(*self, ArgReal(args, 0), ArgReal(args, 1),
                             SelfOrOther(ArgInt(args, 2), self, other)) != nullptr);
}

BUILTIN(FnPlaceSnapped) {
  if (!self) return;
  // A snap of zero, below zero or NaN always counts as snapped; otherwise the position must lie
  // within 0.001 of a multiple. For example, 31.9995 with snap 16 is snapped, because it is 0.0005
  // from 32.
  auto snapped = [](double v, double snap) { return !(snap > 0) || std::fabs(v - snap * N(v / snap)) < 0.001; };
  result.SetReal(snapped(self->x, ArgReal(args, 0)) && snapped(self->y, ArgReal(args, 1)));
}

BUILTIN(FnMoveSnap) {
  if (!self) return;
  const double hs = ArgReal(args, 0), vs = ArgReal(args, 1);
  // Rounds to the nearest multiple with halves to even. With hs 16, x 24 (24/16 = 1.5) goes to 32,
  // but x 8 (0.5) goes to 0.
  SetInstancePosition(*self, hs > 0 ? hs * N(self->x / hs) : self->x, vs > 0 ? vs * N(self->y / vs) : self->y);
}

BUILTIN(FnMoveTowardsPoint) {
  if (!self) return;
  // The offsets set first point the motion at the target; the speed is set last so the offsets do
  // not overwrite it.
  self->SetHspeed(ArgReal(args, 0) - self->x);
  self->SetVspeed(ArgReal(args, 1) - self->y);
  self->SetSpeed(ArgReal(args, 2));
}

BUILTIN(FnMoveContact) {
  if (!self) return;
  // The -1 limit means 1000 steps and only solid instances count. An instance that starts blocked
  // is moved outside instead, in the same direction.
  if (PlaceFree(*self, self->x, self->y))
    ContactMove(*self, ArgReal(args, 0), -1, false);
  else
    OutsideMove(*self, ArgReal(args, 0), -1, false);
}

BUILTIN(FnMoveContactSolid) {
  if (self) ContactMove(*self, ArgReal(args, 0), ArgReal(args, 1), false);
}
BUILTIN(FnMoveContactAll) {
  if (self) ContactMove(*self, ArgReal(args, 0), ArgReal(args, 1), true);
}
BUILTIN(FnMoveOutsideSolid) {
  if (self) result.SetReal(OutsideMove(*self, ArgReal(args, 0), ArgReal(args, 1), false));
}
BUILTIN(FnMoveOutsideAll) {
  if (self) result.SetReal(OutsideMove(*self, ArgReal(args, 0), ArgReal(args, 1), true));
}
BUILTIN(FnMoveBounceSolid) {
  if (self) Bounce(*self, ArgBool(args, 0), false);
}
BUILTIN(FnMoveBounceAll) {
  if (self) Bounce(*self, ArgBool(args, 0), true);
}

// At most one wrap per axis per call; the shift is the room size plus both margins. For example,
// width 640, margin 0 and x -5 give 635.
BUILTIN(FnMoveWrap) {
  CLiveRoom* room = CurrentRoom();
  if (!self || !room) return;
  const double margin = ArgReal(args, 2), w = room->width, h = room->height;
  double x = self->x, y = self->y;
  if (ArgBool(args, 0)) {
    if (x < -margin)
      x += w + 2 * margin;
    else if (x > w + margin)
      x -= w + 2 * margin;
  }
  if (ArgBool(args, 1)) {
    if (y < -margin)
      y += h + 2 * margin;
    else if (y > h + margin)
      y -= h + 2 * margin;
  }
  SetInstancePosition(*self, x, y);
}

BUILTIN(FnMotionSet) {
  if (!self) return;
  self->SetDirection(ArgReal(args, 0));
  self->SetSpeed(ArgReal(args, 1));
}

BUILTIN(FnMotionAdd) {
  // AddMotion receives argument 1 first and argument 0 second.
  if (self) self->AddMotion(ArgReal(args, 1), ArgReal(args, 0));
}

// ---- distances ----------------------------------------------------------------------------

// The gap from a value to a range, 0 inside it.
double Gap(double v, double lo, double hi) { return v < lo ? lo - v : v > hi ? v - hi : 0; }

BUILTIN(FnDistanceToPoint) {
  if (!self) return;
  // The distance from the point to the bounding box, 0 inside it. For example, point (10, 0) and a
  // box spanning x 20..30 and y -5..5 give 10.
  const double dx = Gap(ArgReal(args, 0), self->bboxLeft, self->bboxRight);
  const double dy = Gap(ArgReal(args, 1), self->bboxTop, self->bboxBottom);
  result.SetReal(std::sqrt(dx * dx + dy * dy));
}

// The instances an object argument names (self excluded by the callers).
std::vector<CInstance*> Named(int obj, CInstance* other) {
  // Values 0..99999 are object indices, which include instances of descendants through ancestry.
  // Larger values are instance ids, and anything else yields nobody.
  if (obj == kAllDesignator) return RoomAllInstances();
  if (obj == kOtherDesignator) return other ? std::vector<CInstance*>{other} : std::vector<CInstance*>{};
  if (obj >= 0 && obj < 100000) return RoomAncestryInstances(obj);
  if (obj > 99999)
    if (CInstance* inst = FindInstance(obj)) return {inst};
  return {};
}

BUILTIN(FnDistanceToObject) {
  // 1000000 stands when there is no self or no instance qualifies.
  result.SetReal(1000000);
  if (!self) return;
  double best = -1;
  for (CInstance* i : Named(ArgInt(args, 0), other)) {
    if (i == self || i->destroyed || i->deactivated) continue;
    // The gap between the two boxes on each axis, 0 where they overlap.
    const double dx = std::max({0.0, double(i->bboxLeft) - self->bboxRight, double(self->bboxLeft) - i->bboxRight});
    const double dy = std::max({0.0, double(i->bboxTop) - self->bboxBottom, double(self->bboxTop) - i->bboxBottom});
    const double d = std::sqrt(dx * dx + dy * dy);
    if (best < 0 || d < best) best = d;
  }
  if (best >= 0) result.SetReal(best);
}

// ---- shapes against the room --------------------------------------------------------------

BUILTIN(FnCollisionPoint) {
  // Each query reports the found instance's id, or kNoone; the trailing flags pass straight
  // through to the collision helpers.
  SetId(result, FindAtPoint(self, ArgReal(args, 0), ArgReal(args, 1), ArgInt(args, 2), ArgBool(args, 3),
                            ArgBool(args, 4)));
}
BUILTIN(FnCollisionRectangle) {
  SetId(result, FindInRectangle(self, ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3),
                                ArgInt(args, 4), ArgBool(args, 5), ArgBool(args, 6)));
}
BUILTIN(FnCollisionCircle) {
  // A circle is searched as the ellipse inside the square from x-rad to x+rad.
  const double x = ArgReal(args, 0), y = ArgReal(args, 1), rad = ArgReal(args, 2);
  SetId(result, FindInEllipse(self, x - rad, y - rad, x + rad, y + rad, ArgInt(args, 3), ArgBool(args, 4),
                              ArgBool(args, 5)));
}
BUILTIN(FnCollisionEllipse) {
  SetId(result, FindInEllipse(self, ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3),
                              ArgInt(args, 4), ArgBool(args, 5), ArgBool(args, 6)));
}
BUILTIN(FnCollisionLine) {
  SetId(result, FindOnLine(self, ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3),
                           ArgInt(args, 4), ArgBool(args, 5), ArgBool(args, 6)));
}

BUILTIN(FnInstancePosition) {
  SetId(result, FindAtPoint(self, ArgReal(args, 0), ArgReal(args, 1), ArgInt(args, 2), true, false));
}

// Nearest (or furthest) by squared distance of positions; the first found
// wins a tie. The nearest is never at a squared distance of 1e10 or more.
void NearestOrFurthest(const RValue* args, RValue& result, bool nearest) {
  result.SetReal(kNoone);
  const int obj = ArgInt(args, 2);
  // Only all or an object index is accepted; instance ids and other designators return kNoone.
  if (obj != kAllDesignator && !(obj >= 0 && obj < 100000)) return;
  const double x = ArgReal(args, 0), y = ArgReal(args, 1);
  const CInstance* found = nullptr;
  // Starting at 1e10 keeps farther instances from ever being nearest. Starting at -1 lets any
  // instance be furthest, since squared distances are never below 0.
  double best = nearest ? 1e10 : -1;
  for (CInstance* i : obj == kAllDesignator ? RoomAllInstances() : RoomAncestryInstances(obj)) {
    if (i->destroyed || i->deactivated) continue;
    const double d = (i->x - x) * (i->x - x) + (i->y - y) * (i->y - y);
    // Strict comparison keeps the first of equal candidates.
    if (nearest ? d < best : d > best) {
      best = d;
      found = i;
    }
  }
  SetId(result, found);
}

BUILTIN(FnInstanceNearest) { NearestOrFurthest(args, result, true); }
BUILTIN(FnInstanceFurthest) { NearestOrFurthest(args, result, false); }

BUILTIN(FnInstancePlace) {
  // Stays kNoone without self.
  result.SetReal(kNoone);
  if (self) SetId(result, FindPlace(*self, ArgReal(args, 0), ArgReal(args, 1), ArgInt(args, 2)));
}

BUILTIN(FnInstanceSprite) { SetExistingSprite(self, ArgInt(args, 0)); }

BUILTIN(FnPositionEmpty) {
  // Every instance counts here, whatever the object.
  result.SetReal(FindAtPoint(self, ArgReal(args, 0), ArgReal(args, 1), kAllDesignator, true, false) ==
                 nullptr);
}

BUILTIN(FnPositionMeeting) {
  const int obj = SelfOrOther(ArgInt(args, 2), self, other);
  result.SetReal(FindAtPoint(self, ArgReal(args, 0), ArgReal(args, 1), obj, true, false) != nullptr);
}

// Every instance at the point when its turn comes (events of earlier ones
// may move it), in room order.
template <class Act>
void ForEachAtPoint(double x, double y, Act act) {
  // Each instance is tested only when it is reached, so effects of earlier actions are seen.
  for (CInstance* i : RoomAllInstances())
    if (!i->destroyed && !i->deactivated && InstanceAtPoint(*i, x, y, true)) act(i);
}

BUILTIN(FnPositionDestroy) {
  ForEachAtPoint(ArgReal(args, 0), ArgReal(args, 1), [](CInstance* i) { DestroyInstance(i); });
}

BUILTIN(FnPositionChange) {
  const int obj = ArgInt(args, 2);
  // A missing object raises a game error and changes no instance.
  if (!Objects.Exists(obj)) {
    GameError("Asking to change into non-existing object: " + std::to_string(obj));
    return;
  }
  const bool perform = ArgBool(args, 3);
  ForEachAtPoint(ArgReal(args, 0), ArgReal(args, 1), [&](CInstance* i) { ChangeInstance(i, obj, perform); });
}

// ---- regions ------------------------------------------------------------------------------

// The box (or, without a shape, the position) meets the region, edges included.
bool InRegion(const CInstance& i, double left, double top, double width, double height) {
  // Edges count as inside. For example, in a region from 0 to 100 wide, a box whose left edge is
  // exactly 100 meets it.
  const double right = left + width, bottom = top + height;
  if (!InstanceHasShape(i)) return i.x >= left && i.x <= right && i.y >= top && i.y <= bottom;
  return i.bboxLeft <= right && i.bboxRight >= left && i.bboxTop <= bottom && i.bboxBottom >= top;
}

BUILTIN(FnDeactivateRegion) {
  CLiveRoom* room = CurrentRoom();
  if (!room) return;
  const bool inside = ArgBool(args, 4), notme = ArgBool(args, 5);
  // The inside flag chooses instances in the region or outside it; notme spares self.
  for (CInstance* i : RoomAllInstances())
    if (!i->destroyed && !(notme && i == self) &&
        InRegion(*i, ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3)) == inside)
      SetDeactivated(i, true);
  // Called once, after all instances are marked.
  room->UpdateDeactivated();
}

BUILTIN(FnActivateRegion) {
  CLiveRoom* room = CurrentRoom();
  if (!room) return;
  const bool inside = ArgBool(args, 4);
  std::vector<CInstance*> sleeping;
  // Copied first, since reactivating may alter room->deactivated while it is walked.
  for (const auto& p : room->deactivated) sleeping.push_back(p.get());
  for (CInstance* i : sleeping)
    if (InRegion(*i, ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3)) == inside)
      SetDeactivated(i, false);
  room->UpdateDeactivated();
}

// move_bounce is the solid variant.
const BuiltinEntry kInteractionFunctions[] = {
    {"move_random", FnMoveRandom},
    {"place_free", FnPlaceFree},
    {"place_empty", FnPlaceEmpty},
    {"place_meeting", FnPlaceMeeting},
    {"place_snapped", FnPlaceSnapped},
    {"move_snap", FnMoveSnap},
    {"move_towards_point", FnMoveTowardsPoint},
    {"move_contact", FnMoveContact},
    {"move_contact_solid", FnMoveContactSolid},
    {"move_contact_all", FnMoveContactAll},
    {"move_outside_solid", FnMoveOutsideSolid},
    {"move_outside_all", FnMoveOutsideAll},
    {"move_bounce", FnMoveBounceSolid},
    {"move_bounce_solid", FnMoveBounceSolid},
    {"move_bounce_all", FnMoveBounceAll},
    {"move_wrap", FnMoveWrap},
    {"motion_set", FnMotionSet},
    {"motion_add", FnMotionAdd},
    {"distance_to_point", FnDistanceToPoint},
    {"distance_to_object", FnDistanceToObject},
    {"collision_point", FnCollisionPoint},
    {"collision_rectangle", FnCollisionRectangle},
    {"collision_circle", FnCollisionCircle},
    {"collision_ellipse", FnCollisionEllipse},
    {"collision_line", FnCollisionLine},
    {"instance_position", FnInstancePosition},
    {"instance_nearest", FnInstanceNearest},
    {"instance_furthest", FnInstanceFurthest},
    {"instance_place", FnInstancePlace},
    {"instance_sprite", FnInstanceSprite},
    {"position_empty", FnPositionEmpty},
    {"position_meeting", FnPositionMeeting},
    {"position_destroy", FnPositionDestroy},
    {"position_change", FnPositionChange},
    {"instance_deactivate_region", FnDeactivateRegion},
    {"instance_activate_region", FnActivateRegion},
};

}  // namespace

void RegisterInteractionFunctions() {
  RegisterFunctions(kInteractionFunctions, int(std::size(kInteractionFunctions)));
}
