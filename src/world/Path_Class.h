// A path resource as stored: its kind, closed flag, precision and points.
// The drawn curve and length are derived by the path system when it arrives.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamefile/Resource_Table.h"
#include "gamefile/Support_Stream.h"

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

  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  // Records compare by what is stored.
  bool operator==(const CPath& o) const {
    return kind == o.kind && closed == o.closed && precision == o.precision && points == o.points;
  }
};

extern ResourceTable<CPath> Paths;
