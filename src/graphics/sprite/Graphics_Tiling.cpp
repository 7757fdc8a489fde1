#include "graphics/sprite/Graphics_Tiling.h"

#include <algorithm>
#include <cmath>

namespace {

// Farther than any room, view or surface reaches.
constexpr double kFar = double(int64_t(1) << 50);

double Bounded(double v) { return v > kFar ? kFar : v < -kFar ? -kFar : v == v ? v : 0; }
int64_t FloorOf(double v) { return int64_t(std::floor(Bounded(v))); }
int64_t CeilOf(double v) { return int64_t(std::ceil(Bounded(v))); }

// Where the plain walk from the start puts copy k, as it compares it with an
// edge: a whole number made a double. Past the whole numbers' range it lies
// beyond any edge.
double Position(const RTileRun& run, int64_t k) {
  int64_t offset = 0, at = 0;
  if (__builtin_mul_overflow(k, run.step, &offset) || __builtin_add_overflow(run.start, offset, &at))
    return k > 0 ? HUGE_VAL : -HUGE_VAL;
  return double(at);
}

}  // namespace

RTileRun TileRun(bool tiled, int64_t at, int64_t step, double visibleFrom, double visibleTo, double extentFrom,
                 double extentTo, double reachFrom, double reachTo) {
  RTileRun run;
  run.step = std::max<int64_t>(step, 1);
  run.start = at;
  run.first = run.last = 0;
  if (tiled) {
    step = run.step;
    visibleFrom = Bounded(visibleFrom), visibleTo = Bounded(visibleTo);
    // The start keeps the truncating remainder: a negative position starts
    // one tile further left only when the remainder is at least 1.
    run.start = at % step;
    if (run.start >= 1) run.start -= step;
    // The first copy whose end passes visibleFrom, the last that starts
    // before visibleTo: from an estimate, compared as the walk compares.
    run.first = std::max<int64_t>(FloorOf((visibleFrom - double(run.start)) / double(step)) - 1, 0);
    while (Position(run, run.first + 1) <= visibleFrom) ++run.first;
    run.last = FloorOf((visibleTo - double(run.start)) / double(step)) + 1;
    while (run.last >= run.first && Position(run, run.last) >= visibleTo) --run.last;
  }
  const double start = double(run.start), s = double(run.step);
  run.first = std::max(run.first, CeilOf((reachFrom - extentTo - start) / s));
  run.last = std::min(run.last, FloorOf((reachTo - extentFrom - start) / s));
  return run;
}
