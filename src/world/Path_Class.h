// A path resource as stored: its kind, closed flag, precision and points.
// The drawn curve and length are derived by the path system when it arrives.
#pragma once

#include <cstdint>
#include <vector>

#include "gamefile/Resource_Table.h"
#include "gamefile/Support_Stream.h"

struct RPathPoint {
  double x = 0, y = 0, speed = 100;
  bool operator==(const RPathPoint&) const = default;
};

class CPath {
 public:
  int32_t kind = 0;  // 1 smooth curve, otherwise straight segments
  bool closed = true;
  int32_t precision = 4;
  std::vector<RPathPoint> points;

  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CPath&) const = default;
};

extern ResourceTable<CPath> Paths;
