/*
 * Exercises path resources through scripts and the fixture: the polyline a path yields when
 * closed, straight or smooth, how a following instance advances along it each step and what its
 * end actions do, and the message given when a missing path is drawn.
 */
#include <cmath>

#include "code/Code_Error.h"
#include "gamefile/Option_Main.h"
#include "world/Event_Main.h"
#include "world/Path_Main.h"
#include "world/World_Fixture.h"

namespace {

using PathsTest = WorldTest;

TEST_F(PathsTest, PolylinesStraightAndSmooth) {
  AddRoom("r", {});
  Start();
  ASSERT_TRUE(Run("global.p = path_add(); path_add_point(global.p, 0, 0, 100);"
                  "path_add_point(global.p, 100, 0, 100); path_add_point(global.p, 100, 100, 100);"));
  const int p = int(Real("global.p"));
  EXPECT_EQ(PathPolyline(p).x.size(), 4u);  // closed: the first point again
  // Two sides of 100 plus the closing diagonal from (100,100) back to (0,0).
  EXPECT_NEAR(Real("path_get_length(global.p)"), 200 + 100 * std::sqrt(2.0), 1e-9);
  // Half of about 341.4 is 170.7, which falls on the side from (100,0) to (100,100), where x is
  // 100.
  EXPECT_NEAR(Real("path_get_x(global.p, 0.5)"), 100, 1e-9);  // half of the length: corner
  ASSERT_TRUE(Run("path_set_closed(global.p, false); path_set_kind(global.p, 1); path_set_precision(global.p, 0);"));
  const RComputedPath& smooth = PathPolyline(p);
  ASSERT_EQ(smooth.x.size(), 2u);  // precision 0: first and last control point only
  EXPECT_EQ(smooth.x[1], 100);
  EXPECT_EQ(smooth.y[1], 100);
  ASSERT_TRUE(Run("path_set_precision(global.p, 4);"));
  EXPECT_GT(PathPolyline(p).x.size(), 3u);
  EXPECT_EQ(Real("path_get_point_speed(global.p, 7)"), 1);  // outside the list
  // A missing path reports -1 as its length.
  EXPECT_EQ(Real("path_get_length(999)"), -1);
}

TEST_F(PathsTest, FollowingReachesTheEndInLengthOverSpeedSteps) {
  const int o = AddObject("o");
  On(o, kEventOther, kOtherEndOfPath, "global.ends += 1; global.at = global.steps;");
  On(o, kEventStep, 0, "global.steps += 1;");
  AddRoom("r", {{o, 10, 20}});
  Start();
  ASSERT_TRUE(Run("global.ends = 0; global.steps = 0; global.p = path_add(); path_set_closed(global.p, false);"
                  "path_add_point(global.p, 0, 0, 100); path_add_point(global.p, 200, 0, 100);"
                  "with (o) path_start(global.p, 4, 0, false);"));
  Steps(60);
  EXPECT_EQ(Real("global.ends"), 1);
  // A length of 200 at speed 4 per step takes 200 / 4 = 50 steps.
  EXPECT_EQ(Real("global.at"), 50);
  // Relative: the path was anchored at the instance's position.
  EXPECT_EQ(Real("(instance_find(o, 0)).x"), 210);
  EXPECT_EQ(Real("(instance_find(o, 0)).path_index"), -1);
}

TEST_F(PathsTest, EndActionsRestartAndReverse) {
  const int o = AddObject("o");
  AddRoom("r", {{o, 0, 0}});
  Start();
  ASSERT_TRUE(Run("global.p = path_add(); path_set_closed(global.p, false);"
                  "path_add_point(global.p, 0, 0, 100); path_add_point(global.p, 100, 0, 100);"
                  "with (o) path_start(global.p, 51, 1, true);"));
  Steps(2);  // 0.51, then 1.02: restarts at 0.02
  EXPECT_NEAR(Real("(instance_find(o, 0)).path_position"), 0.02, 1e-9);
  ASSERT_TRUE(Run("with (o) path_start(global.p, 60, 3, true);"));
  Steps(2);  // 0.6, then 1.2: turns back at 0.8 with a negative speed
  EXPECT_NEAR(Real("(instance_find(o, 0)).path_position"), 0.8, 1e-9);
  // The reverse end action flips the sign of the speed.
  EXPECT_EQ(Real("(instance_find(o, 0)).path_speed"), -60);
  // A path of length 0 leaves the instance without a path.
  ASSERT_TRUE(Run("global.z = path_add(); with (o) path_start(global.z, 4, 0, true);"));
  EXPECT_EQ(Real("(instance_find(o, 0)).path_index"), -1);
}

TEST_F(PathsTest, DrawingAMissingPathReports) {
  AddRoom("r", {});
  Start();
  // With error display off, the message is read from Errors.lastText.
  Settings.DisplayErrors = false;
  ASSERT_TRUE(Run("draw_path(42, 0, 0, true);"));
  EXPECT_NE(Errors.lastText.find("Trying to drawn non-existing path."), std::string::npos);
}

}  // namespace
