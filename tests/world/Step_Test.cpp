// The stages of a step, requests between steps, and lists that change while
// they are walked.
#include "World_Fixture.h"
#include "world/World_Hooks.h"

#include <memory>

#include "loader/Game_Load.h"
#include "gamefile/Option_Main.h"
#include "graphics/sprite/Sprite_Class.h"
#include "world/Event_Main.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"

namespace {

using Stepping = WorldTest;

TEST_F(Stepping, AlarmsCountDownOnlyForObjectsWithThatAlarm) {
  const int o = AddObject("o");
  On(o, kEventAlarm, 0, "global.log += 'a';");
  On(o, kEventAlarm, 1, "global.log += 'b';");
  AddRoom("r", {{o, 0, 0, "alarm[0] = 1; alarm[1] = 0; alarm[3] = 4;"}});
  Start();
  Steps(1);
  EXPECT_EQ(Text("global.log"), "a");  // 1 fires in the next step, 0 never
  Steps(3);
  EXPECT_EQ(Text("global.log"), "a");
  EXPECT_EQ(Real("o.alarm[1]"), -1);
  EXPECT_EQ(Real("o.alarm[3]"), 4);  // no Alarm 3 event: untouched
}

TEST_F(Stepping, OrderOfTheStagesWithinAStep) {
  const int o = AddObject("o");
  On(o, kEventStep, kStepBegin, "global.log += 'B' + string(x);");
  On(o, kEventAlarm, 0, "global.log += 'A';");
  On(o, kEventStep, kStepNormal, "global.log += 'S' + string(x);");
  On(o, kEventOther, kOtherOutside, "global.log += 'O';");
  On(o, kEventStep, kStepEnd, "global.log += 'E' + string(x) + string(xprevious);");
  On(o, kEventOther, kOtherAnimationEnd, "global.log += 'N';");
  AddRoom("r", {{o, 639, 0, "alarm[0] = 1; hspeed = 2;"}});
  Start();
  Steps(1);
  // Outside: x = 641 > room width; no sprite: Animation End each step.
  EXPECT_EQ(Text("global.log"), "B639AS639OE641639N");
  ASSERT_TRUE(Run("global.log = '';"));
  Steps(1);
  EXPECT_EQ(Text("global.log"), "B641S641OE643641N");
}

TEST_F(Stepping, DestroyedInStepStillMovesButGetsNothingMore) {
  const int o = AddObject("o");
  On(o, kEventStep, kStepNormal, "instance_destroy();");
  On(o, kEventDestroy, 0, "global.log += 'D';");
  On(o, kEventStep, kStepEnd, "global.log += 'E';");
  AddRoom("r", {{o, 0, 0, "hspeed = 5;"}});
  Start();
  CInstance* inst = FindInstance(100001);
  ASSERT_NE(inst, nullptr);
  DoStep();
  EXPECT_EQ(Text("global.log"), "D");
  EXPECT_EQ(CurrentRoom()->instances.size(), 0u);
  ASSERT_TRUE(Run("instance_destroy();"));  // on a temporary instance: harmless
}

TEST_F(Stepping, StepEventsThatCreateDestroyChangeAndDeactivateTheirNeighbours) {
  const int o = AddObject("o");
  const int other = AddObject("changed");
  // In the first step, instances act on the ones after them in the list.
  On(o, kEventStep, kStepNormal,
     "global.log += string(id - 100000);"
     "if (global.act) {"
     "  if (id == 100001) { instance_create(0, 0, o); with (100002) instance_destroy(); }"
     "  if (id == 100003) { with (100004) instance_deactivate_object(id);"
     "                      with (100005) instance_change(changed, false); }"
     "}");
  On(other, kEventStep, kStepNormal, "global.log += 'c';");
  AddRoom("r", {{o}, {o}, {o}, {o}, {o}, {o}});
  Start();
  ASSERT_TRUE(Run("global.act = 1;"));
  Steps(1);
  // 2 destroyed, 4 deactivated, 5 changed (its old self skipped, the new
  // one stepped in the changed object's turn), the new instance waits.
  EXPECT_EQ(Text("global.log"), "136c");
  ASSERT_TRUE(Run("global.log = ''; global.act = 0;"));
  Steps(1);
  EXPECT_EQ(Text("global.log"), "1367c");
  // Reactivated instances come back at the end of the list.
  ASSERT_TRUE(Run("global.log = ''; instance_activate_all();"));
  Steps(1);
  EXPECT_EQ(Text("global.log"), "13674c");
  EXPECT_EQ(Real("instance_count"), 6);
}

TEST_F(Stepping, WithSurvivesBodiesThatDestroyCreateAndDeactivate) {
  const int o = AddObject("o");
  On(o, kEventDestroy, 0, "instance_create(0, 0, o); global.log += 'D';");
  AddRoom("r", {{o}, {o}, {o}});
  Start();
  ASSERT_TRUE(Run("with (all) { instance_destroy(); global.log += 'w'; }"));
  // Instances made by the body are not visited by the same with.
  EXPECT_EQ(Text("global.log"), "DwDwDw");
  EXPECT_EQ(Real("instance_number(o)"), 3);
  ASSERT_TRUE(Run("global.log = ''; with (o) { instance_deactivate_all(false); global.log += 'x'; }"));
  // The first body deactivated every instance: the others are skipped.
  EXPECT_EQ(Text("global.log"), "x");
  EXPECT_EQ(Real("instance_count"), 0);
  Steps(2);
  ASSERT_TRUE(Run("instance_activate_object(o);"));
  EXPECT_EQ(Real("instance_number(o)"), 3);
}

TEST_F(Stepping, RoomChangeDuringWithAndNestedEventsStopsEventsNotTheLoop) {
  const int o = AddObject("o");
  const int r2 = 1;
  On(o, kEventOther, kOtherUser0, "global.log += 'u'; room_goto(1); global.log += 'v';");
  On(o, kEventOther, kOtherUser0 + 1, "global.log += 'w';");
  On(o, kEventStep, kStepNormal, "with (all) { event_user(0); event_user(1); } global.log += 'z';");
  AddRoom("r", {{o}, {o}});
  AddRoom("r2", {{o}});
  Start();
  Steps(1);
  // The first event_user requests the change: code goes on (v, z), events
  // do not (w, the second instance's step).
  EXPECT_EQ(Text("global.log"), "uvz");
  EXPECT_EQ(Game.room, r2);
}

// An object's instances get their events in the order of its list: the
// order they were made in, until instances leave the room after a sort by
// depth, which remakes the list in depth order.
TEST_F(Stepping, AnObjectsOrderFollowsTheDepthSortOnceInstancesLeave) {
  const int o = AddObject("o");
  On(o, kEventStep, kStepNormal, "global.log += string(id - 100000); if (id == global.kill) instance_destroy();");
  AddRoom("r", {{o, 0, 0, "depth = 0;"}, {o, 0, 0, "depth = 10;"}, {o, 0, 0, "depth = 5;"}, {o, 0, 0, "depth = 1;"}});
  AutomaticDraw = true;
  Start();
  ASSERT_TRUE(Run("global.kill = 0;"));
  Steps(2);  // sorted after the first, but nothing left: the list stays as made
  EXPECT_EQ(Text("global.log"), "12341234");
  ASSERT_TRUE(Run("global.log = ''; global.kill = 100003;"));
  Steps(2);
  EXPECT_EQ(Text("global.log"), "1234241");
}

TEST_F(Stepping, RestartResetsScoreAndLivesKeepsHealthEndPerformsGameEnd) {
  const int o = AddObject("o");
  On(o, kEventOther, kOtherGameEnd, "global.ended = 1; health = 1;");
  AddRoom("r", {{o}});
  Start();
  ASSERT_TRUE(Run("score = 10; lives = 2; health = 40; game_restart();"));
  Steps(1);
  EXPECT_TRUE(GameInProgress());
  EXPECT_EQ(Real("score"), 0);
  EXPECT_EQ(Real("lives"), -1);
  EXPECT_EQ(Real("health"), 1);  // set by the Game End event of the restart
  ASSERT_TRUE(Run("game_end();"));
  EXPECT_FALSE(HonourRequest());
  EndGame();
  EXPECT_EQ(CurrentRoom(), nullptr);
}

TEST_F(Stepping, FunctionKeysFireWhenTheirSettingAllows) {
  const int o = AddObject("o");
  AddRoom("r", {{o}});
  Start();
  ASSERT_TRUE(Run("keyboard_lastkey = 27;"));
  Settings.KeyEscEnds = false;
  DoStep();
  EXPECT_EQ(Game.pendingRoom, kRequestNone);
  EXPECT_EQ(Real("keyboard_lastkey"), 27);
  Settings.KeyEscEnds = true;
  DoStep();
  EXPECT_EQ(Game.pendingRoom, kRequestEnd);
  EXPECT_EQ(Real("keyboard_lastkey"), 0);
  Game.pendingRoom = kRequestNone;
  // F1 does not fire while nothing shows the game information; once
  // something does, it fires.
  static int shown = 0;
  auto installed = WorldHooks.stages.showGameInfo;
  WorldHooks.stages.showGameInfo = nullptr;
  ASSERT_TRUE(Run("keyboard_lastkey = 112;"));
  DoStep();
  EXPECT_EQ(Real("keyboard_lastkey"), 112);
  WorldHooks.stages.showGameInfo = [] { ++shown; };
  DoStep();
  WorldHooks.stages.showGameInfo = installed;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Real("keyboard_lastkey"), 0);
}

}  // namespace

namespace {

TEST_F(Stepping, BoundaryAndViewEventsEveryStepWhileTheyHold) {
  auto sprite = std::make_unique<CSprite>();
  RBitmapRecord frame;
  frame.width = 4;
  frame.height = 2;
  frame.pixels.resize(32);
  sprite->frames.push_back(frame);
  const int s = Sprites.Add(std::move(sprite), "spr");
  const int o = AddObject("o");
  Objects.Get(o)->sprite = s;
  On(o, kEventOther, kOtherOutside, "global.log += 'O';");
  On(o, kEventOther, kOtherBoundary, "global.log += 'B';");
  On(o, kEventOther, kOtherOutsideView0, "global.log += 'v';");
  On(o, kEventOther, kOtherBoundaryView0, "global.log += 'w';");
  AddRoom("r", {{o, 638, 0}});
  CRoom* room = Rooms.Get(0);
  room->viewsEnabled = true;
  room->views[0].visible = true;
  room->views[0].wview = 100;
  room->views[0].hview = 100;
  Start();
  Steps(2);
  // Box 638..641 crosses the right edge of the room; it is outside view 0.
  EXPECT_EQ(Text("global.log"), "BvwBvw");
  ASSERT_TRUE(Run("global.log = ''; with (o) x = 700;"));
  Steps(1);
  EXPECT_EQ(Text("global.log"), "OBvw");
}

}  // namespace

namespace {

TEST_F(Stepping, RestartWhoseStartFailsEndsAtTheNextCheckWithoutARoom) {
  const int o = AddObject("o");
  AddRoom("r", {{o}});
  Start();
  // Health survives a restart; the initialisation code then aborts.
  LibraryInitCode = {"if (health == 1) room_goto(77);"};
  ASSERT_TRUE(Run("health = 1; game_restart();"));
  EXPECT_TRUE(HonourRequest());
  EXPECT_EQ(CurrentRoom(), nullptr);
  EXPECT_EQ(Game.pendingRoom, kRequestAbort);
  DoStep();  // nothing to step in, no crash
  EXPECT_FALSE(HonourRequest());
  EXPECT_TRUE(Game.abortedByError);
  Game.abortedByError = false;
}

}  // namespace
