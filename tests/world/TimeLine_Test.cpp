// Time lines: the moments an instance's time line performs in each step, at
// every speed and direction, looping or not, and the functions that change
// time lines while the game runs.
#include <gtest/gtest.h>

#include <memory>

#include "world/Event_Main.h"
#include "world/TimeLine_Class.h"
#include "world/TimeLine_Main.h"
#include "World_Fixture.h"

namespace {

class TimeLineTest : public WorldTest {
 protected:
  // A time line whose moments log their step; the object ends every step with "|".
  int Line(std::initializer_list<int> steps) {
    auto t = std::make_unique<CTimeLine>();
    for (int s : steps) {
      RMoment m;
      m.step = s;
      m.event.actions.push_back(CodeAction("global.log += string(" + std::to_string(s) + ");"));
      t->moments.push_back(std::move(m));
    }
    return TimeLines.Add(std::move(t), "tl_" + std::to_string(TimeLines.Count()));
  }
  // Plays `steps` steps of an instance running `line` from `position` at `speed`.
  std::string Play(int line, double position, double speed, bool loop, int steps) {
    const int o = AddObject("obj_runner");
    On(o, kEventStep, kStepEnd, "global.log += '|';");
    On(o, kEventCreate, 0,
       "timeline_index = " + std::to_string(line) + "; timeline_position = " + std::to_string(position) +
           "; timeline_speed = " + std::to_string(speed) + "; timeline_loop = " + (loop ? "true" : "false") +
           "; timeline_running = true;");
    AddRoom("rm", {{o}});
    EXPECT_TRUE(CompileTimeLines());
    Start();
    Steps(steps);
    return Text("global.log");
  }
};

TEST_F(TimeLineTest, MomentsRunInTheStepsTheirPositionPasses) {
  struct Case {
    std::initializer_list<int> moments;
    double position, speed;
    bool loop;
    int steps;
    const char* log;
  };
  const Case cases[] = {
      // Speed 1: moment 0 in the first step, moment 3 in the fourth.
      {{0, 3}, 0, 1, false, 5, "0|||3||"},
      // Speed 0.5: each moment once, in the step that moves past it.
      {{1, 2}, 0, 0.5, false, 6, "||1||2||"},
      // Speed 3 (and 2): several moments in one step.
      {{1, 2, 3}, 0, 3, false, 2, "12|3|"},
      {{0, 1, 2, 3}, 0, 2, false, 3, "01|23||"},
      // Looping at the last moment: back to 0 in the same step, moment 0 in the next.
      {{0, 2}, 0, 1, true, 5, "0||2|0||"},
      // Backwards from 5: moment 5 in the step from 5 to 4, moment 2 in the step from 2 to 1.
      {{2, 5}, 5, -1, false, 5, "5|||2||"},
  };
  for (const Case& c : cases) {
    SetUp();
    const int line = Line(c.moments);
    EXPECT_EQ(Play(line, c.position, c.speed, c.loop, c.steps), c.log) << c.speed << " " << c.position;
    TearDown();
  }
}

TEST_F(TimeLineTest, StoppedOrEmptyTimeLinesStayWhereTheyAre) {
  const int line = Line({0, 1});
  const int empty = TimeLines.Add(std::make_unique<CTimeLine>(), "tl_empty");
  const int o = AddObject("obj_runner");
  On(o, kEventCreate, 0,
     "timeline_index = " + std::to_string(line) + "; other_line = " + std::to_string(empty) + ";");
  AddRoom("rm", {{o}});
  ASSERT_TRUE(CompileTimeLines());
  Start();
  Steps(3);  // not running yet
  EXPECT_EQ(Text("global.log"), "");
  EXPECT_EQ(Real("obj_runner.timeline_position"), 0);
  Run("with (obj_runner) { timeline_index = other_line; timeline_running = true; }");
  Steps(3);
  EXPECT_EQ(Real("obj_runner.timeline_position"), 0);
}

TEST_F(TimeLineTest, TimeLinesMadeAndChangedWhileTheGameRuns) {
  const int o = AddObject("obj_runner");
  AddRoom("rm", {{o}});
  Start();
  ASSERT_TRUE(Run("global.t = timeline_add();"
                  "timeline_moment_add(global.t, 2, 'global.log += \"b\";');"
                  "timeline_moment_add(global.t, 0, 'global.log += \"a\";');"
                  "timeline_moment_add(global.t, 2, 'global.log += \"c\";');"
                  "with (obj_runner) { timeline_index = global.t; timeline_running = true; }"));
  const double t = Real("global.t");
  EXPECT_EQ(Text("timeline_get_name(global.t)"), "__newtimeline" + std::to_string(int(t)));
  EXPECT_EQ(Real("timeline_exists(global.t)"), 1);
  Steps(3);
  EXPECT_EQ(Text("global.log"), "abc");  // two actions in one moment, in order
  ASSERT_TRUE(Run("timeline_moment_clear(global.t, 0); with (obj_runner) timeline_position = 0;"));
  Steps(3);
  EXPECT_EQ(Text("global.log"), "abcbc");
  ASSERT_TRUE(Run("timeline_clear(global.t); with (obj_runner) timeline_position = 0;"));
  Steps(3);
  EXPECT_EQ(Text("global.log"), "abcbc");
  EXPECT_EQ(Real("timeline_delete(global.t)"), 1);
  EXPECT_EQ(Real("timeline_exists(global.t)"), 0);
  EXPECT_EQ(Text("timeline_name(global.t)"), "<undefined>");
  Steps(2);  // an instance whose time line is gone stops advancing
  Run("timeline_delete(global.t);");
  EXPECT_NE(Text("error_last").find("Trying to delete non-existing timeline."), std::string::npos);
}

}  // namespace
