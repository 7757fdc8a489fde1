// Motion planning: straight and potential steps against solid instances,
// paths worked out in advance, and grid paths round forbidden cells.
#include <string>

#include "Mask_Sprites.h"
#include "World_Fixture.h"
#include "world/Path_Class.h"

namespace {

class MotionPlan : public WorldTest {
 protected:
  double As(int id, const std::string& code) {
    EXPECT_TRUE(Run("with (" + std::to_string(id) + ") { " + code + " }"));
    return Real("global.res_");
  }
  // A path resource to fill; its index.
  int NewPath() { return Paths.Add(std::make_unique<CPath>(), "pth_" + std::to_string(Paths.Count())); }
  std::string Point(int path, int n) {
    return Text("string(path_get_point_x(" + std::to_string(path) + ", " + std::to_string(n) +
                ")) + ',' + string(path_get_point_y(" + std::to_string(path) + ", " + std::to_string(n) + "))");
  }
};

std::string Sprite(int s) { return "sprite_index = " + std::to_string(s) + "; image_speed = 0;"; }

TEST_F(MotionPlan, LinearStepsStopAtSolidsButArriveWithinOneStep) {
  const int block = AddBlockSprite("block", 8, 8);
  const int o = AddObject("o");
  const int w = AddObject("w");
  AddRoom("r", {{o, 10, 10, Sprite(block)}, {w, 40, 10, Sprite(block) + "solid = true;"}});
  Start();
  // Three pixels away with steps of 4: onto the goal, arrived.
  EXPECT_EQ(As(100001, "global.res_ = mp_linear_step(13, 10, 4, false);"), 1);
  EXPECT_EQ(Real("(100001).x"), 13);
  // Steps of 4 towards the wall stop short of it: 29 is the last free place.
  for (int i = 0; i < 10; ++i) As(100001, "global.res_ = mp_linear_step(60, 10, 4, false);");
  EXPECT_EQ(Real("(100001).x"), 29);
  EXPECT_EQ(Real("global.res_"), 0);
  // Within one step of a blocked goal: arrived all the same, without moving.
  EXPECT_EQ(As(100001, "x = 31; global.res_ = mp_linear_step(33, 10, 4, false);"), 1);
  EXPECT_EQ(Real("(100001).x"), 31);
  // A non-solid wall blocks only the variants that check every instance.
  ASSERT_TRUE(Run("with (w) solid = false;"));
  EXPECT_EQ(As(100001, "x = 29; global.res_ = mp_linear_step(37, 10, 8, false);"), 1);
  EXPECT_EQ(Real("(100001).x"), 37);
  EXPECT_EQ(As(100001, "x = 29; global.res_ = mp_linear_step_object(37, 10, 8, w);"), 1);
  EXPECT_EQ(Real("(100001).x"), 29);
}

TEST_F(MotionPlan, PathsAreWorkedOutWithoutMovingTheInstance) {
  const int block = AddBlockSprite("block", 8, 8);
  const int o = AddObject("o");
  const int w = AddObject("w");
  const int tall = AddBlockSprite("tall", 8, 40);
  AddRoom("r", {{o, 10, 30, Sprite(block)}, {w, 50, 16, Sprite(tall) + "solid = true;"}});
  const int path = NewPath();
  Start();
  const std::string p = std::to_string(path);
  // A free way 32 pixels long in steps of 10: the start, three steps, the goal.
  EXPECT_EQ(As(100001, "global.res_ = mp_linear_path(" + p + ", 35, 10, 10, false);"), 1);
  EXPECT_EQ(Real("path_get_number(" + p + ")"), 5);
  EXPECT_EQ(Point(path, 0), "10,30");
  EXPECT_EQ(Point(path, 4), "35,10");
  EXPECT_EQ(Real("(100001).x"), 10);
  // Straight at the wall: stuck, no path; the instance has not moved.
  EXPECT_EQ(As(100001, "global.res_ = mp_linear_path(" + p + ", 90, 30, 5, false);"), 0);
  EXPECT_EQ(Real("(100001).x"), 10);
  // The potential field gets round it, turning at most 30 degrees a step.
  EXPECT_EQ(As(100001, "global.res_ = mp_potential_path(" + p + ", 90, 30, 4, 4, false);"), 1);
  EXPECT_EQ(Real("(100001).x"), 10);
  EXPECT_EQ(Point(path, 0), "10,30");
  const int n = int(Real("path_get_number(" + p + ")"));
  EXPECT_EQ(Point(path, n - 1), "90,30");
  // Every point on the way is a free place for the instance.
  for (int i = 1; i + 1 < n; ++i) {
    const std::string at = p + ", " + std::to_string(i);
    EXPECT_EQ(As(100001, "global.res_ = place_free(path_get_point_x(" + at + "), path_get_point_y(" + at + "));"), 1)
        << Point(path, i);
  }
  EXPECT_GT(n, 20);  // round the wall, not through it
  // A path that does not exist is reported.
  Run("mp_linear_path(999, 0, 0, 4, false);");
  EXPECT_NE(Text("error_last").find("Trying to assign to a non-existing path."), std::string::npos);
}

TEST_F(MotionPlan, GridPathsGoRoundForbiddenCells) {
  const int o = AddObject("o");
  AddRoom("r", {{o, 0, 0}});
  const int path = NewPath();
  Start();
  const std::string p = std::to_string(path);
  // Ten by ten cells of ten pixels; a wall down column 5 from row 0 to 8.
  ASSERT_TRUE(Run("global.g = mp_grid_create(0, 0, 10, 10, 10, 10);"
                  "mp_grid_add_rectangle(global.g, 50, 0, 59, 89);"));
  EXPECT_EQ(Real("mp_grid_path(global.g, " + p + ", 15, 15, 85, 15, false)"), 1);
  // Down to the last row, under the wall, up the other side: 23 cells of 10.
  EXPECT_EQ(Real("path_get_number(" + p + ")"), 24);
  EXPECT_EQ(Real("path_get_length(" + p + ")"), 230);
  const std::pair<int, const char*> points[] = {{0, "15,15"},  {1, "15,25"},  {8, "15,95"}, {13, "65,95"},
                                                {21, "65,15"}, {22, "75,15"}, {23, "85,15"}};
  for (const auto& [n, xy] : points) EXPECT_EQ(Point(path, n), xy) << n;

  // A forbidden goal: false, the path as it was.
  ASSERT_TRUE(Run("mp_grid_add_cell(global.g, 8, 1);"));
  EXPECT_EQ(Real("mp_grid_path(global.g, " + p + ", 15, 15, 85, 15, false)"), 0);
  EXPECT_EQ(Real("path_get_number(" + p + ")"), 24);
  EXPECT_EQ(Real("mp_grid_path(global.g, " + p + ", 15, 15, 150, 15, false)"), 0);  // outside
  // A missing path: false, and said.
  ASSERT_TRUE(Run("error_last = '';"));
  EXPECT_EQ(Real("mp_grid_path(global.g, 999, 15, 15, 85, 15, false)"), 0);
  EXPECT_NE(Text("error_last").find("Trying to assign to a non-existing path."), std::string::npos);

  // Diagonals, but not past a forbidden corner.
  ASSERT_TRUE(Run("mp_grid_clear_all(global.g);"));
  EXPECT_EQ(Real("mp_grid_path(global.g, " + p + ", 5, 5, 15, 15, true)"), 1);
  EXPECT_EQ(Real("path_get_number(" + p + ")"), 2);
  ASSERT_TRUE(Run("mp_grid_add_cell(global.g, 1, 0);"));
  EXPECT_EQ(Real("mp_grid_path(global.g, " + p + ", 5, 5, 15, 15, true)"), 1);
  EXPECT_EQ(Real("path_get_number(" + p + ")"), 3);
  EXPECT_EQ(Point(path, 1), "5,15");

  // Bad grids are refused with an error; missing grids are ignored.
  EXPECT_EQ(Real("mp_grid_create(0, 0, 0, 10, 10, 10)"), -1);
  EXPECT_NE(Text("error_last").find("Cannot create a grid"), std::string::npos);
  ASSERT_TRUE(Run("mp_grid_destroy(global.g); mp_grid_add_cell(global.g, 0, 0); mp_grid_draw(global.g);"));
  EXPECT_EQ(Real("mp_grid_path(global.g, " + p + ", 5, 5, 15, 15, true)"), 0);
  EXPECT_EQ(Real("mp_grid_create(0, 0, 2, 2, 10, 10)"), Real("global.g"));  // the freed slot again
}

TEST_F(MotionPlan, GridsTakeInInstancesByTheirBoxOrPrecisely) {
  // A diagonal line of pixels in a 20 x 20 box over four 10-pixel cells.
  RPicture line;
  for (int y = 0; y < 20; ++y) {
    std::string row(20, '.');
    row[size_t(y)] = '#';
    line.push_back(row);
  }
  const int s = AddPictureSprite("line", {line});
  const int o = AddObject("o");
  AddRoom("r", {{o, 0, 0, Sprite(s)}});
  const int path = NewPath();
  Start();
  // Which of cells (0,0), (1,0), (0,1), (1,1) are free: a path from a cell to itself.
  const std::string free = "string(mp_grid_path(global.g, " + std::to_string(path) +
                           ", 5, 5, 5, 5, 0)) + string(mp_grid_path(global.g, " + std::to_string(path) +
                           ", 15, 5, 15, 5, 0)) + string(mp_grid_path(global.g, " + std::to_string(path) +
                           ", 5, 15, 5, 15, 0)) + string(mp_grid_path(global.g, " + std::to_string(path) +
                           ", 15, 15, 15, 15, 0))";
  ASSERT_TRUE(Run("global.g = mp_grid_create(0, 0, 4, 4, 10, 10); mp_grid_add_instances(global.g, o, false);"));
  EXPECT_EQ(Text(free), "0000");
  ASSERT_TRUE(Run("mp_grid_clear_all(global.g); mp_grid_add_instances(global.g, o, true);"));
  EXPECT_EQ(Text(free), "0110");
}

}  // namespace
