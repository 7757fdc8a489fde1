// The action library as drag-and-drop actions of the game data run it:
// function actions with their arguments, the relative flag, questions with
// "not", family by family, with what the player would observe.
#include <gtest/gtest.h>

#include "Mask_Sprites.h"
#include "World_Fixture.h"
#include "code/Code_Function.h"
#include "world/Event_Main.h"
#include "code/Script_Class.h"
#include "code/Script_Main.h"
#include "graphics/particles/Particle_Main.h"
#include "world/TimeLine_Class.h"

namespace {

// An action calling `function` with argument texts (expressions unless
// given as kind 2, text).
CAction Act(const std::string& function, std::vector<std::string> args, bool relative = false,
            std::vector<int> kinds = {}) {
  CAction a;
  a.kind = 0;
  a.executionType = 1;
  a.functionName = function;
  a.functionIndex = FindFunction(function);
  a.argCount = int32_t(args.size());
  a.argKinds = kinds.empty() ? std::vector<int32_t>(args.size(), 0) : std::vector<int32_t>(kinds.begin(), kinds.end());
  a.args = std::move(args);
  a.mayBeRelative = true;
  a.relative = relative;
  return a;
}
CAction Question(const std::string& function, std::vector<std::string> args, bool isNot = false,
                 bool relative = false) {
  CAction a = Act(function, std::move(args), relative);
  a.isQuestion = true;
  a.isNot = isNot;
  return a;
}

// An action as a project's manifest names it: {"do": verb, "args": [...]}.
CAction Readable(const std::string& verb, std::vector<std::string> args, bool relative = false) {
  CAction a;
  a.ReadableAction(verb);
  a.argCount = int32_t(args.size());
  a.argKinds.assign(args.size(), 0);
  a.args = std::move(args);
  a.relative = relative;
  a.AfterRead();
  return a;
}

class ActionTest : public WorldTest {
 protected:
  // One instance of an object whose step event is `actions`, at (x, y).
  void Scene(std::vector<CAction> actions, double x = 100, double y = 100) {
    obj_ = AddObject("obj_actor");
    OnActions(obj_, kEventStep, kStepNormal, std::move(actions));
    AddRoom("rm", {{obj_, x, y}});
    Start();
  }
  double Of(const std::string& field) { return Real("instance_find(obj_actor, 0)." + field); }
  int obj_ = -1;
};

TEST_F(ActionTest, MotionActionsSetOrAddAsTheRelativeFlagSays) {
  struct Case {
    CAction action;
    const char* field;
    double value;
  };
  const Case cases[] = {
      {Act("action_move_to", {"30", "40"}), "x", 30},
      {Act("action_move_to", {"30", "40"}, true), "x", 130},
      {Act("action_set_hspeed", {"3"}), "hspeed", 3},
      {Act("action_set_hspeed", {"3"}, true), "hspeed", 3},
      {Act("action_set_motion", {"90", "4"}), "vspeed", -4},
      {Act("action_set_gravity", {"270", "0.5"}, true), "gravity", 0.5},
      {Act("action_set_friction", {"0.25"}), "friction", 0.25},
      {Act("action_move", {"'000010000'", "5"}), "speed", 0},
      {Act("action_move", {"'000001000'", "5"}), "direction", 0},
      {Act("action_sprite_transform", {"2", "3", "45", "1"}), "image_xscale", -2},
      {Act("action_sprite_color", {"255", "0.5"}), "image_alpha", 0.5},
      {Act("action_timeline_set", {"0", "7.6", "0", "1"}), "timeline_position", 8},
  };
  for (const Case& c : cases) {
    SetUp();
    TimeLines.Add(std::make_unique<CTimeLine>(), "tl");
    Scene({c.action});
    // The second run shows what the relative flag adds.
    Steps(1);
    EXPECT_NEAR(Of(c.field), c.value, 1e-9) << c.action.functionName << " relative " << c.action.relative;
    TearDown();
  }
}

TEST_F(ActionTest, QuestionsGuardTheNextActionAndNotTurnsThemRound) {
  const int o = AddObject("obj_actor");
  OnActions(o, kEventStep, kStepNormal,
            {Question("action_if_variable", {"global.n", "2", "1"}),  // n < 2
             Act("action_set_score", {"10"}, true),
             Question("action_if_dice", {"1"}, true),  // never: a one-sided die always says yes
             Act("action_set_score", {"1000"}, true),
             Question("action_if_number", {"obj_actor", "1", "0"}),
             CodeAction("if (is_real(global.n)) global.n += 1;")});
  AddRoom("rm", {{o, 0, 0}}, "global.n = 0;");
  Start();
  Steps(4);
  EXPECT_EQ(Real("score"), 20);
  EXPECT_EQ(Real("global.n"), 4);
  // Comparing a string with a number is an error and false.
  Run("global.n = 'text';");
  Steps(1);
  EXPECT_NE(Text("error_last").find("Cannot compare arguments."), std::string::npos);
  EXPECT_EQ(Real("score"), 20);
}

TEST_F(ActionTest, LivesAlarmsAndTimeLinesFollowTheirRules) {
  const int o = AddObject("obj_actor");
  On(o, kEventOther, 6, "global.out += 1;");  // no more lives
  OnActions(o, kEventCreate, 0,
            {Act("action_set_life", {"1"}), Act("action_set_alarm", {"5", "0"}, true),
             Act("action_set_timeline", {"0", "2.4"})});
  OnActions(o, kEventStep, kStepNormal, {Act("action_set_life", {"-1"}, true)});
  TimeLines.Add(std::make_unique<CTimeLine>(), "tl");
  AddRoom("rm", {{o, 0, 0}}, "global.out = 0;");
  Start();
  // Relative on an alarm that is off sets it.
  EXPECT_EQ(Real("(100001).alarm[0]"), 5);
  EXPECT_EQ(Real("(100001).timeline_position"), 2);
  EXPECT_EQ(Real("(100001).timeline_running"), 1);
  Steps(3);  // 1 -> 0 fires once; 0 -> -1 and below do not
  EXPECT_EQ(Real("lives"), -2);
  EXPECT_EQ(Real("global.out"), 1);
}

// The sprite actions take only sprites that exist: a missing one is
// reported and changes nothing (sprite, scale, frame or speed).
TEST_F(ActionTest, SpriteActionsRefuseMissingSprites) {
  const int spr = AddBlockSprite("spr_block", 4, 4);
  const std::string missing = std::to_string(spr + 7);
  const int a = AddObject("obj_scaled"), b = AddObject("obj_animated");
  for (int o : {a, b}) OnActions(o, kEventCreate, 0, {CodeAction("sprite_index = spr_block;")});
  OnActions(a, kEventStep, kStepNormal, {Act("action_set_sprite", {missing, "2"})});
  OnActions(b, kEventStep, kStepNormal, {Act("action_sprite_set", {missing, "0", "5"})});
  AddRoom("rm", {{a, 0, 0}, {b, 0, 0}});
  Start();
  Steps(1);
  EXPECT_NE(Text("error_last").find("Setting instance to non-existing sprite: " + missing), std::string::npos);
  EXPECT_EQ(Real("obj_scaled.sprite_index"), spr);
  EXPECT_EQ(Real("obj_scaled.image_xscale"), 1);
  EXPECT_EQ(Real("obj_animated.sprite_index"), spr);
  EXPECT_EQ(Real("obj_animated.image_speed"), 1);
}

TEST_F(ActionTest, ObjectsAreCreatedWithTheirMotionBeforeTheirCreateEvent) {
  const int o = AddObject("obj_actor");
  const int made = AddObject("obj_made");
  On(made, kEventCreate, 0, "global.seen = speed;");
  OnActions(o, kEventCreate, 0,
            {Act("action_create_object_motion", {"obj_made", "5", "6", "3", "90"}, true),
             Act("action_create_object", {"999", "0", "0"})});
  AddRoom("rm", {{o, 10, 20}});
  Start();
  EXPECT_EQ(Real("global.seen"), 3);
  EXPECT_EQ(Real("instance_find(obj_made, 0).y"), 26);
  EXPECT_EQ(Real("instance_find(obj_made, 0).vspeed"), -3);
  EXPECT_NE(Text("error_last").find("Creating instance for non-existing object: 999"), std::string::npos);
}

TEST_F(ActionTest, CodeActionsRunScriptsAndTestExpressions) {
  auto script = std::make_unique<CScript>();
  script->code = "global.sum = argument0 + argument1 + argument4; if (argument2 == 'boom') { var s; s = 'a'; return s + 1; }";
  Scripts.Add(std::move(script), "scr_sum");
  ASSERT_TRUE(CompileScripts());
  const int o = AddObject("obj_actor");
  OnActions(o, kEventCreate, 0,
            {Act("action_execute_script", {"scr_sum", "2", "3", "0", "0", "10"}),
             Question("action_if", {"global.sum == 15"}), Act("action_set_score", {"7"}),
             Question("action_if", {"global.sum == 16"}), Act("action_set_score", {"8"}),
             Act("action_execute_script", {"scr_sum", "0", "0", "'boom'", "0", "0"})});
  AddRoom("rm", {{o, 0, 0}});
  Start();
  EXPECT_EQ(Real("score"), 7);
  // An error in the script is reported, not fatal.
  EXPECT_NE(Text("error_last").find("In script scr_sum"), std::string::npos) << Text("error_last");
  // So is a script that does not exist, with a message saying so.
  ASSERT_TRUE(Run("action_execute_script(99, 0, 0, 0, 0, 0);"));
  EXPECT_NE(Text("error_last").find("Trying to execute non-existing script."), std::string::npos)
      << Text("error_last");
}

TEST_F(ActionTest, ReadableActionsRunAsTheirNamesSay) {
  const int o = AddObject("obj_actor");
  OnActions(o, kEventCreate, 0,
            {Readable("var", {"global.count", "4"}), Readable("var", {"global.count", "3"}, true),
             Readable("set_score", {"global.count * 2"}), Readable("repeat", {"2"}),
             Readable("var", {"global.count", "1"}, true)});
  AddRoom("rm", {{o, 0, 0}});
  Start();
  EXPECT_EQ(Real("global.count"), 9);
  EXPECT_EQ(Real("score"), 14);
}

TEST_F(ActionTest, ParticleActionsWorkOnTheirOwnSystemAndSlots) {
  const int o = AddObject("obj_actor");
  OnActions(o, kEventCreate, 0,
            {Act("action_partemit_burst", {"0", "0", "5"}),  // before any emitter: reported
             Act("action_partsyst_create", {"-20"}),
             Act("action_parttype_create", {"3", "pt_shape_disk", "-1", "1", "1", "0"}),
             Act("action_parttype_life", {"3", "50", "50"}),
             Act("action_partemit_create", {"2", "ps_shape_rectangle", "0", "10", "0", "10"}),
             Act("action_partemit_burst", {"2", "3", "12"}),
             Act("action_partemit_stream", {"2", "3", "2"})});
  AddRoom("rm", {{o, 0, 0}});
  Start();
  EXPECT_NE(Text("error_last").find("The particle emitter must first be created."), std::string::npos);
  // One system at the asked depth; the burst's 12 particles, then 2 a step from the stream.
  ASSERT_EQ(ParticleSystems.size(), 1u);
  EXPECT_EQ(ParticleSystems[0].depth, -20);
  EXPECT_EQ(Real("part_particles_count(0)"), 12);
  Steps(3);
  EXPECT_EQ(Real("part_particles_count(0)"), 18);
  for (const RParticle& p : ParticleSystems[0].particles) {
    EXPECT_EQ(p.lifetime, 50);
    EXPECT_TRUE(p.x >= 0 && p.x <= 10 && p.y >= 0 && p.y <= 10);
  }
}

}  // namespace
