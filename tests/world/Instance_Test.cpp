// Instances: setters and their derived state, motion and animation, copy
// and change, and the built-in variables that reach them.
#include "World_Fixture.h"
#include "world/Instance_Setters.h"

#include <memory>
#include <vector>

#include "code/Variable_BuiltIn.h"
#include "graphics/sprite/Sprite_Class.h"
#include "world/Event_Main.h"
#include "code/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "world/Game_State.h"
#include "world/Variable_World.h"
#include "gamefile/Option_Main.h"

namespace {

using Instances = WorldTest;

int AddSprite(const std::string& name, int frames, int w, int h) {
  auto s = std::make_unique<CSprite>();
  for (int i = 0; i < frames; ++i) {
    RBitmapRecord b;
    b.width = w;
    b.height = h;
    b.pixels.resize(size_t(w * h * 4));
    s->frames.push_back(b);
  }
  TMask m;
  m.width = w;
  m.height = h;
  m.right = w - 1;
  m.bottom = h - 1;
  s->masks.push_back(m);
  return Sprites.Add(std::move(s), name);
}

TEST(InstanceMotion, DirectionSpeedAndComponentsStayConsistent) {
  CInstance i;
  i.SetDirection(-90);
  EXPECT_EQ(i.direction, 270);
  i.SetDirection(720);
  EXPECT_EQ(i.direction, 0);
  i.SetHspeed(3);
  i.SetVspeed(-4);
  EXPECT_EQ(i.speed, 5);
  EXPECT_NEAR(i.direction, 53.130102354, 1e-8);
  CInstance j;
  j.SetDirection(90);
  j.SetSpeed(2);
  EXPECT_EQ(j.hspeed, 0.0);  // snapped, not 1.2e-16
  EXPECT_EQ(j.vspeed, -2);
  // Friction stops a slow instance instead of reversing it; a negative
  // friction accelerates.
  CInstance k;
  k.SetSpeed(0.5);
  k.friction = 1;
  k.ApplyFrictionAndGravity();
  EXPECT_EQ(k.speed, 0);
  k.SetSpeed(1);
  k.friction = -0.5;
  k.ApplyFrictionAndGravity();
  EXPECT_EQ(k.speed, 1.5);
  // Gravity adds motion without snapping the components.
  CInstance g;
  g.gravity = 1;
  g.ApplyFrictionAndGravity();
  EXPECT_EQ(g.direction, 270);
  EXPECT_EQ(g.speed, 1);
}

TEST_F(Instances, SpriteAnimationAndBoundingBox) {
  const int three = AddSprite("three", 3, 4, 2);
  const int one = AddSprite("one", 1, 4, 2);
  const int o = AddObject("o");
  Objects.Get(o)->sprite = three;
  AddRoom("r", {{o, 10, 20}});
  Start();
  CInstance* inst = FindInstance(100001);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->bboxLeft, 10);
  EXPECT_EQ(inst->bboxRight, 13);
  EXPECT_EQ(inst->bboxBottom, 21);
  // Image speed 5 with 3 images wraps once per step, not modulo.
  inst->imageSpeed = 5;
  EXPECT_TRUE(AnimateInstance(*inst));
  EXPECT_EQ(inst->imageIndex, 2);
  inst->imageIndex = 2.5;
  SetInstanceSprite(*inst, one);
  EXPECT_EQ(inst->imageIndex, 0);  // fewer images: back to the first
  ASSERT_TRUE(Run("with (o) { image_xscale = 2; global.w = sprite_width; global.br = bbox_right; }"));
  EXPECT_EQ(Real("global.w"), 8);
  EXPECT_EQ(Real("global.br"), 17);
  // A copy has its own, correct box.
  ASSERT_TRUE(Run("with (o) global.copy = instance_copy(false);"));
  CInstance* copy = FindInstance(int(Real("global.copy")));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->bboxRight, 17);
  EXPECT_GT(copy->id, 100001);
  // Without a sprite there is no box and Animation End comes every step.
  CInstance bare = MakeInstance(0, -1, 5, 5);
  EXPECT_EQ(bare.bboxLeft, kNoBoundingBox);
  EXPECT_TRUE(AnimateInstance(bare));
  EXPECT_TRUE(AnimateInstance(bare));
}

TEST_F(Instances, ChangeKeepsIdAndVariablesAndMovesToTheEnd) {
  const int a = AddObject("a");
  const int b = AddObject("b");
  Objects.Get(b)->depth = 7;
  On(a, kEventDestroy, 0, "global.log += 'D';");
  On(b, kEventCreate, 0, "global.log += 'C' + string(v);");
  AddRoom("r", {{a}, {b}});
  Start();
  ASSERT_TRUE(Run("global.log = ''; with (100001) { v = 4; instance_change(b, true); }"));
  EXPECT_EQ(Text("global.log"), "DC4");
  Steps(1);  // the old one is removed at the end of the step
  CLiveRoom* room = CurrentRoom();
  ASSERT_EQ(room->instances.size(), 2u);
  EXPECT_EQ(room->instances[1]->id, 100001);
  EXPECT_EQ(room->instances[1]->objectIndex, b);
  EXPECT_EQ(room->instances[1]->depth, 7);
  EXPECT_EQ(Real("instance_number(b)"), 2);
  EXPECT_EQ(Real("instance_number(a)"), 0);
  // A missing object: reported, nothing changes; create gives noone.
  ASSERT_TRUE(Run("with (100001) instance_change(99, true); global.n = instance_create(0, 0, 99);"));
  EXPECT_NE(Errors.lastText.find("Creating instance for non-existing object: 99"), std::string::npos);
  EXPECT_EQ(Real("global.n"), -4);
}

// Instances destroyed in one step lend their memory to the ones made later:
// a new instance has none of the old one's variables or state, and the
// lists the old one was in do not keep it.
TEST_F(Instances, MadeAfterOthersWereFreedStartsFresh) {
  const int a = AddObject("a");
  AddObject("b", a);
  AddRoom("r", {{a}});
  Start();
  ASSERT_TRUE(Run("global.i = instance_create(10, 20, b);"
                  "with (global.i) { v = 'old'; hspeed = 3; alarm[2] = 9; image_xscale = 2;"
                  "  timeline_index = 4; depth = -5; instance_destroy(); }"));
  Steps(2);  // removed at the end of the first, freed at the start of the second
  EXPECT_EQ(Real("instance_number(a)"), 1);
  ASSERT_TRUE(Run("global.j = instance_create(30, 40, b);"));
  EXPECT_EQ(Real("instance_number(a)"), 2);
  EXPECT_EQ(Real("instance_number(b)"), 1);
  EXPECT_EQ(Real("global.j.x + global.j.xprevious"), 60);
  EXPECT_EQ(Real("global.j.hspeed + global.j.alarm[2] + global.j.image_xscale"), 0);
  EXPECT_EQ(Real("global.j.timeline_index + global.j.depth"), -1);
  EXPECT_EQ(Real("instance_exists(global.i)"), 0);
  Settings.UninitializedZero = false;  // so a missing variable is missing
  ASSERT_TRUE(Run("with (global.j) global.has = variable_local_exists('v');"));
  EXPECT_EQ(Real("global.has"), 0);
}

// self, other and an instance id count 0 or 1 by existence; a change takes
// an id of its own, so the next instance made gets the one after it.
TEST_F(Instances, NumberOfOneInstanceAndIdsAfterAChange) {
  const int a = AddObject("a");
  AddRoom("r", {{a}, {a}});
  Start();
  EXPECT_EQ(Real("instance_number(100001)"), 1);
  EXPECT_EQ(Real("instance_number(100099)"), 0);
  EXPECT_EQ(Real("instance_number(a)"), 2);
  ASSERT_TRUE(Run("with (100001) { global.s = instance_number(self); global.o = instance_number(other); }"));
  EXPECT_EQ(Real("global.s"), 1);
  EXPECT_EQ(Real("global.o"), 1);  // other is the caller here, which exists
  ASSERT_TRUE(Run("with (100002) instance_destroy(); global.d = instance_number(100002);"));
  EXPECT_EQ(Real("global.d"), 0);
  const int last = Game.lastInstanceId;
  ASSERT_TRUE(Run("with (100001) instance_change(a, false); global.n = instance_create(0, 0, a);"));
  EXPECT_EQ(Real("global.n"), last + 2);
}

TEST_F(Instances, VariableTableHasEveryEntryInOrder) {
  RegisterWorldVariables();  // a second call adds nothing
  EXPECT_EQ(BuiltinVariableCount(), 155);
  EXPECT_EQ(WorldGlobalVariableCount() + 17, 104);
  EXPECT_EQ(WorldInstanceVariableCount(), 51);
  EXPECT_EQ(FindBuiltinVariable("room"), 17);
  EXPECT_EQ(FindBuiltinVariable("x"), 104);
  EXPECT_EQ(FindBuiltinVariable("path_index"), 154);
  int readOnly = 0;
  for (int id = 0; id < BuiltinVariableCount(); ++id)
    if (!BuiltinVariableSet(id, nullptr, 0, RValue())) ++readOnly;
  // Reads of every variable work without an instance or room (no crash),
  // and room_speed refuses 0; the rest are the read-only ones.
  EXPECT_EQ(readOnly, 32 + 12 + 1);
}

// Variables the executor reads in place must name the field their getter
// gives: with every such field holding its own value, both reads agree.
TEST_F(Instances, VariablesReadInPlaceAreTheFieldsTheirGettersRead) {
  CInstance inst;
  std::vector<const RBuiltinVariable*> inPlace;
  for (int id = 0; id < BuiltinVariableCount(); ++id)
    if (const RBuiltinVariable* v = BuiltinVariableAt(id); v->real) inPlace.push_back(v);
  ASSERT_GE(inPlace.size(), 20u);
  for (size_t k = 0; k < inPlace.size(); ++k) inst.*(inPlace[k]->real) = 1000.25 + double(k);
  for (size_t k = 0; k < inPlace.size(); ++k) {
    RValue read;
    inPlace[k]->get(&inst, 0, read);
    EXPECT_TRUE(read.IsReal() && read.real == 1000.25 + double(k)) << inPlace[k]->name;
  }
}

TEST_F(Instances, VariablesWithSideEffects) {
  const int o = AddObject("o");
  On(o, kEventOther, kOtherNoMoreLives, "global.lifeless += 1;");
  On(o, kEventOther, kOtherNoMoreHealth, "global.dead += 1;");
  AddRoom("r", {{o}, {o}});
  Start();
  ASSERT_TRUE(Run("lives = 3; lives = 0; lives = 0; health = 0.5; health = -1; health = -2;"));
  EXPECT_EQ(Real("global.lifeless"), 2);  // once per instance, once only
  EXPECT_EQ(Real("global.dead"), 2);
  // Index wrap-around: argument[20] is argument0, alarm[12] is alarm 0.
  ASSERT_TRUE(Run("argument[20] = 'w'; with (100001) { alarm[12] = 5; global.al = alarm[0]; }"));
  EXPECT_EQ(Text("argument0"), "w");
  EXPECT_EQ(Real("global.al"), 5);
  EXPECT_EQ(Real("view_xview[9]"), Real("view_xview[0]"));
  EXPECT_EQ(Real("instance_id[1]"), 100002);
  EXPECT_EQ(Real("instance_id[instance_count]"), -4);
  // Booleans: 0.5 rounds to 0 (false), 0.6 to 1.
  ASSERT_TRUE(Run("with (100001) { visible = 0.5; global.v1 = visible; visible = 0.6; global.v2 = visible; }"));
  EXPECT_EQ(Real("global.v1"), 0);
  EXPECT_EQ(Real("global.v2"), 1);
  ASSERT_TRUE(Run("show_score = 0.5;"));
  EXPECT_EQ(Real("show_score"), 0);
  EXPECT_TRUE(Game.showScoreWritten);
  // room_speed 0.4 rounds to 0: reported, then the assignment fails.
  EXPECT_FALSE(Run("room_speed = 0.4;"));
  EXPECT_EQ(Errors.lastText, "Trying to set the room speed to a value <= 0.");
  EXPECT_EQ(Real("room_speed"), 30);
  EXPECT_FALSE(Run("id = 3;"));
  const std::string dir = Text("program_directory");
  EXPECT_FALSE(dir.empty());
  EXPECT_NE(dir.back(), '/');
  EXPECT_EQ(Real("ludora_version"), 800);
}

}  // namespace
