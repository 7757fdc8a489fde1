#include "world/Function_Interaction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Function_Math.h"
#include "code/Variable_Main.h"
#include "graphics/Sprite_Class.h"
#include "world/Collision_Main.h"
#include "code/Instance_Class.h"
#include "world/Instance_Main.h"
#include "world/Instance_Mask.h"
#include "world/Object_Class.h"
#include "world/Room_Main.h"

namespace {

constexpr int kNoone = -4;
constexpr double kDegToRad = M_PI / 180.0;

int Int(const RValue& v) { return RoundToInt32(v.real); }
double N(double v) { return std::nearbyint(v); }  // halves to even

void SetId(RValue& r, const CInstance* inst) { r.SetReal(inst ? inst->id : kNoone); }

// self and other become their ids where a function honours them.
int SelfOrOther(int obj, const CInstance* self, const CInstance* other) {
  if (obj == kSelfDesignator) return self ? self->id : kNoone;
  if (obj == kOtherDesignator) return other ? other->id : kNoone;
  return obj;
}

// ---- free places ------------------------------------------------------------------------

bool Free(CInstance& self, double x, double y, bool all) {
  return all ? PlaceEmpty(self, x, y) : PlaceFree(self, x, y);
}

// The extent of everything the instance could meet: beyond it, moving on
// can never hit anything (used to end very long contact moves early).
struct RExtent {
  bool any = false;
  int64_t left = 0, top = 0, right = 0, bottom = 0;
};

RExtent ObstacleExtent(const CInstance& self, bool all) {
  RExtent e;
  CLiveRoom* room = CurrentRoom();
  if (!room) return e;
  for (const auto& p : room->instances) {
    const CInstance& i = *p;
    if (&i == &self || i.destroyed || (!all && !i.solid) || !InstanceHasShape(i)) continue;
    if (!e.any) {
      e = {true, i.bboxLeft, i.bboxTop, i.bboxRight, i.bboxBottom};
      continue;
    }
    e.left = std::min<int64_t>(e.left, i.bboxLeft), e.top = std::min<int64_t>(e.top, i.bboxTop);
    e.right = std::max<int64_t>(e.right, i.bboxRight), e.bottom = std::max<int64_t>(e.bottom, i.bboxBottom);
  }
  return e;
}

bool MovingAway(const CInstance& i, const RExtent& e, double dx, double dy) {
  if (!e.any) return true;
  return (i.bboxLeft > e.right && dx >= 0) || (i.bboxRight < e.left && dx <= 0) ||
         (i.bboxTop > e.bottom && dy >= 0) || (i.bboxBottom < e.top && dy <= 0);
}

int MaxDistance(double v) {
  if (!(v > 0)) return 1000;
  return v >= 2147483647.0 ? 2147483647 : RoundToInt32(v);
}

// Pixel steps toward dir until the next would not be free.
void ContactMove(CInstance& self, double dir, double maxdist, bool all) {
  if (!Free(self, self.x, self.y, all)) return;
  const double dx = std::cos(dir * kDegToRad), dy = -std::sin(dir * kDegToRad);
  const int steps = MaxDistance(maxdist);
  // Long moves: once nothing lies ahead the rest of the way is free.
  const RExtent extent = steps > 10000 ? ObstacleExtent(self, all) : RExtent{};
  for (int n = 0; n < steps; ++n) {
    if (steps > 10000 && MovingAway(self, extent, dx, dy)) {
      const double rest = steps - n;
      self.SetPosition(self.x + dx * rest, self.y + dy * rest);
      return;
    }
    const double nx = self.x + dx, ny = self.y + dy;
    if (!Free(self, nx, ny, all)) return;
    self.SetPosition(nx, ny);
  }
}

// Pixel steps toward dir while the place is not free; whether it ends free.
bool OutsideMove(CInstance& self, double dir, double maxdist, bool all) {
  const double dx = std::cos(dir * kDegToRad), dy = -std::sin(dir * kDegToRad);
  const int steps = MaxDistance(maxdist);
  for (int n = 0; n < steps && !Free(self, self.x, self.y, all); ++n)
    self.SetPosition(self.x + dx, self.y + dy);
  return Free(self, self.x, self.y, all);
}

void Bounce(CInstance& self, bool precise, bool all) {
  bool needed = false;
  if (!Free(self, self.x, self.y, all)) {
    self.SetPosition(self.xPrevious, self.yPrevious);
    needed = true;
  }
  if (precise) {
    const double s = self.speed;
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
    if (needed) self.SetDirection(o + r + 180 - m);
    return;
  }
  const bool h = Free(self, self.x + self.hspeed, self.y, all);
  const bool v = Free(self, self.x, self.y + self.vspeed, all);
  const bool b = Free(self, self.x + self.hspeed, self.y + self.vspeed, all);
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

void FnMoveRandom(CInstance* self, CInstance*, int, RValue* a, RValue&) {
  CLiveRoom* room = CurrentRoom();
  if (!self || !room) return;
  const double hsnap = a[0].real, vsnap = a[1].real;
  double xlo = 0, xhi = room->width, ylo = 0, yhi = room->height;
  if (InstanceHasShape(*self)) {
    xlo = N(self->x - self->bboxLeft), xhi = N(self->x + room->width - self->bboxRight);
    ylo = N(self->y - self->bboxTop), yhi = N(self->y + room->height - self->bboxBottom);
  }
  // An instance larger than the room has no place to go.
  if (!(xhi > xlo && yhi > ylo) || xhi - xlo > 2147483647.0 || yhi - ylo > 2147483647.0) return;
  for (int tries = 0; tries < 100; ++tries) {
    double x = xlo + RandomInt(int32_t(xhi - xlo));
    double y = ylo + RandomInt(int32_t(yhi - ylo));
    if (hsnap > 0) x = std::floor(x / hsnap) * hsnap;
    if (vsnap > 0) y = std::floor(y / vsnap) * vsnap;
    if (PlaceFree(*self, x, y)) {
      self->SetPosition(x, y);
      return;
    }
  }
}

void FnPlaceFree(CInstance* self, CInstance*, int, RValue* a, RValue& r) {
  if (self) r.SetReal(PlaceFree(*self, a[0].real, a[1].real));
}

void FnPlaceEmpty(CInstance* self, CInstance*, int, RValue* a, RValue& r) {
  if (self) r.SetReal(PlaceEmpty(*self, a[0].real, a[1].real));
}

void FnPlaceMeeting(CInstance* self, CInstance* other, int, RValue* a, RValue& r) {
  if (self) r.SetReal(FindPlace(*self, a[0].real, a[1].real, SelfOrOther(Int(a[2]), self, other)) != nullptr);
}

void FnPlaceSnapped(CInstance* self, CInstance*, int, RValue* a, RValue& r) {
  if (!self) return;
  auto snapped = [](double v, double snap) { return !(snap > 0) || std::fabs(v - snap * N(v / snap)) < 0.001; };
  r.SetReal(snapped(self->x, a[0].real) && snapped(self->y, a[1].real));
}

void FnMoveSnap(CInstance* self, CInstance*, int, RValue* a, RValue&) {
  if (!self) return;
  const double hs = a[0].real, vs = a[1].real;
  self->SetPosition(hs > 0 ? hs * N(self->x / hs) : self->x, vs > 0 ? vs * N(self->y / vs) : self->y);
}

void FnMoveTowardsPoint(CInstance* self, CInstance*, int, RValue* a, RValue&) {
  if (!self) return;
  self->SetHspeed(a[0].real - self->x);
  self->SetVspeed(a[1].real - self->y);
  self->SetSpeed(a[2].real);
}

void FnMoveContact(CInstance* self, CInstance*, int, RValue* a, RValue&) {
  if (!self) return;
  if (PlaceFree(*self, self->x, self->y))
    ContactMove(*self, a[0].real, -1, false);
  else
    OutsideMove(*self, a[0].real, -1, false);
}

void FnMoveContactSolid(CInstance* self, CInstance*, int, RValue* a, RValue&) {
  if (self) ContactMove(*self, a[0].real, a[1].real, false);
}
void FnMoveContactAll(CInstance* self, CInstance*, int, RValue* a, RValue&) {
  if (self) ContactMove(*self, a[0].real, a[1].real, true);
}
void FnMoveOutsideSolid(CInstance* self, CInstance*, int, RValue* a, RValue& r) {
  if (self) r.SetReal(OutsideMove(*self, a[0].real, a[1].real, false));
}
void FnMoveOutsideAll(CInstance* self, CInstance*, int, RValue* a, RValue& r) {
  if (self) r.SetReal(OutsideMove(*self, a[0].real, a[1].real, true));
}
void FnMoveBounceSolid(CInstance* self, CInstance*, int, RValue* a, RValue&) {
  if (self) Bounce(*self, IsTrue(a[0]), false);
}
void FnMoveBounceAll(CInstance* self, CInstance*, int, RValue* a, RValue&) {
  if (self) Bounce(*self, IsTrue(a[0]), true);
}

void FnMoveWrap(CInstance* self, CInstance*, int, RValue* a, RValue&) {
  CLiveRoom* room = CurrentRoom();
  if (!self || !room) return;
  const double margin = a[2].real, w = room->width, h = room->height;
  double x = self->x, y = self->y;
  if (IsTrue(a[0])) {
    if (x < -margin)
      x += w + 2 * margin;
    else if (x > w + margin)
      x -= w + 2 * margin;
  }
  if (IsTrue(a[1])) {
    if (y < -margin)
      y += h + 2 * margin;
    else if (y > h + margin)
      y -= h + 2 * margin;
  }
  self->SetPosition(x, y);
}

void FnMotionSet(CInstance* self, CInstance*, int, RValue* a, RValue&) {
  if (!self) return;
  self->SetDirection(a[0].real);
  self->SetSpeed(a[1].real);
}

void FnMotionAdd(CInstance* self, CInstance*, int, RValue* a, RValue&) {
  if (self) self->AddMotion(a[1].real, a[0].real);
}

// ---- distances ----------------------------------------------------------------------------

// The gap from a value to a range, 0 inside it.
double Gap(double v, double lo, double hi) { return v < lo ? lo - v : v > hi ? v - hi : 0; }

void FnDistanceToPoint(CInstance* self, CInstance*, int, RValue* a, RValue& r) {
  if (!self) return;
  const double dx = Gap(a[0].real, self->bboxLeft, self->bboxRight);
  const double dy = Gap(a[1].real, self->bboxTop, self->bboxBottom);
  r.SetReal(std::sqrt(dx * dx + dy * dy));
}

// The instances an object argument names (self excluded by the callers).
std::vector<CInstance*> Named(int obj, CInstance* other) {
  if (obj == kAllDesignator) return RoomAllInstances();
  if (obj == kOtherDesignator) return other ? std::vector<CInstance*>{other} : std::vector<CInstance*>{};
  if (obj >= 0 && obj < 100000) return RoomAncestryInstances(obj);
  if (obj > 99999)
    if (CInstance* inst = FindInstance(obj)) return {inst};
  return {};
}

void FnDistanceToObject(CInstance* self, CInstance* other, int, RValue* a, RValue& r) {
  r.SetReal(1000000);
  if (!self) return;
  double best = -1;
  for (CInstance* i : Named(Int(a[0]), other)) {
    if (i == self || i->destroyed || i->deactivated) continue;
    const double dx = std::max({0.0, double(i->bboxLeft) - self->bboxRight, double(self->bboxLeft) - i->bboxRight});
    const double dy = std::max({0.0, double(i->bboxTop) - self->bboxBottom, double(self->bboxTop) - i->bboxBottom});
    const double d = std::sqrt(dx * dx + dy * dy);
    if (best < 0 || d < best) best = d;
  }
  if (best >= 0) r.SetReal(best);
}

// ---- shapes against the room --------------------------------------------------------------

void FnCollisionPoint(CInstance* self, CInstance*, int, RValue* a, RValue& r) {
  SetId(r, FindAtPoint(self, a[0].real, a[1].real, Int(a[2]), IsTrue(a[3]), IsTrue(a[4])));
}
void FnCollisionRectangle(CInstance* self, CInstance*, int, RValue* a, RValue& r) {
  SetId(r, FindInRectangle(self, a[0].real, a[1].real, a[2].real, a[3].real, Int(a[4]), IsTrue(a[5]), IsTrue(a[6])));
}
void FnCollisionCircle(CInstance* self, CInstance*, int, RValue* a, RValue& r) {
  const double x = a[0].real, y = a[1].real, rad = a[2].real;
  SetId(r, FindInEllipse(self, x - rad, y - rad, x + rad, y + rad, Int(a[3]), IsTrue(a[4]), IsTrue(a[5])));
}
void FnCollisionEllipse(CInstance* self, CInstance*, int, RValue* a, RValue& r) {
  SetId(r, FindInEllipse(self, a[0].real, a[1].real, a[2].real, a[3].real, Int(a[4]), IsTrue(a[5]), IsTrue(a[6])));
}
void FnCollisionLine(CInstance* self, CInstance*, int, RValue* a, RValue& r) {
  SetId(r, FindOnLine(self, a[0].real, a[1].real, a[2].real, a[3].real, Int(a[4]), IsTrue(a[5]), IsTrue(a[6])));
}

void FnInstancePosition(CInstance* self, CInstance*, int, RValue* a, RValue& r) {
  SetId(r, FindAtPoint(self, a[0].real, a[1].real, Int(a[2]), true, false));
}

// Nearest (or furthest) by squared distance of positions; the first found
// wins a tie. The nearest is never at a squared distance of 1e10 or more.
void NearestOrFurthest(RValue* a, RValue& r, bool nearest) {
  r.SetReal(kNoone);
  const int obj = Int(a[2]);
  if (obj != kAllDesignator && !(obj >= 0 && obj < 100000)) return;
  const double x = a[0].real, y = a[1].real;
  const CInstance* found = nullptr;
  double best = nearest ? 1e10 : -1;
  for (CInstance* i : obj == kAllDesignator ? RoomAllInstances() : RoomAncestryInstances(obj)) {
    if (i->destroyed || i->deactivated) continue;
    const double d = (i->x - x) * (i->x - x) + (i->y - y) * (i->y - y);
    if (nearest ? d < best : d > best) {
      best = d;
      found = i;
    }
  }
  SetId(r, found);
}

void FnInstanceNearest(CInstance*, CInstance*, int, RValue* a, RValue& r) { NearestOrFurthest(a, r, true); }
void FnInstanceFurthest(CInstance*, CInstance*, int, RValue* a, RValue& r) { NearestOrFurthest(a, r, false); }

void FnInstancePlace(CInstance* self, CInstance*, int, RValue* a, RValue& r) {
  r.SetReal(kNoone);
  if (self) SetId(r, FindPlace(*self, a[0].real, a[1].real, Int(a[2])));
}

void FnInstanceSprite(CInstance* self, CInstance*, int, RValue* a, RValue&) {
  const int s = Int(a[0]);
  if (!Sprites.Exists(s)) {
    GameError("Setting instance to non-existing sprite: " + std::to_string(s));
    return;
  }
  if (self) self->SetSprite(s);
}

void FnPositionEmpty(CInstance* self, CInstance*, int, RValue* a, RValue& r) {
  r.SetReal(FindAtPoint(self, a[0].real, a[1].real, kAllDesignator, true, false) == nullptr);
}

void FnPositionMeeting(CInstance* self, CInstance* other, int, RValue* a, RValue& r) {
  const int obj = SelfOrOther(Int(a[2]), self, other);
  r.SetReal(FindAtPoint(self, a[0].real, a[1].real, obj, true, false) != nullptr);
}

// Every instance at the point when its turn comes (events of earlier ones
// may move it), in room order.
template <class Act>
void ForEachAtPoint(double x, double y, Act act) {
  for (CInstance* i : RoomAllInstances())
    if (!i->destroyed && !i->deactivated && InstanceAtPoint(*i, x, y, true)) act(i);
}

void FnPositionDestroy(CInstance*, CInstance*, int, RValue* a, RValue&) {
  ForEachAtPoint(a[0].real, a[1].real, [](CInstance* i) { DestroyInstance(i); });
}

void FnPositionChange(CInstance*, CInstance*, int, RValue* a, RValue&) {
  const int obj = Int(a[2]);
  if (!Objects.Exists(obj)) {
    GameError("Asking to change into non-existing object: " + std::to_string(obj));
    return;
  }
  const bool perform = IsTrue(a[3]);
  ForEachAtPoint(a[0].real, a[1].real, [&](CInstance* i) { ChangeInstance(i, obj, perform); });
}

// ---- regions ------------------------------------------------------------------------------

// The box (or, without a shape, the position) meets the region, edges included.
bool InRegion(const CInstance& i, double left, double top, double width, double height) {
  const double right = left + width, bottom = top + height;
  if (!InstanceHasShape(i)) return i.x >= left && i.x <= right && i.y >= top && i.y <= bottom;
  return i.bboxLeft <= right && i.bboxRight >= left && i.bboxTop <= bottom && i.bboxBottom >= top;
}

void FnDeactivateRegion(CInstance* self, CInstance*, int, RValue* a, RValue&) {
  CLiveRoom* room = CurrentRoom();
  if (!room) return;
  const bool inside = IsTrue(a[4]), notme = IsTrue(a[5]);
  for (CInstance* i : RoomAllInstances())
    if (!i->destroyed && !(notme && i == self) && InRegion(*i, a[0].real, a[1].real, a[2].real, a[3].real) == inside)
      SetDeactivated(i, true);
  room->UpdateDeactivated();
}

void FnActivateRegion(CInstance*, CInstance*, int, RValue* a, RValue&) {
  CLiveRoom* room = CurrentRoom();
  if (!room) return;
  const bool inside = IsTrue(a[4]);
  std::vector<CInstance*> sleeping;
  for (const auto& p : room->deactivated) sleeping.push_back(p.get());
  for (CInstance* i : sleeping)
    if (InRegion(*i, a[0].real, a[1].real, a[2].real, a[3].real) == inside) SetDeactivated(i, false);
  room->UpdateDeactivated();
}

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
