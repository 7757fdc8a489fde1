// Collisions of live instances: masks through scale, rotation and frames,
// the shape queries, and the collision stage with solid instances.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "Mask_Sprites.h"
#include "World_Fixture.h"
#include "world/Event_Main.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"

namespace {

class Collisions : public WorldTest {
 protected:
  // A variable of one instance.
  double Of(int id, const std::string& var) {
    // Evaluates the variable inside a with block so it is read in that instance's scope, and hands
    // the value back through a global that Real then reads. EXPECT_TRUE is used rather than
    // ASSERT_TRUE because gtest's ASSERT macros can only appear in functions returning void.
    EXPECT_TRUE(Run("with (" + std::to_string(id) + ") global.t_ = " + var + ";"));
    return Real("global.t_");
  }
};

// Game code for an instance's creation text: it picks the sprite and sets image_speed to 0, so
// image_index stays where it is and the same frame's mask is tested each time.
std::string Sprite(int s) { return "sprite_index = " + std::to_string(s) + "; image_speed = 0;"; }

// The ring is 5 by 5 with a 3 by 3 hole. Placed at 10,10, its pixels span 10..14 and the hole
// spans 11..13. Instances get ids in placement order, so o is 100001 and d is 100002.
TEST_F(Collisions, PreciseMasksDecideOnlyAfterTheBoxesOverlap) {
  const int ring = AddPictureSprite("ring", {{"#####", "#...#", "#...#", "#...#", "#####"}});
  const int dot = AddBlockSprite("dot", 1, 1);
  const int o = AddObject("o");
  const int d = AddObject("d");
  AddRoom("r", {{o, 10, 10, Sprite(ring)}, {d, 50, 50, Sprite(dot)}});
  Start();
  // Point 12,12 falls inside the hole, so the precise test misses, with -4 as the result, while
  // the box-only test on the next line hits.
  EXPECT_EQ(Real("collision_point(12, 12, o, true, false)"), -4);  // the hole
  EXPECT_EQ(Real("collision_point(12, 12, o, false, false)"), 100001);
  // x = 10 is the ring's left column, a set pixel.
  EXPECT_EQ(Real("collision_point(10, 12, o, true, false)"), 100001);
  // Rectangle 11..13 lies wholly in the hole. Widening it to 14 on the next line reaches the right
  // column.
  EXPECT_EQ(Real("collision_rectangle(11, 11, 13, 13, o, true, false)"), -4);
  EXPECT_EQ(Real("collision_rectangle(11, 11, 14, 13, o, true, false)"), 100001);
  // The ellipse stays within the hole. The circle of radius 2.2 around 12,12 reaches pixel 14, at
  // distance 2 from the centre, and so touches the ring.
  EXPECT_EQ(Real("collision_ellipse(11, 11, 13.4, 13.4, o, true, false)"), -4);
  EXPECT_EQ(Real("collision_circle(12, 12, 2.2, o, true, false)"), 100001);
  // The diagonal from 11,11 to 13,13 stays inside the hole. The line to 15,13 crosses column 14.
  EXPECT_EQ(Real("collision_line(11, 11, 13, 13, o, true, false)"), -4);
  EXPECT_EQ(Real("collision_line(11, 11, 15, 13, o, true, false)"), 100001);
  // Vertical lines test a one-pixel column.
  EXPECT_EQ(Real("collision_line(12, 0, 12, 100, o, true, false)"), 100001);
  // Column 15 is one past the ring's right edge at 14, so even the box-only test misses.
  EXPECT_EQ(Real("collision_line(15, 0, 15, 100, o, false, false)"), -4);
  // Instance against instance.
  ASSERT_TRUE(Run("with (d) { global.a = place_meeting(12, 12, o); global.b = place_meeting(10, 12, o);"
                  "global.c = instance_place(12, 10, o); global.e = place_empty(12, 12); }"));
  // place_meeting moves d's single pixel to 12,12, which is in the hole, so there is no meeting.
  // At 10,12 it lands on the left column.
  EXPECT_EQ(Real("global.a"), 0);
  EXPECT_EQ(Real("global.b"), 1);
  // 12,10 lies on the ring's top row.
  EXPECT_EQ(Real("global.c"), 100001);
  // place_empty(12,12) is true because the pixel in the hole touches nothing.
  EXPECT_EQ(Real("global.e"), 1);
  EXPECT_EQ(Real("d.x"), 50);  // put back after the tests
}

// corners is 4 wide and 2 high, with set pixels at column 0 of row 0 and column 3 of row 1. The
// first o is 100001, b is 100002 and the second o is 100003.
TEST_F(Collisions, ScaledFlippedAndRotatedMasks) {
  const int corners = AddPictureSprite("corners", {{"#...", "...#"}});
  const int bar = AddPictureSprite("bar", {{"#########", "#########", "#########"}}, 0, 1);
  const int o = AddObject("o");
  const int b = AddObject("b");
  AddRoom("r", {{o, 30, 30, Sprite(corners) + "image_xscale = -1;"},
                {b, 100, 100, Sprite(bar) + "image_angle = 45;"},
                {o, 200, 30, Sprite(corners) + "image_xscale = 3; image_yscale = 2;"}});
  Start();
  // Flipped: column 0 lands on x = 30 and the box is swapped into order.
  EXPECT_EQ(Of(100001, "bbox_left"), 25);
  EXPECT_EQ(Of(100001, "bbox_right"), 30);
  // Mirrored, row 0 column 0 sits at 30,30, and row 1 column 3 sits at 30 - 3 = 27, y = 31.
  EXPECT_EQ(Real("collision_point(30, 30, o, true, false)"), 100001);
  EXPECT_EQ(Real("collision_point(27, 31, o, true, false)"), 100001);
  // 28,30 is row 0 column 2 after mirroring, which is empty, although it is still inside the box.
  EXPECT_EQ(Real("collision_point(28, 30, o, true, false)"), -4);
  EXPECT_EQ(Real("collision_point(28, 30, o, false, false)"), 100001);
  // Three times wide and twice high: column 0 covers 200..202.
  EXPECT_EQ(Real("collision_point(202, 30, o, true, false)"), 100003);
  EXPECT_EQ(Real("collision_point(203, 30, o, true, false)"), -4);
  // With the scales applied, row 1 column 3 covers x 209..211 and y 32..33. That gives the
  // expected bbox_right of 211 and bbox_bottom of 33.
  EXPECT_EQ(Real("collision_point(209, 33, o, true, false)"), 100003);
  EXPECT_EQ(Of(100003, "bbox_right"), 211);
  EXPECT_EQ(Of(100003, "bbox_bottom"), 33);
  // Rotated 45 degrees: the bar points up and right.
  EXPECT_EQ(Of(100002, "bbox_left"), 99);
  EXPECT_EQ(Of(100002, "bbox_right"), 106);
  EXPECT_EQ(Of(100002, "bbox_top"), 94);
  EXPECT_EQ(Of(100002, "bbox_bottom"), 101);
  // 104,96 is offset 4 right and 4 up from 100,100, which is on the up-right diagonal the bar
  // follows.
  EXPECT_EQ(Real("collision_point(104, 96, b, true, false)"), 100002);
  // 104,104 lies on the opposite, down-right side, where the bar does not reach.
  EXPECT_EQ(Real("collision_point(104, 104, b, true, false)"), -4);
  // 106,100 is inside the rotated box of 99..106 by 94..101 but off the bar itself, so only the
  // box test on the next line hits.
  EXPECT_EQ(Real("collision_point(106, 100, b, true, false)"), -4);
  EXPECT_EQ(Real("collision_point(106, 100, b, false, false)"), 100002);
}

// The two frames set columns 0..1 and 2..3 respectively. separate keeps a mask per frame, shared
// does not. Ids: separate is 100001 at y 50, shared is 100002 at y 60, and the clear instance is
// 100003 at y 70.
TEST_F(Collisions, SeparateMasksFollowTheImageAndTransparentFramesOnlyHaveBoxes) {
  const std::vector<RPicture> frames = {{"##.."}, {"..##"}};
  const int separate = AddPictureSprite("separate", frames, 0, 0, true);
  const int shared = AddPictureSprite("shared", frames, 0, 0, false);
  const int clear = AddPictureSprite("clear", {{"....", "...."}});
  const int o = AddObject("o");
  const int c = AddObject("c");
  AddRoom("r", {{o, 0, 50, Sprite(separate)}, {o, 0, 60, Sprite(shared)}, {c, 0, 70, Sprite(clear)}});
  Start();
  // Each case gives the image_index to set on every o, a point, and the expected result.
  const struct {
    double image;
    double x, y;
    double found;
  } cases[] = {
      {0, 0, 50, 100001}, {0, 3, 50, -4},     {1, 0, 50, -4},     {1, 3, 50, 100001},
      {-1, 3, 50, 100001}, {3, 3, 50, 100001}, {0, 3, 60, 100002}, {1, 0, 60, 100002},
  };
  for (const auto& k : cases) {
    // std::to_string writes a double with six decimals, for example -1.000000, and the game code
    // reads that text as a number.
    ASSERT_TRUE(Run("with (o) image_index = " + std::to_string(k.image) + ";"));
    EXPECT_EQ(Real("collision_point(" + std::to_string(k.x) + ", " + std::to_string(k.y) + ", o, true, false)"),
              k.found)
        << "image " << k.image << " at " << k.x << ", " << k.y;
  }
  // The transparent frame's inside-out box is swapped into a full one.
  EXPECT_EQ(Real("collision_point(2, 71, c, false, false)"), 100003);
  // The clear frame has a box, so the test without precision on the previous line hits, but it has
  // no set pixel, so the precise test misses.
  EXPECT_EQ(Real("collision_point(2, 71, c, true, false)"), -4);
  // The clear instance is moved onto each o's position, and with no set pixels it meets neither.
  ASSERT_TRUE(Run("with (c) global.m = place_meeting(0, 50, o) || place_meeting(0, 60, o);"));
  // The log gets 'a' from a's collision event, then 'w' from the wall's, so the moving instance's
  // event runs first.
  EXPECT_EQ(Real("global.m"), 0);
}

// Game code may set any scale: a zero scale never hits precisely and huge
// ones stay quick and exact.
TEST_F(Collisions, ZeroAndHugeScales) {
  // dots sets cells 0,0 and 1,1 only.
  const int dots = AddPictureSprite("dots", {{"#.", ".#"}});
  const int o = AddObject("o");
  const int d = AddObject("d");
  AddRoom("r", {{o, 0, 0, Sprite(dots) + "image_xscale = 0;"}, {d, 10, 10, Sprite(AddBlockSprite("one", 1, 1))}});
  Start();
  // With image_xscale 0 the precise mask covers nothing, but the box-only test on the next line
  // still finds the instance at the origin.
  EXPECT_EQ(Real("collision_point(0, 0, o, true, false)"), -4);
  EXPECT_EQ(Real("collision_point(0, 0, o, false, false)"), 100001);
  // Cell 0,0 of o now covers 0..999999 on both axes, and cell 1,1 covers 1000000..1999999. d is a
  // one-pixel block scaled to a million square.
  ASSERT_TRUE(Run("with (o) { image_xscale = 1000000; image_yscale = 1000000; }"
                  "with (d) { image_xscale = 1000000; image_yscale = 1000000; }"));
  // Each cell now covers a million pixels square: overlaps this large always
  // meet a set cell, a single pixel in an empty cell does not.
  ASSERT_TRUE(Run("with (d) { global.a = place_meeting(999999, 999999, o);"
                  "global.b = place_meeting(1000001, 1000001, o); global.c = place_meeting(999999, 1000001, o); }"));
  // d's square covers 999999 up to 999999 + 999999 on each axis in the first test, so it overlaps
  // both set cells. The other two tests also each reach a set cell.
  EXPECT_EQ(Real("global.a"), 1);
  EXPECT_EQ(Real("global.b"), 1);
  EXPECT_EQ(Real("global.c"), 1);
  // Back at scale 1, d is one pixel at 1500000,500000, which is in the empty cell 1,0.
  ASSERT_TRUE(Run("with (d) { image_xscale = 1; image_yscale = 1; global.e = place_meeting(1500000, 500000, o); }"));
  EXPECT_EQ(Real("global.e"), 0);
  // 1500000,1500000 lies in the set cell 1,1.
  EXPECT_EQ(Real("collision_point(1500000, 1500000, o, true, false)"), 100001);
  // The rectangle spans x 1200000..1900000 and y 100..900000. All of it lies in the empty cell
  // 1,0.
  EXPECT_EQ(Real("collision_rectangle(1200000, 100, 1900000, 900000, o, true, false)"), -4);
}

// n is placed without a sprite, so it has no shape. o is 100001 with a 4 by 4 block covering
// 20..23.
TEST_F(Collisions, InstancesWithoutShapeAndSelfOrOtherMatchNothing) {
  const int block = AddBlockSprite("block", 4, 4);
  const int o = AddObject("o");
  const int n = AddObject("n");
  AddRoom("r", {{o, 20, 20, Sprite(block)}, {n, 5, 5}});
  Start();
  // The rectangle contains n's position at 5,5, but n has no shape, so nothing is found, even with
  // all as the target.
  EXPECT_EQ(Real("collision_rectangle(0, 0, 10, 10, n, false, false)"), -4);
  EXPECT_EQ(Real("collision_rectangle(0, 0, 10, 10, all, false, false)"), -4);
  // Extending the rectangle to 30 reaches o's block at 20..23.
  EXPECT_EQ(Real("collision_rectangle(0, 0, 30, 30, all, false, false)"), 100001);
  // An instance id works as the target in place of an object.
  EXPECT_EQ(Real("collision_point(21, 21, 100001, true, false)"), 100001);
  ASSERT_TRUE(Run("with (o) { global.s = collision_point(x, y, self, false, false);"
                  "global.nm = collision_point(x, y, o, false, true); global.pm = position_meeting(x, y, self);"
                  "global.pe = position_empty(x, y); }"));
  // With self as the target, and with notme set on the next result, the calling instance does not
  // match itself. position_meeting with self and position_empty do count it, though.
  EXPECT_EQ(Real("global.s"), -4);
  EXPECT_EQ(Real("global.nm"), -4);
  EXPECT_EQ(Real("global.pm"), 1);
  EXPECT_EQ(Real("global.pe"), 0);
}

// Both blocks are 8 wide. a is 100001 at 0 moving 4 per step, and the wall is solid at 10, so
// after one move a spans 4..11 and overlaps the wall's 10..17.
TEST_F(Collisions, SolidStopsBothAndABounceInTheEventMovesAwayInTheSameStep) {
  const int block = AddBlockSprite("block", 8, 8);
  const int a = AddObject("a");
  const int wall = AddObject("wall");
  On(a, kEventCollision, wall, "global.log += 'a'; if (global.bounce) hspeed = -hspeed;");
  On(wall, kEventCollision, a, "global.log += 'w';");
  AddRoom("r", {{a, 0, 0, Sprite(block) + "hspeed = 4;"}, {wall, 10, 0, Sprite(block) + "solid = true;"}});
  Start();
  Steps(1);
  EXPECT_EQ(Text("global.log"), "aw");
  EXPECT_EQ(Real("a.x"), 0);  // moved into the wall, stopped at its previous place
  EXPECT_EQ(Real("wall.x"), 10);
  // Each step repeats the same move, collision and return, adding one more "aw".
  Steps(1);
  EXPECT_EQ(Text("global.log"), "awaw");
  EXPECT_EQ(Real("a.x"), 0);
  ASSERT_TRUE(Run("global.bounce = true;"));
  Steps(1);
  // The event reversed hspeed, and the instance still moved in that same step by the new speed,
  // going from 0 to -4.
  EXPECT_EQ(Real("a.x"), -4);
  EXPECT_EQ(Real("a.hspeed"), -4);
  Steps(1);
  // At -8 the blocks no longer touch, so the log stays at three collisions.
  EXPECT_EQ(Real("a.x"), -8);
  EXPECT_EQ(Text("global.log"), "awawaw");
}

// Blocks at 0, 6 and 12 are each 8 wide. 1 overlaps 2 and 2 overlaps 3, but 1 at 0..7 misses 3 at
// 12..19.
TEST_F(Collisions, InstancesOfOneObjectMeetOncePerStep) {
  const int block = AddBlockSprite("block", 8, 8);
  const int o = AddObject("o");
  On(o, kEventCollision, o, "global.log += string(id - 100000);");
  AddRoom("r", {{o, 0, 0, Sprite(block)}, {o, 6, 0, Sprite(block)}, {o, 12, 0, Sprite(block)}});
  Start();
  Steps(1);
  // Each overlapping pair fires once for each of its two instances: 1 with 2, 2 with 1, 2 with 3,
  // 3 with 2.
  EXPECT_EQ(Text("global.log"), "1223");
}

// Many instances go through the grid; the result must be that of the plain
// double loop, including instances an event moves next to the current one.
TEST_F(Collisions, ManyInstancesFindExactlyTheOverlappingPairs) {
  const int block = AddBlockSprite("block", 8, 8);
  const int o = AddObject("o");
  On(o, kEventCollision, o, "global.n += 1;");
  std::vector<RPlaced> placed;
  // A fixed-seed linear congruential generator. uint32_t arithmetic wraps modulo 2^32, so the
  // layout is the same on every run. Bits from 8 up give x and bits from 20 up give y, each
  // reduced to 0..119.
  uint32_t seed = 12345;
  std::vector<std::pair<int, int>> pos;
  for (int k = 0; k < 150; ++k) {
    seed = seed * 1103515245u + 12345u;
    const int x = int((seed >> 8) % 120), y = int((seed >> 20) % 120);
    pos.push_back({x, y});
    placed.push_back({o, double(x), double(y), Sprite(block)});
  }
  int pairs = 0;
  // The reference count uses the plain double loop. Two 8 by 8 blocks overlap when both the x and
  // y distances are below 8.
  for (size_t i = 0; i < pos.size(); ++i)
    for (size_t j = i + 1; j < pos.size(); ++j)
      if (std::abs(pos[i].first - pos[j].first) < 8 && std::abs(pos[i].second - pos[j].second) < 8) ++pairs;
  // This ensures the random layout is dense enough to exercise many pairs.
  ASSERT_GT(pairs, 20);
  AddRoom("r", placed);
  Start();
  Steps(1);
  // Each pair raises the count once for each instance.
  EXPECT_EQ(Real("global.n"), 2 * pairs);
}

// Blocks 6 apart and 8 wide overlap only their direct neighbours. When 1 first meets something, it
// moves 100060 to x = 1, where the block spans 1..8 and overlaps both 1 (0..7) and 2 (6..13), and
// leaves 59.
TEST_F(Collisions, AnInstanceMovedByAnEventIsMetLaterInTheSameStep) {
  const int block = AddBlockSprite("block", 8, 8);
  const int o = AddObject("o");
  On(o, kEventCollision, o,
     "global.log += string(id - 100000) + '-' + string(other.id - 100000) + ' ';"
     "if (id == 100001 && !global.moved) { global.moved = true; with (100060) x = 1; }");
  std::vector<RPlaced> placed;
  for (int k = 0; k < 60; ++k) placed.push_back({o, 6.0 * k, 0, Sprite(block)});
  AddRoom("r", placed);
  Start();
  Steps(1);
  const std::string log = Text("global.log");
  // rfind with position 0 checks that the log starts with this prefix. It shows 60 met right after
  // the move, during the turns of 1 and of 2.
  EXPECT_EQ(log.rfind("1-2 2-1 1-60 60-1 2-3 3-2 2-60 60-2 3-4 ", 0), 0u) << log;
  EXPECT_EQ(log.find("59-60"), std::string::npos);
  // 58 neighbours in the row lose one (59-60), plus 1-60 and 2-60.
  EXPECT_EQ(std::count(log.begin(), log.end(), ' '), 2 * 60);
}

}  // namespace
