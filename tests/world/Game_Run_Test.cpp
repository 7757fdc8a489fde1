// A packed game run end to end by the real runner, headless: parents,
// several rooms, alarms, a persistent instance, creation code. The game
// reports its own state through errors it logs on purpose (a text that
// does not compile names itself in game_errors.log) and ends by itself.
#include "World_Fixture.h"

#include <sys/stat.h>

#include "code/Script_Class.h"
#include "loader/Game_Load.h"
#include "gamefile/Option_Main.h"
#include "support/Game_Fixture.h"
#include "support/RunProcess.h"
#include "world/Event_Main.h"

namespace {

using GameRun = WorldTest;

// A copy of the runner with the current tables appended as its game.
std::string PackGame(const std::string& dir) { return RunnableGame(dir, GameDataBytes()); }

TEST_F(GameRun, PackedGameRunsHeadlessAndEndsByItself) {
  Settings.DisplayErrors = false;
  Settings.WriteErrors = true;
  Settings.UninitializedZero = false;
  LibraryInitCode = {"global.creates = 0; global.cc = 0; global.alarms = 0; global.starts = 0; global.roomcc = 0; global.notes = '';"};
  const int base = AddObject("obj_base");
  const int child = AddObject("obj_child", base);
  const int keeper = AddObject("obj_keeper", -1, true);
  const int judge = AddObject("obj_judge");
  On(base, kEventCreate, 0, "global.creates += 1;");
  On(base, kEventAlarm, 0, "global.alarms += 1; if (global.alarms < 3) alarm[0] = 2;");
  On(keeper, kEventCreate, 0, "alarm[1] = 5;");
  On(keeper, kEventAlarm, 1, "room_goto_next();");
  On(keeper, kEventOther, kOtherRoomStart, "global.starts += 1;");
  On(keeper, kEventOther, kOtherGameEnd, "execute_string('# game end in room ' + string(room));");
  // A constant, and a script called by an action and by code.
  GameConstants = {{"JUDGE_DELAY", "1 + 2"}};
  auto script = std::make_unique<CScript>();
  script->code = "global.notes += argument0; return argument1 * 2;";
  Scripts.Add(std::move(script), "scr_note");
  CAction call;
  call.executionType = 1;
  call.functionName = "scr_note";
  call.argCount = 2;
  call.argKinds = {1, 0};
  call.args = {"n", "JUDGE_DELAY"};
  OnActions(judge, kEventCreate, 0, {call});
  On(judge, kEventCreate, 0, "alarm[2] = scr_note('c', JUDGE_DELAY) / 2;");
  On(judge, kEventAlarm, 2,
     "execute_string('# creates=' + string(global.creates) + ' cc=' + string(global.cc) +"
     " ' alarms=' + string(global.alarms) + ' starts=' + string(global.starts) +"
     " ' keepers=' + string(instance_number(obj_keeper)) + ' room=' + string(room) +"
     " ' roomcc=' + string(global.roomcc) + ' base=' + string(instance_number(obj_base)) +"
     " ' notes=' + global.notes);"
     "game_end();");
  AddRoom("rm_first", {{base}, {child, 10, 10, "global.cc += 10; alarm[0] = 1;"}, {keeper}},
          "global.roomcc += 1;");
  AddRoom("rm_second", {{judge}, {base}}, "global.roomcc += 1;");
  RoomOrder = {0, 1};
  (void)child;

  const std::string dir = MakeTempDir("world_run");
  ProcessResult r = RunProcess({PackGame(dir)}, {"LUDORA_HEADLESS=1", "LUDORA_FAST=1"}, dir, 30);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  const std::string log = ReadFile(dir + "/game_errors.log");
  // Child inherits the Create event; the keeper is carried and not made
  // again; both rooms ran their creation code; the alarms rearmed twice.
  EXPECT_NE(log.find("# creates=3 cc=10 alarms=3 starts=2 keepers=1 room=1 roomcc=2 base=1 notes=nc"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("# game end in room 1"), std::string::npos) << log;
}

TEST_F(GameRun, FatalErrorEndsTheRunWithStatusOne) {
  Settings.DisplayErrors = false;
  Settings.WriteErrors = true;
  const int o = AddObject("obj");
  On(o, kEventStep, kStepNormal, "room_goto(77);");
  AddRoom("rm", {{o}});
  RoomOrder = {0};
  const std::string dir = MakeTempDir("world_fatal");
  ProcessResult r = RunProcess({PackGame(dir)}, {"LUDORA_HEADLESS=1", "LUDORA_FAST=1"}, dir, 30);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(ReadFile(dir + "/game_errors.log").find("Unexisting room number: 77"), std::string::npos);
}

}  // namespace
