// Triggers: conditions tested at their moment of the step for the instances
// that listen, the trigger events they start, their constants and errors.
#include <gtest/gtest.h>

#include <memory>

#include "code/Trigger_Class.h"
#include "world/Event_Main.h"
#include "world/Trigger_Main.h"
#include "World_Fixture.h"

namespace {

class TriggerTest : public WorldTest {
 protected:
  int AddTrigger(const std::string& name, const std::string& condition, int moment) {
    auto t = std::make_unique<CTrigger>();
    t->name = name;
    t->condition = condition;
    t->moment = moment;
    t->constantName = name;
    return Triggers.Add(std::move(t), name);
  }
};

TEST_F(TriggerTest, ConditionsAreTestedAtTheirMomentForTheInstancesThatListen) {
  const int begin = AddTrigger("tr_begin", "global.tested += 1; return x > 5;", 0);
  const int step = AddTrigger("tr_step", "return true;", 1);
  AddTrigger("tr_nobody", "global.nobody += 1; return true;", 2);
  const int o = AddObject("o");
  On(o, kEventTrigger, begin, "global.log += 'B' + string(x);");
  On(o, kEventStep, kStepBegin, "global.log += 'b';");
  // The first time, the step trigger makes another listener: not tested in the same pass.
  On(o, kEventTrigger, step, "global.log += 'T'; if (!global.made) { global.made = true; instance_create(0, 0, o); }");
  On(o, kEventStep, kStepNormal, "global.log += 's';");
  AddRoom("r", {{o, 10, 0}, {o, 0, 0}}, "global.tested = 0; global.nobody = 0; global.made = false;");
  ASSERT_TRUE(CompileTriggers());
  Start();
  Steps(1);
  EXPECT_EQ(Text("global.log"), "B10bbTTsss");
  Steps(1);
  EXPECT_EQ(Text("global.log"), "B10bbTTsssB10bbbTTTsss");
  EXPECT_EQ(Real("global.tested"), 5);
  EXPECT_EQ(Real("global.nobody"), 0);  // no object listens: never evaluated
  // The trigger's constant stands for its number; event_perform runs trigger events too.
  EXPECT_EQ(Real("tr_step"), step);
  ASSERT_TRUE(Run("global.log = ''; with (100001) event_perform(ev_trigger, tr_step);"));
  EXPECT_EQ(Text("global.log"), "T");
}

TEST_F(TriggerTest, FailingConditionsAreReportedWithTheTriggersName) {
  const int bad = AddTrigger("tr_bad", "var s; s = 'a'; return s + 1;", 1);
  const int good = AddTrigger("tr_good", "return 'text';", 1);  // a string counts as false
  const int o = AddObject("o");
  On(o, kEventTrigger, bad, "global.log += 'X';");
  On(o, kEventTrigger, good, "global.log += 'Y';");
  AddRoom("r", {{o, 0, 0}});
  ASSERT_TRUE(CompileTriggers());
  Start();
  Steps(2);
  EXPECT_EQ(Text("global.log"), "");
  EXPECT_NE(Text("error_last").find("ERROR in trigger tr_bad"), std::string::npos) << Text("error_last");

  AddTrigger("tr_broken", "return (;", 2);
  EXPECT_FALSE(CompileTriggers());
  EXPECT_NE(Text("error_last").find("COMPILATION ERROR in condition of trigger tr_broken"), std::string::npos);
}

}  // namespace
