// Movement and instance functions built on collisions: contact and outside
// moves, bounces, nearest and furthest, distances, regions.
#include <string>

#include "Mask_Sprites.h"
#include "World_Fixture.h"
#include "code/Code_Function.h"
#include "world/Object_Class.h"
#include "world/Room_Main.h"

namespace {

class Movement : public WorldTest {
 protected:
  // Runs code as one instance, then reads a global it set.
  double As(int id, const std::string& code) {
    // The code runs inside a with block on the id, so self is that instance; a failed run counts
    // as a test failure, but the global is read all the same.
    EXPECT_TRUE(Run("with (" + std::to_string(id) + ") { " + code + " }"));
    return Real("global.res_");
  }
  // Evaluates the expression as the instance, so names like x or place_free(...) resolve against
  // it rather than the global scope.
  double Of(int id, const std::string& var) { return As(id, "global.res_ = " + var + ";"); }
};

// Used as per-instance creation code; stopping the animation keeps the collision mask on frame 0.
std::string Sprite(int s) { return "sprite_index = " + std::to_string(s) + "; image_speed = 0;"; }

TEST_F(Movement, EveryFunctionOfTheFamilyIsRegistered) {
  // Each name must resolve to a builtin index and be marked as built; the streamed name identifies
  // any function missing from the registry.
  for (const char* name :
       {"move_random", "place_free", "place_empty", "place_meeting", "place_snapped", "move_snap",
        "move_towards_point", "move_contact", "move_contact_solid", "move_contact_all", "move_outside_solid",
        "move_outside_all", "move_bounce", "move_bounce_solid", "move_bounce_all", "move_wrap", "motion_set",
        "motion_add", "distance_to_point", "distance_to_object", "collision_point", "collision_rectangle",
        "collision_circle", "collision_ellipse", "collision_line", "instance_position", "instance_nearest",
        "instance_furthest", "instance_place", "instance_sprite", "position_empty", "position_meeting",
        "position_destroy", "position_change", "instance_deactivate_region", "instance_activate_region"}) {
    const int index = FindBuiltin(name);
    ASSERT_GE(index, 0) << name;
    EXPECT_TRUE(BuiltinIsBuilt(index)) << name;
  }
}

TEST_F(Movement, ContactAndOutsideMovesAgainstASolidFloor) {
  const int block = AddBlockSprite("block", 8, 8);
  const int floor = AddBlockSprite("floor", 64, 8);
  const int o = AddObject("o");
  const int f = AddObject("f");
  // The first room entry gets id 100001, the 8 x 8 mover; the floor spans x 0..63 and y 100..107.
  AddRoom("r", {{o, 10, 10, Sprite(block)}, {f, 0, 100, Sprite(floor) + "solid = true;"}});
  Start();
  As(100001, "move_contact_solid(270, 5);");
  EXPECT_EQ(Of(100001, "y"), 15);  // at most maxdist pixels
  As(100001, "move_contact_solid(270, 0);");
  EXPECT_EQ(Of(100001, "y"), 92);  // touching: the box ends at 99
  EXPECT_EQ(Of(100001, "place_free(x, y + 1)"), 0);
  // At y 96 the box (96..103) overlaps the floor; moving up, 92 is the first free place, so the
  // call reports success.
  As(100001, "y = 96; global.res_ = move_outside_solid(90, 0);");
  EXPECT_EQ(Real("global.res_"), 1);
  EXPECT_EQ(Of(100001, "y"), 92);
  // move_contact: out of the floor when inside it, onto it when above.
  As(100001, "y = 98; move_contact(90);");
  EXPECT_EQ(Of(100001, "y"), 92);
  As(100001, "y = 50; move_contact(270);");
  EXPECT_EQ(Of(100001, "y"), 92);
  // A non-solid instance stops only the "all" variants.
  ASSERT_TRUE(Run("with (f) solid = false;"));
  // With the floor no longer solid, the solid variant finds nothing and moves the full 100 pixels,
  // from 50 to 150.
  As(100001, "y = 50; move_contact_solid(270, 100);");
  EXPECT_EQ(Of(100001, "y"), 150);
  As(100001, "y = 50; move_contact_all(270, 100);");
  EXPECT_EQ(Of(100001, "y"), 92);
  // From 96 upward by at most 3 pixels ends at 93, whose box 93..100 still touches the floor at
  // 100, so the result is 0.
  EXPECT_EQ(As(100001, "y = 96; global.res_ = move_outside_all(90, 3);"), 0);
  EXPECT_EQ(Of(100001, "y"), 93);
  // A huge distance away from everything still ends (at the full distance).
  As(100001, "y = 50; move_contact_all(90, 1000000000);");
  EXPECT_EQ(Of(100001, "y"), 50 - 1000000000.0);
}

TEST_F(Movement, BouncesOffAVerticalWall) {
  const int block = AddBlockSprite("block", 8, 8);
  const int tall = AddBlockSprite("tall", 8, 200);
  const int o = AddObject("o");
  const int w = AddObject("w");
  // The mover's box spans 90..97 and the wall spans x 100..107 over y 0..199; a step of hspeed 4
  // would reach 94..101 and hit it.
  AddRoom("r", {{o, 90, 50, Sprite(block)}, {w, 100, 0, Sprite(tall) + "solid = true;"}});
  Start();
  // Simple: the horizontal move is blocked, the vertical one is not.
  As(100001, "hspeed = 4; vspeed = 2; move_bounce_solid(false);");
  EXPECT_EQ(Of(100001, "hspeed"), -4);
  EXPECT_EQ(Of(100001, "vspeed"), 2);
  // Precise: 45 degrees rounds to 40 before the search; the result is 140.
  As(100001, "x = 92; direction = 45; speed = 4; move_bounce(true);");
  EXPECT_NEAR(Of(100001, "direction"), 140, 1e-9);
  EXPECT_NEAR(Of(100001, "speed"), 4, 1e-9);
  // Nothing in the way: unchanged.
  As(100001, "x = 20; direction = 45; speed = 4; move_bounce_all(true);");
  EXPECT_NEAR(Of(100001, "direction"), 45, 1e-9);
  // Inside the wall: back to the previous position first.
  As(100001, "xprevious = 40; yprevious = 60; x = 101; hspeed = 3; vspeed = 0; move_bounce_solid(false);");
  // After stepping back to (40,60), moving by hspeed 3 is free, so hspeed keeps its sign.
  EXPECT_EQ(Of(100001, "x"), 40);
  EXPECT_EQ(Of(100001, "y"), 60);
  EXPECT_EQ(Of(100001, "hspeed"), 3);
}

TEST_F(Movement, NearestAndFurthest) {
  const int o = AddObject("o");
  const int p = AddObject("p", o);
  const int q = AddObject("q");
  // Ids follow room order: 100001 o at 10, 100002 p (a child of o) at 20, 100003 o at 30, 100004 q
  // far to the right.
  AddRoom("r", {{o, 10, 0}, {p, 20, 0}, {o, 30, 0}, {q, 1000000, 0}});
  Start();
  // From 18 the child p at 20 is 2 away, nearer than o at 10 (8 away).
  EXPECT_EQ(Real("instance_nearest(18, 0, o)"), 100002);  // children count
  EXPECT_EQ(Real("instance_nearest(20, 0, o)"), 100002);
  EXPECT_EQ(Real("instance_nearest(20, 0, p)"), 100002);
  EXPECT_EQ(Real("instance_nearest(20, 0, 100001)"), -4);  // an id gives noone
  EXPECT_EQ(Real("instance_nearest(20, 0, all)"), 100002);
  EXPECT_EQ(Real("instance_nearest(0, 0, q)"), -4);  // 1e12 is never chosen
  // From 20, the instances at 10 and 30 are both 10 away.
  EXPECT_EQ(Real("instance_furthest(20, 0, o)"), 100001);  // tie: first found
  EXPECT_EQ(Real("instance_furthest(0, 0, all)"), 100004);  // no limit here
  EXPECT_EQ(Real("instance_furthest(0, 0, 100003)"), -4);
  ASSERT_TRUE(Run("with (100002) instance_destroy();"));
  // With p gone, 100001 and 100003 tie at distance 10 and the first found wins again.
  EXPECT_EQ(Real("instance_nearest(20, 0, o)"), 100001);
}

TEST_F(Movement, DistancesBetweenBoxes) {
  const int block = AddBlockSprite("block", 10, 10);
  const int o = AddObject("o");
  // The first two boxes are 0..9 by 0..9 and 23..32 by 4..13.
  AddRoom("r", {{o, 0, 0, Sprite(block)}, {o, 23, 4, Sprite(block)}, {o, 100, 100, Sprite(block)}});
  Start();
  EXPECT_EQ(Of(100001, "distance_to_point(5, 5)"), 0);
  // The point lies 3 right of and 4 below the box corner (9,9), giving 5.
  EXPECT_EQ(Of(100001, "distance_to_point(12, 13)"), 5);
  EXPECT_EQ(Of(100001, "distance_to_object(o)"), 14);  // 23 - 9, rows overlap
  EXPECT_EQ(Of(100001, "distance_to_object(all)"), 14);
  // The instance is not measured against itself, so with no other match the result is the 1000000
  // fallback.
  EXPECT_EQ(Of(100001, "distance_to_object(self)"), 1000000);
  EXPECT_EQ(Of(100001, "distance_to_object(100001)"), 1000000);
}

TEST_F(Movement, DeactivatingAndActivatingByRegion) {
  const int block = AddBlockSprite("block", 8, 8);
  const int o = AddObject("o");
  const int n = AddObject("n");
  AddRoom("r", {{o, 0, 0, Sprite(block)}, {o, 100, 100, Sprite(block)}, {n, 50, 50}, {n, 200, 200}});
  Start();
  // The region is given as left, top, width and height, so it covers 40..100; the box at 100..107
  // touches its edge, and the sprite-less n at (50,50) lies inside by position.
  ASSERT_TRUE(Run("instance_deactivate_region(40, 40, 60, 60, true, false);"));
  // The box meets the region at its edge; the shapeless one by position.
  EXPECT_EQ(Real("instance_number(all)"), 2);
  EXPECT_EQ(Real("instance_exists(100002)"), 0);
  EXPECT_EQ(Real("instance_exists(100003)"), 0);
  // Only instances inside 0..60 come back: n at 50 returns, while the box starting at 100 stays
  // inactive.
  ASSERT_TRUE(Run("instance_activate_region(0, 0, 60, 60, true);"));
  EXPECT_EQ(Real("instance_exists(100003)"), 1);
  EXPECT_EQ(Real("instance_exists(100002)"), 0);
  // With inside false, instances outside the region are activated, which brings back 100002.
  ASSERT_TRUE(Run("instance_activate_region(0, 0, 60, 60, false);"));
  EXPECT_EQ(Real("instance_exists(100002)"), 1);
  // Outside the region, but the caller keeps running.
  As(100004, "instance_deactivate_region(0, 0, 7, 7, false, true);");
  EXPECT_EQ(Real("instance_number(all)"), 2);
  EXPECT_EQ(Real("instance_exists(100001)"), 1);
  EXPECT_EQ(Real("instance_exists(100004)"), 1);
}

TEST_F(Movement, SnapWrapTowardsAndRandomPlaces) {
  const int block = AddBlockSprite("block", 8, 8);
  const int o = AddObject("o");
  const int s = AddObject("s");
  // The solid block covers x 0..319, so random places must lie in the right half.
  AddRoom("r", {{o, 13, 27, Sprite(block)}, {s, 0, 0, Sprite(AddBlockSprite("big", 320, 480)) + "solid = true;"}});
  Start();
  EXPECT_EQ(Of(100001, "place_snapped(8, 8)"), 0);
  As(100001, "move_snap(8, 8);");
  // Snapping to the nearest multiple of 8 takes 13 to 16 and 27 to 24.
  EXPECT_EQ(Of(100001, "x"), 16);
  EXPECT_EQ(Of(100001, "y"), 24);
  EXPECT_EQ(Of(100001, "place_snapped(8, 8)"), 1);
  // y is 24, which is not a multiple of 5.
  EXPECT_EQ(Of(100001, "place_snapped(0, 5)"), 0);
  As(100001, "x = -20; y = 700; move_wrap(true, true, 10);");
  EXPECT_EQ(Of(100001, "x"), 640);
  EXPECT_EQ(Of(100001, "y"), 200);
  As(100001, "x = 0; y = 0; move_towards_point(30, 40, 2);");
  // The target is 50 away, so speed 2 splits as 2·30/50 = 1.2 and 2·40/50 = 1.6.
  EXPECT_NEAR(Of(100001, "hspeed"), 1.2, 1e-9);
  EXPECT_NEAR(Of(100001, "vspeed"), 1.6, 1e-9);
  As(100001, "motion_set(180, 3); motion_add(90, 4);");
  // Direction 180 gives hspeed -3; adding speed 4 at 90 gives vspeed -4, because up is negative y.
  EXPECT_NEAR(Of(100001, "hspeed"), -3, 1e-9);
  EXPECT_NEAR(Of(100001, "vspeed"), -4, 1e-9);
  // Random places avoid the solid left half and keep the box in the room.
  for (int k = 0; k < 20; ++k) {
    As(100001, "x = 400; y = 100; move_random(4, 0);");
    const double x = Of(100001, "x"), y = Of(100001, "y");
    EXPECT_GE(x, 320);
    // The bounds 632 and 472 keep the 8-pixel box inside the room, and x stays on the 4-pixel
    // grid.
    EXPECT_LE(x, 632);
    EXPECT_EQ(int(x) % 4, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(y, 472);
  }
}

TEST_F(Movement, PositionDestroyChangeAndSprite) {
  const int block = AddBlockSprite("block", 8, 8);
  const int o = AddObject("o");
  const int p = AddObject("p");
  Objects.Get(p)->sprite = block;  // a changed instance takes the new object's sprite
  On(o, 1, 0, "global.log += 'D' + string(id - 100000);");
  AddRoom("r", {{o, 0, 0, Sprite(block)}, {o, 4, 4, Sprite(block)}, {o, 50, 50, Sprite(block)}});
  Start();
  ASSERT_TRUE(Run("position_destroy(5, 5);"));
  // Both boxes (0..7 and 4..11) contain (5,5); their destroy events run in id order.
  EXPECT_EQ(Text("global.log"), "D1D2");
  EXPECT_EQ(Real("instance_number(o)"), 1);
  ASSERT_TRUE(Run("position_change(51, 51, 9999, false);"));  // missing object: nothing
  EXPECT_EQ(Real("instance_number(o)"), 1);
  ASSERT_TRUE(Run("position_change(51, 51, p, false);"));
  EXPECT_EQ(Real("instance_number(o)"), 0);
  EXPECT_EQ(Real("instance_number(p)"), 1);
  // The changed instance keeps its id, 100003.
  EXPECT_EQ(Real("instance_position(51, 51, p)"), 100003);
  const int other = AddBlockSprite("other", 2, 2);
  As(100003, "instance_sprite(" + std::to_string(other) + "); instance_sprite(999);");
  EXPECT_EQ(Of(100003, "sprite_index"), other);
  // The invalid sprite index was ignored, so the box is now 2 x 2 (50..51) and (53,53) meets
  // nothing.
  EXPECT_EQ(Real("instance_position(53, 53, p)"), -4);
}

}  // namespace
