// Which copies of a tiled picture are drawn along one direction: the copies
// the tiling rule places over the visible stretch, less those that cannot
// reach the target, so that a reach a screen wide keeps the count to a
// screen's worth however far the room goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/sprite/Graphics_Tiling.h"

namespace {

struct RCase {
  bool tiled;
  int64_t at, step;
  double from, to, extentFrom, extentTo, reachFrom, reachTo;
};

// The rule walked copy by copy, as tiling walked it before it knew of the
// reach, keeping the copies that meet it.
std::vector<int64_t> Walked(const RCase& c) {
  int64_t a = c.at;
  if (c.tiled) {
    a %= c.step;
    if (a >= 1) a -= c.step;
    while (a + c.step <= c.from) a += c.step;
  }
  std::vector<int64_t> out;
  for (int64_t p = a; c.tiled ? p < c.to : p == a; p += c.step)
    if (double(p) + c.extentTo >= c.reachFrom && double(p) + c.extentFrom <= c.reachTo) out.push_back(p);
  return out;
}

std::vector<int64_t> Listed(const RCase& c) {
  const RTileRun run = TileRun(c.tiled, c.at, c.step, c.from, c.to, c.extentFrom, c.extentTo, c.reachFrom, c.reachTo);
  std::vector<int64_t> out;
  for (int64_t k = run.first; k <= run.last; ++k) out.push_back(run.At(k));
  EXPECT_EQ(int64_t(out.size()), run.Count());
  return out;
}

constexpr double kAll = 1e300;

TEST(Tiling, TheRulesCopiesThatCanReachTheTarget) {
  const RCase cases[] = {
      {true, 2, 8, 0, 64, -0.5, 7.5, -kAll, kAll},       // from 2: one copy starts left of the edge
      {true, -3, 8, 0, 64, -0.5, 7.5, -kAll, kAll},      // a remainder below 1 starts there
      {true, 13, 8, 0, 64, -0.5, 7.5, -kAll, kAll},
      {true, 2, 8, 100, 164, -0.5, 7.5, -kAll, kAll},    // the visible stretch further on
      {true, 2, 8, 0.5, 63.5, -0.5, 7.5, -kAll, kAll},   // edges between pixels
      {true, 2, 8, 0, 64, -0.5, 7.5, 20, 41},            // the reach inside the stretch
      {true, 0, 1, 0, 50, -0.5, 0.5, 10.5, 12},
      {true, 5, 8, 0, 64, -20.5, -12.5, 0, 64},          // an origin that puts copies left of their place
      {true, 2, 8, 0, 64, -0.5, 7.5, 100, 140},          // the reach past the stretch: none
      {false, 500, 8, 0, 64, -0.5, 7.5, -kAll, kAll},   // untiled: one copy, wherever it lies
      {false, 500, 8, 0, 64, -0.5, 7.5, 0, 64},          // ... unless it cannot reach
      {true, 5, int64_t(1) << 62, 0, 64, -0.5, double(int64_t(1) << 62), -kAll, kAll},  // a huge scale
  };
  for (const RCase& c : cases)
    EXPECT_EQ(Listed(c), Walked(c)) << c.tiled << " at " << c.at << " step " << c.step << " over " << c.from
                                    << ".." << c.to << " reach " << c.reachFrom << ".." << c.reachTo;
}

TEST(Tiling, ARoomABillionWideGivesTheCopiesOfOneJustPastTheReach) {
  RCase huge{true, 2, 1, 0, 1e9, -0.5, 0.5, -1, 641};
  RCase small = huge;
  small.to = 700;
  EXPECT_EQ(Listed(huge), Walked(small));
  huge.from = -1e9;
  small.from = -100;
  EXPECT_EQ(Listed(huge), Walked(small));
}

}  // namespace
