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

using Args = RValue*;
#define HANDLER(name) void name(CInstance* self, CInstance*, int, Args a, RValue& r)

int Index(const RValue& v) { return RoundToInt32(v.real); }

// A path to read: -1 as the result when it is missing.
const CPath* Reading(Args a, RValue& r) {
  const CPath* p = Paths.Get(Index(a[0]));
  if (!p) r.SetReal(-1);
  return p;
}

// A path to change; the polyline is made again afterwards.
template <class Fn>
void Change(Args a, Fn fn) {
  const int index = Index(a[0]);
  if (CPath* p = Paths.Get(index)) {
    fn(*p);
    PathChanged(index);
  }
}

// Centre of the control points' bounding rectangle.
void Centre(const CPath& p, double& cx, double& cy) {
  if (p.points.empty()) {
    cx = cy = 0;
    return;
  }
  auto [minX, maxX] = std::minmax_element(p.points.begin(), p.points.end(),
                                          [](auto& a, auto& b) { return a.x < b.x; });
  auto [minY, maxY] = std::minmax_element(p.points.begin(), p.points.end(),
                                          [](auto& a, auto& b) { return a.y < b.y; });
  cx = (minX->x + maxX->x) / 2;
  cy = (minY->y + maxY->y) / 2;
}

HANDLER(PathExists) { r.SetReal(Paths.Exists(Index(a[0])) ? 1 : 0); }
HANDLER(PathName) { r.SetString(RString(Paths.Name(Index(a[0])))); }
HANDLER(PathGetLength) {
  if (Reading(a, r)) r.SetReal(PathLength(Index(a[0])));
}
HANDLER(PathGetKind) {
  if (const CPath* p = Reading(a, r)) r.SetReal(p->kind);
}
HANDLER(PathGetClosed) {
  if (const CPath* p = Reading(a, r)) r.SetReal(p->closed ? 1 : 0);
}
HANDLER(PathGetPrecision) {
  if (const CPath* p = Reading(a, r)) r.SetReal(p->precision);
}
HANDLER(PathGetNumber) {
  if (const CPath* p = Reading(a, r)) r.SetReal(double(p->points.size()));
}

// A control point; outside the list it reads (0, 0, speed 1).
RPathPoint PointOf(const CPath& p, const RValue& n) {
  const int64_t i = RoundToInt64(n.real);
  if (i < 0 || i >= int64_t(p.points.size())) return RPathPoint{0, 0, 1};
  return p.points[size_t(i)];
}
HANDLER(PathGetPointX) {
  if (const CPath* p = Reading(a, r)) r.SetReal(PointOf(*p, a[1]).x);
}
HANDLER(PathGetPointY) {
  if (const CPath* p = Reading(a, r)) r.SetReal(PointOf(*p, a[1]).y);
}
HANDLER(PathGetPointSpeed) {
  if (const CPath* p = Reading(a, r)) r.SetReal(PointOf(*p, a[1]).speed);
}
HANDLER(PathGetX) {
  if (Reading(a, r)) r.SetReal(SamplePath(Index(a[0]), a[1].real).x);
}
HANDLER(PathGetY) {
  if (Reading(a, r)) r.SetReal(SamplePath(Index(a[0]), a[1].real).y);
}
HANDLER(PathGetSpeed) {
  if (Reading(a, r)) r.SetReal(SamplePath(Index(a[0]), a[1].real).speed);
}

HANDLER(PathSetKind) {
  const int kind = Index(a[1]);
  Change(a, [&](CPath& p) { p.kind = kind == 1 ? 1 : 0; });
}
HANDLER(PathSetClosed) {
  Change(a, [&](CPath& p) { p.closed = IsTrue(a[1].real); });
}
HANDLER(PathSetPrecision) {
  Change(a, [&](CPath& p) { p.precision = std::clamp(Index(a[1]), 0, 8); });
}

HANDLER(PathAdd) { r.SetReal(Paths.AddNew(std::make_unique<CPath>())); }
HANDLER(PathDuplicate) {
  const CPath* p = Paths.Get(Index(a[0]));
  if (!p) {
    GameError("Trying to duplicate non-existing path.");
    return;
  }
  r.SetReal(Paths.AddNew(std::make_unique<CPath>(*p)));
}
HANDLER(PathAssign) {
  const int to = Index(a[0]);
  const CPath* from = Paths.Get(Index(a[1]));
  CPath* target = Paths.Get(to);
  if (!from || !target) {
    GameError("Error assigning a path.");
    return;
  }
  *target = *from;
  PathChanged(to);
}
HANDLER(PathAppend) {
  CPath* target = Paths.Get(Index(a[0]));
  const CPath* from = Paths.Get(Index(a[1]));
  if (!target) {
    GameError("Appending to non-existing path.");
    return;
  }
  if (!from) {
    GameError("Appending a non-existing path.");
    return;
  }
  const std::vector<RPathPoint> added = from->points;  // the same path may be both
  target->points.insert(target->points.end(), added.begin(), added.end());
  PathChanged(Index(a[0]));
}
HANDLER(PathDelete) {
  const int index = Index(a[0]);
  if (!Paths.Exists(index)) {
    GameError("Trying to delete non-existing path.");
    return;
  }
  Paths.Delete(index);
  PathChanged(index);
}

HANDLER(PathAddPoint) {
  Change(a, [&](CPath& p) { p.points.push_back({a[1].real, a[2].real, a[3].real}); });
}
HANDLER(PathInsertPoint) {
  Change(a, [&](CPath& p) {
    const int64_t n = RoundToInt64(a[1].real);
    if (n >= 0 && n <= int64_t(p.points.size()))
      p.points.insert(p.points.begin() + n, {a[2].real, a[3].real, a[4].real});
  });
}
HANDLER(PathChangePoint) {
  Change(a, [&](CPath& p) {
    const int64_t n = RoundToInt64(a[1].real);
    if (n >= 0 && n < int64_t(p.points.size())) p.points[size_t(n)] = {a[2].real, a[3].real, a[4].real};
  });
}
HANDLER(PathDeletePoint) {
  Change(a, [&](CPath& p) {
    const int64_t n = RoundToInt64(a[1].real);
    if (n >= 0 && n < int64_t(p.points.size())) p.points.erase(p.points.begin() + n);
  });
}
HANDLER(PathClearPoints) {
  Change(a, [](CPath& p) { p.points.clear(); });
}
HANDLER(PathReverse) {
  Change(a, [](CPath& p) { std::reverse(p.points.begin(), p.points.end()); });
}
HANDLER(PathMirror) {
  Change(a, [](CPath& p) {
    double cx, cy;
    Centre(p, cx, cy);
    for (RPathPoint& q : p.points) q.x = 2 * cx - q.x;
  });
}
HANDLER(PathFlip) {
  Change(a, [](CPath& p) {
    double cx, cy;
    Centre(p, cx, cy);
    for (RPathPoint& q : p.points) q.y = 2 * cy - q.y;
  });
}
HANDLER(PathRotate) {
  const double angle = a[1].real * 3.14159265358979323846 / 180.0;
  Change(a, [&](CPath& p) {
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
HANDLER(PathScale) {
  Change(a, [&](CPath& p) {
    double cx, cy;
    Centre(p, cx, cy);
    for (RPathPoint& q : p.points) {
      q.x = cx + (q.x - cx) * a[1].real;
      q.y = cy + (q.y - cy) * a[2].real;
    }
  });
}
HANDLER(PathShift) {
  Change(a, [&](CPath& p) {
    for (RPathPoint& q : p.points) {
      q.x += a[1].real;
      q.y += a[2].real;
    }
  });
}

HANDLER(PathStart) {
  if (self) StartPath(*self, Index(a[0]), a[1].real, Index(a[2]), IsTrue(a[3].real));
}
HANDLER(PathEnd) {
  if (self) EndPath(*self);
}
HANDLER(DrawPathFn) { DrawPath(Index(a[0]), a[1].real, a[2].real, IsTrue(a[3].real)); }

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
