// A path resource as stored: its kind, closed flag, precision and points.
// The drawn curve and length are derived by the path system when it arrives.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamefile/Resource_Table.h"
#include "gamefile/Record_Fields.h"

struct RPathPoint {
  double x = 0, y = 0, speed = 100;
  bool operator==(const RPathPoint&) const = default;
};

// The polyline computed from a path's points: positions, speed factors and
// the distance of each point from the start.
struct RComputedPath {
  std::vector<double> x, y, speed, distance;
  double length = 0;
};

class CPath {
 public:
  int32_t kind = 0;  // 1 smooth curve, otherwise straight segments
  bool closed = true;
  int32_t precision = 4;
  std::vector<RPathPoint> points;
  // Derived from the fields above, made on first use; whoever changes them
  // drops it.
  mutable std::shared_ptr<const RComputedPath> polyline;

  template <class V>
  void Fields(V& v) {
    v.Version(530);
    v.Int("kind", kind, 0);
    v.Bool("closed", closed, true);
    v.Int("precision", precision, 4);
    v.List("points", points, Count::Fits(24), [](auto& v, RPathPoint& p) {
      v.Tuple(nullptr, "expected [x, y, speed]", [&](auto& t) {
        t.Real(nullptr, p.x, 0);
        t.Real(nullptr, p.y, 0);
        t.Real(nullptr, p.speed, 100);
      });
    });
  }
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  // Records compare by what is stored.
  bool operator==(const CPath& o) const {
    return kind == o.kind && closed == o.closed && precision == o.precision && points == o.points;
  }
};

extern ResourceTable<CPath> Paths;
