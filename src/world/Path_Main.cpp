/*
 * Turns a path's points into a polyline cached on the path, samples positions along it by fraction
 * of length, and drives instances and drawing from those samples. PathPolyline builds the cache on
 * first request and PathChanged drops it, so samplers see the current points once a change is
 * reported. StartPath records the start offset that AdvancePath adds to each rotated, scaled
 * sample. AdvancePath applies the end action before it places the instance.
 */
#include "world/Path_Main.h"
#include "world/Instance_Setters.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "image/Image_Color.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/render/Graphics_Draw.h"
#include "code/Instance_Class.h"
#include "world/Run_Main.h"

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

void Emit(RComputedPath& c, double x, double y, double speed) {
  c.x.push_back(x);
  c.y.push_back(y);
  c.speed.push_back(speed);
}

// Emits only the interior points of the quadratic curve from s to e pulled towards ctl; m is its
// point at t = 0.5. Each half is split again only while depth remains and ctl lies more than 4
// units from that half's end point (squared distance above 16), so short or flat corners stay
// coarse. With depth 0 nothing is emitted.
void Subdivide(RComputedPath& c, int depth, const RPathPoint& s, const RPathPoint& ctl,
               const RPathPoint& e) {
  if (depth <= 0) return;
  auto mid = [](const RPathPoint& a, const RPathPoint& b) {
    return RPathPoint{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
  };
  const RPathPoint m{(s.x + 2 * ctl.x + e.x) / 4, (s.y + 2 * ctl.y + e.y) / 4,
                     (s.speed + 2 * ctl.speed + e.speed) / 4};
  auto far = [](const RPathPoint& a, const RPathPoint& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) > 16;
  };
  if (far(ctl, s)) Subdivide(c, depth - 1, s, mid(s, ctl), m);
  Emit(c, m.x, m.y, m.speed);
  if (far(ctl, e)) Subdivide(c, depth - 1, m, mid(ctl, e), e);
}

// The straight kind copies the points and, when closed, repeats the first. The smooth kind rounds
// each corner b with a curve between the midpoints of its two edges, so the curve avoids the
// corner points themselves. An open path keeps its first and last points and rounds only its n - 2
// inner corners. For example, open (0,0),(100,0),(100,100) gives (0,0), then the corner curve
// through (87.5,12.5), then (100,100).
RComputedPath Compute(const CPath& p) {
  RComputedPath c;
  const std::vector<RPathPoint>& pts = p.points;
  const int n = int(pts.size());
  if (p.kind != 1) {
    for (const RPathPoint& q : pts) Emit(c, q.x, q.y, q.speed);
    if (p.closed && n > 0) Emit(c, pts[0].x, pts[0].y, pts[0].speed);
  } else if (n > 0) {
    if (!p.closed) Emit(c, pts[0].x, pts[0].y, pts[0].speed);
    // An open path with one or two points has no inner corner, so it becomes just its end points.
    const int corners = p.closed ? n : n - 2;
    const int depth = std::clamp(p.precision, 0, 8);
    for (int k = 0; k < corners; ++k) {
      const RPathPoint& a = pts[size_t(k % n)];
      const RPathPoint& b = pts[size_t((k + 1) % n)];
      const RPathPoint& d = pts[size_t((k + 2) % n)];
      const RPathPoint s{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
      const RPathPoint e{(b.x + d.x) / 2, (b.y + d.y) / 2, (b.speed + d.speed) / 2};
      Subdivide(c, depth, s, b, e);
    }
    if (p.closed && !c.x.empty())
      Emit(c, c.x[0], c.y[0], c.speed[0]);
    else if (!p.closed)
      Emit(c, pts[size_t(n - 1)].x, pts[size_t(n - 1)].y, pts[size_t(n - 1)].speed);
  }
  // distance[i] is the length along the polyline up to point i. For example, closed straight
  // (0,0),(30,40) gives 0, 50, 100 and a length of 100.
  c.distance.assign(c.x.size(), 0.0);
  for (size_t i = 1; i < c.x.size(); ++i)
    c.distance[i] = c.distance[i - 1] + std::hypot(c.x[i] - c.x[i - 1], c.y[i] - c.y[i - 1]);
  // The guard keeps back() off an empty polyline.
  c.length = c.x.size() >= 2 ? c.distance.back() : 0;
  return c;
}

}  // namespace

// A missing path yields the shared empty polyline. Otherwise the cache is built on the first call
// and kept until PathChanged drops it.
const RComputedPath& PathPolyline(int path) {
  static const RComputedPath kEmpty;
  const CPath* p = Paths.Get(path);
  if (!p) return kEmpty;
  if (!p->polyline) p->polyline = std::make_shared<const RComputedPath>(Compute(*p));
  return *p->polyline;
}

void PathChanged(int path) {
  if (const CPath* p = Paths.Get(path)) p->polyline.reset();
}

double PathLength(int path) { return PathPolyline(path).length; }

RPathSample SamplePath(int path, double position) {
  const RComputedPath& c = PathPolyline(path);
  const size_t n = c.x.size();
  if (n == 0) return {};
  if (n == 1 || c.length == 0) return {c.x[0], c.y[0], c.speed[0]};
  // NaN counts as the start and other positions are clamped to 0..1, so a sample never leaves the
  // path.
  const double p = std::isnan(position) ? 0 : std::clamp(position, 0.0, 1.0);
  if (p == 0) return {c.x[0], c.y[0], c.speed[0]};
  if (p == 1) return {c.x[n - 1], c.y[n - 1], c.speed[n - 1]};
  const double d = p * c.length;
  // Scans for the segment holding distance d, stopping at the last segment so that i + 1 stays
  // valid. For example, distances 0, 50, 100 and position 0.7 give d = 70, i = 1 and t = 0.4, so
  // (30,40)→(0,0) yields (18,24).
  size_t i = 0;
  while (i + 2 < n && !(c.distance[i + 1] > d)) ++i;
  const double span = c.distance[i + 1] - c.distance[i];
  // Repeated points make zero-length segments; returning point i avoids dividing by zero.
  if (span == 0) return {c.x[i], c.y[i], c.speed[i]};
  const double t = (d - c.distance[i]) / span;
  return {c.x[i] + (c.x[i + 1] - c.x[i]) * t, c.y[i] + (c.y[i + 1] - c.y[i]) * t,
          c.speed[i] + (c.speed[i + 1] - c.speed[i]) * t};
}

// pathIndex is set before the check, so a missing path or one without positive length leaves no
// path and the other path fields untouched. A negative speed starts at the end. pathXStart and
// pathYStart take the position after any absolute placement, and AdvancePath lays each sample's
// offset from the path's first point onto them.
void StartPath(CInstance& inst, int path, double speed, int endAction, bool absolute) {
  inst.pathIndex = path;
  if (!Paths.Exists(path) || !(PathLength(path) > 0)) {
    inst.pathIndex = -1;
    return;
  }
  inst.pathSpeed = speed;
  inst.pathPosition = inst.pathPositionPrevious = speed < 0 ? 1 : 0;
  inst.pathScale = 1;
  inst.pathOrientation = 0;
  inst.pathEndAction = endAction;
  if (absolute) {
    const RPathSample s = SamplePath(path, inst.pathPosition);
    SetInstancePosition(inst, s.x, s.y);
  }
  inst.pathXStart = inst.x;
  inst.pathYStart = inst.y;
}

void EndPath(CInstance& inst) { inst.pathIndex = -1; }

// Returns false without moving the instance when there is no usable path or the speed is 0.
bool AdvancePath(CInstance& inst) {
  const int path = inst.pathIndex;
  if (path < 0 || !Paths.Exists(path) || inst.pathSpeed == 0) return false;
  const double length = PathLength(path);
  if (!(length > 0)) return false;
  const double scale = inst.pathScale;
  const RPathSample here = SamplePath(path, inst.pathPosition);
  // Each step adds a fraction of the length, scaled by the local point speed percentage and
  // divided by pathScale. For example, speed 4 at a point of speed 100, scale 1 and length 200
  // adds 0.02.
  inst.pathPosition += inst.pathSpeed * (here.speed / (scale * 100)) / length;
  const double o = inst.pathOrientation * kDegToRad;
  bool ended = false;
  const double e = inst.pathPosition;
  // At either end: 1 wraps the overshoot (1.02 becomes 0.02); 2 shifts the start by one lap's
  // rotated, scaled displacement; 3 reflects the position (1.02 becomes 0.98) and flips the
  // speed's sign; any other value sets position 1 and clears the path after this last placement.
  if (e >= 1 || e <= 0) {
    ended = true;
    switch (inst.pathEndAction) {
      case 1:
        inst.pathPosition += e >= 0 ? -1 : 1;
        break;
      case 2: {
        const RPathSample a = SamplePath(path, 0), b = SamplePath(path, 1);
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double tx = (std::cos(o) * dx + std::sin(o) * dy) * scale;
        const double ty = (std::cos(o) * dy - std::sin(o) * dx) * scale;
        const double sign = e >= 0 ? 1 : -1;
        inst.pathXStart += sign * tx;
        inst.pathYStart += sign * ty;
        inst.pathPosition -= sign;
        break;
      }
      case 3:
        if (e >= 0) {
          inst.pathPosition = 2 - e;
          inst.pathSpeed = -std::fabs(inst.pathSpeed);
        } else {
          inst.pathPosition = -e;
          inst.pathSpeed = std::fabs(inst.pathSpeed);
        }
        break;
      default:
        inst.pathPosition = 1;
        inst.pathIndex = -1;
        break;
    }
  }
  // The sample's offset from the path's first point is rotated by pathOrientation degrees
  // (counterclockwise on screen, y down), scaled and added to the start. The move is stored as
  // hspeed and vspeed before placing the instance.
  const RPathSample now = SamplePath(path, inst.pathPosition), start = SamplePath(path, 0);
  const double px = now.x - start.x, py = now.y - start.y;
  const double tx = inst.pathXStart + (std::cos(o) * px + std::sin(o) * py) * scale;
  const double ty = inst.pathYStart + (std::cos(o) * py - std::sin(o) * px) * scale;
  inst.SetHspeed(tx - inst.x);
  inst.SetVspeed(ty - inst.y);
  inst.SetSpeed(0);
  SetInstancePosition(inst, tx, ty);
  return ended;
}

void DrawPath(int path, double x, double y, bool absolute) {
  if (!Paths.Exists(path)) {
    GameError("Trying to drawn non-existing path.");
    return;
  }
  // One vertex per about 4 units of length: a length of 1000 gives 250 segments, and a path
  // shorter than 2 units draws nothing.
  const int64_t n = RoundToInt64(PathLength(path) / 4);
  if (n <= 0) return;
  double dx = 0, dy = 0;
  // Relative drawing shifts the path so that its first point lands at (x, y).
  if (!absolute) {
    const RPathSample s = SamplePath(path, 0);
    dx = x - s.x;
    dy = y - s.y;
  }
  const uint32_t color = ColorToARGB(DrawGetColor(), DrawGetAlpha());
  DrawPrimitiveBegin(Graphics::kLineStrip, -1);
  for (int64_t i = 0; i <= n; ++i) {
    const RPathSample s = SamplePath(path, double(i) / double(n));
    DrawVertex(s.x + dx, s.y + dy, color);
    // No strip outgrows the primitive buffer: a new one starts at the same point.
    if (i > 0 && i % 500 == 0 && i < n) {
      DrawPrimitiveEnd();
      DrawPrimitiveBegin(Graphics::kLineStrip, -1);
      DrawVertex(s.x + dx, s.y + dy, color);
    }
  }
  DrawPrimitiveEnd();
}
