// Rooms: entering and leaving with events and creation code, persistent
// instances and rooms, requests, views, and the room functions.
#include <cmath>

#include "World_Fixture.h"
#include "world/Instance_Setters.h"

#include "world/Event_Main.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"

namespace {

using RoomsTest = WorldTest;

TEST_F(RoomsTest, EnteringANewRoomRunsCodeThenCreateOneByOneThenGameAndRoomStart) {
  const int o = AddObject("o");
  On(o, kEventCreate, 0, "global.log += 'C' + string(id - 100000) + string(instance_number(o));");
  On(o, kEventOther, kOtherGameStart, "global.log += 'G';");
  On(o, kEventOther, kOtherRoomStart, "global.log += 'S';");
  AddRoom("first", {{o, 0, 0, "global.log += 'c';"}, {o}}, "global.log += 'R';");
  Start();
  // Creation code before Create; the second instance not yet there for the
  // first's Create; room code after Game Start, before Room Start.
  EXPECT_EQ(Text("global.log"), "cC12C22GGRSS");
}

// Ids are looked up through an index kept with the object lists; two
// instances sharing an id are found in list order, destroyed ones never.
TEST_F(RoomsTest, InstancesAreFoundByIdThroughEveryChangeOfTheList) {
  const int o = AddObject("o");
  CLiveRoom room;
  room.RebuildLists();
  CInstance* a = room.AddInstance(o, 0, 0);
  CInstance* b = room.AddInstance(o, 0, 0);
  EXPECT_EQ(room.FindById(a->id), a);
  EXPECT_EQ(room.FindById(b->id), b);
  EXPECT_EQ(room.FindById(b->id + 1), nullptr);
  a->destroyed = true;
  EXPECT_EQ(room.FindById(a->id), nullptr);
  room.RemoveDestroyed();
  EXPECT_EQ(room.FindById(a->id), nullptr);
  EXPECT_EQ(room.FindById(b->id), b);
  // A second instance with b's id, deeper, so the depth sort puts it first.
  CInstance* twin = room.Adopt(std::make_unique<CInstance>(MakeInstance(b->id, o, 0, 0)));
  twin->depth = 10;
  EXPECT_EQ(room.FindById(b->id), b);
  room.SortByDepth();
  EXPECT_EQ(room.FindById(b->id), twin);
  twin->destroyed = true;
  EXPECT_EQ(room.FindById(b->id), b);
}

TEST_F(RoomsTest, NonPersistentRoomsAreMadeAgainAndPersistentOnesKept) {
  const int o = AddObject("o");
  On(o, kEventCreate, 0, "global.log += 'C';");
  On(o, kEventOther, kOtherRoomStart, "global.log += 'S';");
  On(o, kEventOther, kOtherRoomEnd, "global.log += 'E';");
  const int a = AddRoom("a", {{o}}, "global.log += 'A';");
  const int b = AddRoom("b", {{o}}, "global.log += 'B';", true);
  Start();
  ASSERT_TRUE(Run("global.log = ''; with (100002) x = 0; room_goto(b);"));
  Steps(1);
  EXPECT_EQ(Game.room, b);
  EXPECT_EQ(Text("global.log"), "ECBS");
  ASSERT_TRUE(Run("global.log = ''; with (100002) x = 55; room_goto(a);"));
  Steps(1);
  EXPECT_EQ(Game.room, a);
  EXPECT_EQ(FindInstance(100001)->id, 100001);  // same id from the definition
  ASSERT_TRUE(Run("global.log = ''; room_goto(b);"));
  Steps(1);
  // Persistent room: no creation code, no Create, but Room Start; state kept.
  EXPECT_EQ(Text("global.log"), "ES");
  EXPECT_EQ(FindInstance(100002)->x, 55);
}

TEST_F(RoomsTest, PersistentInstancesAreCarriedAndReplaceTheirOlderCopy) {
  const int keeper = AddObject("keeper", -1, true);
  const int o = AddObject("o");
  On(keeper, kEventCreate, 0, "global.creates += 1;");
  On(keeper, kEventOther, kOtherRoomStart, "global.starts += 1;");
  const int home = AddRoom("home", {{keeper, 5, 5}, {o}});
  const int away = AddRoom("away", {{o}});
  Start();
  ASSERT_TRUE(Run("with (keeper) { x = 40; mine = 7; } room_goto(away);"));
  Steps(1);
  EXPECT_EQ(Game.room, away);
  ASSERT_NE(FindInstance(100001), nullptr);
  EXPECT_EQ(FindInstance(100001)->x, 40);
  ASSERT_TRUE(Run("room_goto(home);"));
  Steps(1);
  // Home made again: its own copy (same id) is marked destroyed, the carried
  // one stays, with its variables; Create ran only once.
  EXPECT_EQ(Real("instance_number(keeper)"), 1);
  EXPECT_EQ(Real("keeper.mine"), 7);
  EXPECT_EQ(Real("keeper.x"), 40);
  EXPECT_EQ(Real("global.creates"), 1);
  EXPECT_EQ(Real("global.starts"), 3);
  (void)home;
}

TEST_F(RoomsTest, RequestsStopEventsAndAreHonouredAtTheEndOfThePass) {
  const int o = AddObject("o");
  const int late = AddObject("late");
  On(o, kEventCreate, 0, "global.log += 'C'; room_goto(next); global.log += 'c';");
  On(late, kEventCreate, 0, "global.log += 'L';");
  On(o, kEventOther, kOtherRoomStart, "global.log += 'S';");
  On(o, kEventStep, kStepBegin, "global.log += 'B';");
  AddRoom("first", {{o}, {late, 0, 0, "global.log += 'l';"}}, "global.log += 'R';");
  const int next = AddRoom("next", {});
  Start();
  // Code goes on after the request; events and later Creates do not; the
  // creation codes still run.
  EXPECT_EQ(Text("global.log"), "CclR");
  EXPECT_EQ(Game.pendingRoom, next);
  ASSERT_TRUE(HonourRequest());
  EXPECT_EQ(Game.room, next);
  // Fatal requests: an unknown room, past the last room.
  ASSERT_TRUE(Run("room_goto_next();"));
  EXPECT_EQ(Game.pendingRoom, kRequestAbort);
  EXPECT_NE(Errors.lastText.find("Moving to next room after the last room."), std::string::npos);
}

TEST_F(RoomsTest, RoomGotoInBeginStepSkipsTheRestOfTheStep) {
  const int o = AddObject("o");
  On(o, kEventStep, kStepBegin, "global.log += 'B'; if (global.go) room_goto(other_room);");
  On(o, kEventStep, kStepNormal, "global.log += 'S';");
  On(o, kEventAlarm, 0, "global.log += 'A';");
  AddRoom("r", {{o, 0, 0, "alarm[0] = 1; hspeed = 3;"}});
  AddRoom("other_room", {});
  Start();
  ASSERT_TRUE(Run("global.go = 1;"));
  DoStep();
  EXPECT_EQ(Text("global.log"), "B");
  EXPECT_EQ(FindInstance(100001)->x, 0);  // no motion either
}

TEST_F(RoomsTest, RoomOrderNeighbours) {
  const int a = AddRoom("a", {});
  const int b = AddRoom("b", {});
  const int c = AddRoom("c", {});
  Start({a, b, a, c});
  EXPECT_EQ(RoomFirst(), a);
  EXPECT_EQ(RoomLast(), c);
  EXPECT_EQ(RoomNext(a), c);      // after the last entry equal to a
  EXPECT_EQ(RoomPrevious(b), a);
  EXPECT_EQ(RoomPrevious(a), -1);  // the first room
  EXPECT_EQ(RoomNext(c), -1);
  EXPECT_EQ(RoomNext(9), -1);
}

TEST_F(RoomsTest, ViewsFollowWithBordersCentringClampAndSpeed) {
  const int o = AddObject("o");
  AddRoom("r", {{o, 500, 100}});
  CRoom* stored = Rooms.Get(0);
  stored->width = 1000;
  stored->viewsEnabled = true;
  stored->views[0].visible = true;
  stored->views[0].follow = o;
  stored->views[1] = stored->views[0];
  stored->views[1].hborder = 400;  // 2 * 400 >= 640: centred
  stored->views[1].hspeed = 0;     // never moves
  stored->views[2] = stored->views[0];
  stored->views[2].hborder = 400;
  Start();
  CLiveRoom* room = CurrentRoom();
  room->FollowViews();
  EXPECT_EQ(room->views[0].xview, 0);  // inside the border: stays
  EXPECT_EQ(room->views[1].xview, 0);
  EXPECT_EQ(room->views[2].xview, 180);  // 500 - 640 / 2
  SetInstancePosition(*FindInstance(100001), 990, 100);
  room->FollowViews();
  EXPECT_EQ(room->views[0].xview, 360);  // clamped to width - 640
  room->width = 300;
  room->FollowViews();
  EXPECT_EQ(room->views[0].xview, -340);  // a room narrower than the view
  // Positions past any 64-bit sum (a game's value, a damaged save) clamp too.
  room->width = 1000;
  for (double x : {1e300, HUGE_VAL, -1e300, 9.2e18, -9.3e18}) {
    SetInstancePosition(*FindInstance(100001), x, 100);
    room->FollowViews();
    EXPECT_EQ(room->views[0].xview, x > 0 ? 360 : 0) << x;
  }
}

TEST_F(RoomsTest, RoomFunctionsChangeTheStoredRooms) {
  AddRoom("r", {});
  Start();
  ASSERT_TRUE(Run("global.d = room_duplicate(r); room_set_width(global.d, 320); room_set_caption(global.d, 'dup');"
                  "global.id = room_instance_add(global.d, 4, 5, 0); global.bad = room_instance_add(99, 0, 0, 0);"
                  "room_set_view(global.d, 9, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, -1);"));
  const int d = int(Real("global.d"));
  EXPECT_EQ(Text("room_get_name(global.d)"), "__newroom1");
  EXPECT_EQ(Rooms.Get(d)->width, 320);
  EXPECT_EQ(Rooms.Get(d)->caption, "dup");
  EXPECT_EQ(Rooms.Get(d)->instances.size(), 1u);
  EXPECT_EQ(Real("global.bad"), -1);
  EXPECT_EQ(Real("room_width"), 640);  // the live room is unchanged
  Rooms.Delete(d);
  ASSERT_TRUE(Run("room_assign(global.d, r); room_assign(r, r); room_assign(50, r);"));
  EXPECT_EQ(Text("room_get_name(global.d)"), "__newroom1");  // the empty slot is filled
  EXPECT_EQ(Rooms.Get(d)->width, 640);
  EXPECT_NE(Errors.lastText.find("Error assigning a room."), std::string::npos);
  ASSERT_TRUE(Run("room_duplicate(42);"));
  EXPECT_NE(Errors.lastText.find("Trying to duplicate non-existing room."), std::string::npos);
  EXPECT_EQ(Real("room_exists(42)"), 0);
}

}  // namespace

namespace {

TEST_F(RoomsTest, RoomGotoInRoomStartIsHonouredAfterAnEventlessPass) {
  const int o = AddObject("o");
  On(o, kEventOther, kOtherRoomStart, "if (room == first) room_goto(second);");
  On(o, kEventStep, kStepBegin, "global.log += string(room);");
  const int first = AddRoom("first", {{o}});
  const int second = AddRoom("second", {{o}});
  Start({second, first});
  Steps(1);
  EXPECT_EQ(Text("global.log"), "1");
  ASSERT_TRUE(Run("room_goto(first);"));
  Steps(1);  // the step stops at once; first's Room Start asks for second
  EXPECT_EQ(Game.room, first);
  EXPECT_EQ(Game.pendingRoom, second);
  Steps(1);  // a pass without events, then the change
  EXPECT_EQ(Text("global.log"), "1");
  EXPECT_EQ(Game.room, second);
  Steps(1);
  EXPECT_EQ(Text("global.log"), "11");
}

}  // namespace

namespace {

TEST_F(RoomsTest, DepthSortIsStableGreatestFirstAndBackgroundsScroll) {
  const int o = AddObject("o");
  AddRoom("r", {{o, 0, 0, "depth = 5;"}, {o, 1, 0, "depth = 9;"}, {o, 2, 0, "depth = 5;"}, {o, 3, 0}});
  Rooms.Get(0)->backgrounds[2].hspeed = 1.5;
  Start();
  CLiveRoom* room = CurrentRoom();
  room->SortByDepth();
  std::vector<int> order;
  for (auto& p : room->instances) order.push_back(p->id - 100000);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 4}));
  Steps(2);
  EXPECT_EQ(room->backgrounds[2].x, 3);
}

}  // namespace

namespace {

TEST_F(RoomsTest, ViewsFollowAndDepthOrdersEventsEachStepWithoutADisplay) {
  const int o = AddObject("o");
  // Animation End (no sprite: every step) goes in room order.
  On(o, kEventOther, kOtherAnimationEnd, "global.log += string(id - 100000);");
  AddRoom("r", {{o, 0, 0}, {o, 0, 0, "depth = 3;"}});
  CRoom* stored = Rooms.Get(0);
  stored->width = 2000;
  stored->viewsEnabled = true;
  stored->views[0].visible = true;
  stored->views[0].follow = 100001;
  Start();
  ASSERT_TRUE(Run("with (100001) x = 1000;"));
  Steps(1);
  EXPECT_EQ(Real("view_xview[0]"), 1000 + 32 - 640);
  // The deeper instance comes first in room order; by-object lists keep
  // creation order.
  EXPECT_EQ(Text("global.log"), "21");
}

}  // namespace

namespace {

TEST_F(RoomsTest, PersistentInstanceBackInAPersistentRoomReplacesItsOldCopy) {
  const int keeper = AddObject("keeper", -1, true);
  const int home = AddRoom("home", {{keeper}}, "", true);
  const int away = AddRoom("away", {});
  Start();
  ASSERT_TRUE(Run("keeper.x = 9; room_goto(away);"));
  Steps(1);
  ASSERT_TRUE(Run("room_goto(home);"));
  Steps(1);
  EXPECT_EQ(Game.room, home);
  EXPECT_EQ(Real("instance_number(keeper)"), 1);
  EXPECT_EQ(Real("keeper.x"), 9);
  Steps(1);  // the older, destroyed copy is gone after the cleanup
  EXPECT_EQ(Real("instance_count"), 1);
  (void)away;
}

}  // namespace
