// Which copies of a tiled picture are drawn along one direction (columns or
// rows): those the tiling rule places over the visible stretch, less those
// that cannot reach the target.
#pragma once

#include <cstdint>

// Copies at At(k) for k = first .. last; none when last < first.
struct RTileRun {
  int64_t start = 0, step = 1, first = 0, last = -1;
  int64_t At(int64_t k) const { return start + k * step; }
  int64_t Count() const { return last < first ? 0 : last - first + 1; }
};

// Tiled: copies `step` (at least 1) apart lined up with `at`, from the first
// that ends past `visibleFrom` to the last that starts before `visibleTo`.
// Not tiled: the one copy at `at`. A copy covers its position plus
// extentFrom .. extentTo; those that miss reachFrom .. reachTo (not empty)
// are left out.
RTileRun TileRun(bool tiled, int64_t at, int64_t step, double visibleFrom, double visibleTo, double extentFrom,
                 double extentTo, double reachFrom, double reachTo);
