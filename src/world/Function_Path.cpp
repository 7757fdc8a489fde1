// The path functions of game code: resources, path_start/path_end and
// draw_path.
#include <algorithm>
#include <cmath>
#include <memory>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Instance_Class.h"
#include "world/Path_Main.h"
#include "world/Run_Main.h"

namespace {

// A path to read: -1 as the result when it is missing.
const CPath* Reading(const RValue* args, RValue& result) {
  // The result is set to -1 only when the path is missing; callers overwrite it with the value
  // read when the path exists.
  const CPath* p = Paths.Get(ArgInt(args, 0));
  if (!p) result.SetReal(-1);
  return p;
}

// A path to change; the polyline is made again afterwards.
template <class Fn>
void Change(const RValue* args, Fn fn) {
  // A missing path is ignored without an error; PathChanged runs only after fn has altered an
  // existing path.
  const int index = ArgInt(args, 0);
  if (CPath* p = Paths.Get(index)) {
    fn(*p);
    PathChanged(index);
  }
}

// Centre of the control points' bounding rectangle.
void Centre(const CPath& p, double& cx, double& cy) {
  // An empty path has its centre at (0, 0); the transforms below then loop over no points.
  if (p.points.empty()) {
    cx = cy = 0;
    return;
  }
  // Uses the bounding box, not the average: points (0,0), (10,0), (2,4) give a centre of (5, 2).
  auto [minX, maxX] = std::minmax_element(p.points.begin(), p.points.end(),
                                          [](auto& a, auto& b) { return a.x < b.x; });
  auto [minY, maxY] = std::minmax_element(p.points.begin(), p.points.end(),
                                          [](auto& a, auto& b) { return a.y < b.y; });
  cx = (minX->x + maxX->x) / 2;
  cy = (minY->y + maxY->y) / 2;
}

BUILTIN(PathExists) { result.SetReal(Paths.Exists(ArgInt(args, 0)) ? 1 : 0); }
BUILTIN(PathName) { result.SetString(RString(Paths.Name(ArgInt(args, 0)))); }
BUILTIN(PathGetLength) {
  // The length is looked up by index, after Reading has confirmed the path exists.
  if (Reading(args, result)) result.SetReal(PathLength(ArgInt(args, 0)));
}
BUILTIN(PathGetKind) {
  if (const CPath* p = Reading(args, result)) result.SetReal(p->kind);
}
BUILTIN(PathGetClosed) {
  if (const CPath* p = Reading(args, result)) result.SetReal(p->closed ? 1 : 0);
}
BUILTIN(PathGetPrecision) {
  if (const CPath* p = Reading(args, result)) result.SetReal(p->precision);
}
BUILTIN(PathGetNumber) {
  if (const CPath* p = Reading(args, result)) result.SetReal(double(p->points.size()));
}

// A control point; outside the list it reads (0, 0, speed 1).
RPathPoint PointOf(const CPath& p, const RValue* args, int n) {
  // The index is compared as a 64-bit value against the point count; anything outside 0..count-1
  // reads as (0, 0) with speed 1.
  const int64_t i = ArgInt64(args, n);
  if (i < 0 || i >= int64_t(p.points.size())) return RPathPoint{0, 0, 1};
  return p.points[size_t(i)];
}
BUILTIN(PathGetPointX) {
  if (const CPath* p = Reading(args, result)) result.SetReal(PointOf(*p, args, 1).x);
}
BUILTIN(PathGetPointY) {
  if (const CPath* p = Reading(args, result)) result.SetReal(PointOf(*p, args, 1).y);
}
BUILTIN(PathGetPointSpeed) {
  if (const CPath* p = Reading(args, result)) result.SetReal(PointOf(*p, args, 1).speed);
}
BUILTIN(PathGetX) {
  // Samples the path at the position given as the second argument and keeps only one coordinate of
  // the sample.
  if (Reading(args, result)) result.SetReal(SamplePath(ArgInt(args, 0), ArgReal(args, 1)).x);
}
BUILTIN(PathGetY) {
  if (Reading(args, result)) result.SetReal(SamplePath(ArgInt(args, 0), ArgReal(args, 1)).y);
}
BUILTIN(PathGetSpeed) {
  if (Reading(args, result)) result.SetReal(SamplePath(ArgInt(args, 0), ArgReal(args, 1)).speed);
}

BUILTIN(PathSetKind) {
  const int kind = ArgInt(args, 1);
  // Any kind other than 1 is stored as 0.
  Change(args, [&](CPath& p) { p.kind = kind == 1 ? 1 : 0; });
}
BUILTIN(PathSetClosed) {
  Change(args, [&](CPath& p) { p.closed = ArgBool(args, 1); });
}
BUILTIN(PathSetPrecision) {
  // Precision is clamped to 0..8: 12 becomes 8 and -3 becomes 0.
  Change(args, [&](CPath& p) { p.precision = std::clamp(ArgInt(args, 1), 0, 8); });
}

BUILTIN(PathAdd) { result.SetReal(Paths.AddNew(std::make_unique<CPath>())); }
BUILTIN(PathDuplicate) {
  // A missing path gets an error from ArgResource and leaves the result unset; an existing one is
  // copied whole into a new slot.
  const CPath* p = ArgResource(Paths, args, 0, "Trying to duplicate non-existing path.");
  if (p) result.SetReal(Paths.AddNew(std::make_unique<CPath>(*p)));
}
BUILTIN(PathAssign) {
  const int to = ArgInt(args, 0);
  const CPath* from = Paths.Get(ArgInt(args, 1));
  CPath* target = Paths.Get(to);
  // Both paths must exist; assigning a path to itself passes this test.
  if (!from || !target) {
    GameError("Error assigning a path.");
    return;
  }
  *target = *from;
  // Only the target's polyline is made again, since the source is unchanged.
  PathChanged(to);
}
BUILTIN(PathAppend) {
  CPath* target = ArgResource(Paths, args, 0, "Appending to non-existing path.");
  if (!target) return;
  const CPath* from = ArgResource(Paths, args, 1, "Appending a non-existing path.");
  if (!from) return;
  // Copying first keeps the inserted range valid when source and target are the same path:
  // appending a path with 3 points to itself gives 6.
  const std::vector<RPathPoint> added = from->points;  // the same path may be both
  target->points.insert(target->points.end(), added.begin(), added.end());
  PathChanged(ArgInt(args, 0));
}
BUILTIN(PathDelete) {
  if (!ArgResource(Paths, args, 0, "Trying to delete non-existing path.")) return;
  const int index = ArgInt(args, 0);
  Paths.Delete(index);
  // PathChanged is told about the index even though the path there is now deleted.
  PathChanged(index);
}

BUILTIN(PathAddPoint) {
  // The new point goes at the end, in the argument order x, y, speed.
  Change(args, [&](CPath& p) { p.points.push_back({ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3)}); });
}
BUILTIN(PathInsertPoint) {
  Change(args, [&](CPath& p) {
    const int64_t n = ArgInt64(args, 1);
    // n may equal the point count, which appends; any other n outside 0..count changes nothing.
    if (n >= 0 && n <= int64_t(p.points.size()))
      p.points.insert(p.points.begin() + n, {ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4)});
  });
}
BUILTIN(PathChangePoint) {
  Change(args, [&](CPath& p) {
    const int64_t n = ArgInt64(args, 1);
    // Changing or deleting needs an existing point, so here n must be below the count.
    if (n >= 0 && n < int64_t(p.points.size()))
      p.points[size_t(n)] = {ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4)};
  });
}
BUILTIN(PathDeletePoint) {
  Change(args, [&](CPath& p) {
    const int64_t n = ArgInt64(args, 1);
    if (n >= 0 && n < int64_t(p.points.size())) p.points.erase(p.points.begin() + n);
  });
}
BUILTIN(PathClearPoints) {
  Change(args, [](CPath& p) { p.points.clear(); });
}
BUILTIN(PathReverse) {
  Change(args, [](CPath& p) { std::reverse(p.points.begin(), p.points.end()); });
}
BUILTIN(PathMirror) {
  Change(args, [](CPath& p) {
    double cx, cy;
    Centre(p, cx, cy);
    // Mirrors across the vertical line through the box centre: with cx 5, x 2 becomes 8 and the
    // box stays in place.
    for (RPathPoint& q : p.points) q.x = 2 * cx - q.x;
  });
}
BUILTIN(PathFlip) {
  Change(args, [](CPath& p) {
    double cx, cy;
    Centre(p, cx, cy);
    // Flips across the horizontal line through the box centre, the same way as the mirror on x.
    for (RPathPoint& q : p.points) q.y = 2 * cy - q.y;
  });
}
BUILTIN(PathRotate) {
  // Degrees become radians. With 90 degrees, c is 0 and s is 1, so a point 10 right of the centre
  // moves to 10 above it: (cx, cy - 10).
  const double angle = ArgReal(args, 1) * 3.14159265358979323846 / 180.0;
  Change(args, [&](CPath& p) {
    double cx, cy;
    Centre(p, cx, cy);
    const double c = std::cos(angle), s = std::sin(angle);
    for (RPathPoint& q : p.points) {
      const double dx = q.x - cx, dy = q.y - cy;
      q.x = cx + dx * c + dy * s;
      q.y = cy + dy * c - dx * s;
    }
  });
}
BUILTIN(PathScale) {
  Change(args, [&](CPath& p) {
    double cx, cy;
    Centre(p, cx, cy);
    for (RPathPoint& q : p.points) {
      // Each axis scales by its own factor about the centre: factor 2 with cx 5 turns x 8 into 11.
      q.x = cx + (q.x - cx) * ArgReal(args, 1);
      q.y = cy + (q.y - cy) * ArgReal(args, 2);
    }
  });
}
BUILTIN(PathShift) {
  Change(args, [&](CPath& p) {
    for (RPathPoint& q : p.points) {
      // Shifting moves every point by the same offset and ignores the centre.
      q.x += ArgReal(args, 1);
      q.y += ArgReal(args, 2);
    }
  });
}

BUILTIN(PathStart) {
  // Without a self instance path_start does nothing.
  if (self) StartPath(*self, ArgInt(args, 0), ArgReal(args, 1), ArgInt(args, 2), ArgBool(args, 3));
}
BUILTIN(PathEnd) {
  if (self) EndPath(*self);
}
// Drawing needs no instance, so it runs even when self is null.
BUILTIN(DrawPathFn) { DrawPath(ArgInt(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgBool(args, 3)); }

const BuiltinEntry kPathFunctions[] = {
    {"path_exists", PathExists},
    {"path_get_name", PathName},
    {"path_name", PathName},
    {"path_get_length", PathGetLength},
    {"path_get_kind", PathGetKind},
    {"path_get_closed", PathGetClosed},
    {"path_get_precision", PathGetPrecision},
    {"path_get_number", PathGetNumber},
    {"path_get_point_x", PathGetPointX},
    {"path_get_point_y", PathGetPointY},
    {"path_get_point_speed", PathGetPointSpeed},
    {"path_get_x", PathGetX},
    {"path_get_y", PathGetY},
    {"path_get_speed", PathGetSpeed},
    {"path_set_kind", PathSetKind},
    {"path_set_closed", PathSetClosed},
    {"path_set_precision", PathSetPrecision},
    {"path_add", PathAdd},
    {"path_duplicate", PathDuplicate},
    {"path_assign", PathAssign},
    {"path_append", PathAppend},
    {"path_delete", PathDelete},
    {"path_add_point", PathAddPoint},
    {"path_insert_point", PathInsertPoint},
    {"path_change_point", PathChangePoint},
    {"path_delete_point", PathDeletePoint},
    {"path_clear_points", PathClearPoints},
    {"path_reverse", PathReverse},
    {"path_mirror", PathMirror},
    {"path_flip", PathFlip},
    {"path_rotate", PathRotate},
    {"path_scale", PathScale},
    {"path_shift", PathShift},
    {"path_start", PathStart},
    {"path_end", PathEnd},
    {"draw_path", DrawPathFn},
};

}  // namespace

void RegisterPathFunctions() {
  RegisterFunctions(kPathFunctions, sizeof kPathFunctions / sizeof kPathFunctions[0]);
}
