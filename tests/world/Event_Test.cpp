// Events: lookup with inheritance, the action interpreter, dispatch lists
// and the event and object functions.
#include "World_Fixture.h"

#include "code/Code_Function.h"
#include "world/Event_Main.h"
#include "world/Object_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"

namespace {

using Events = WorldTest;

// The chain is child, then parent, then grand. Only the parent's event calls event_inherited.
TEST_F(Events, EmptyChildEventDoesNotHideTheParentsAndInheritedReachesTheGrandparent) {
  const int grand = AddObject("grand");
  const int parent = AddObject("parent", grand);
  const int child = AddObject("child", parent);
  On(grand, kEventOther, kOtherUser0, "global.log += 'G';");
  On(parent, kEventOther, kOtherUser0, "global.log += 'P'; event_inherited();");
  // The child's own user event exists but has no actions.
  OnActions(child, kEventOther, kOtherUser0, {});
  AddRoom("r", {{child}});
  Start();
  // The log is cleared first so that only this call's output is compared.
  ASSERT_TRUE(Run("global.log = ''; with (child) event_user(0);"));
  // The parent's event ran, and event_inherited from it went one level up.
  EXPECT_EQ(Text("global.log"), "PG");
  // Because the child's own event has no actions, the lookup resolves to the parent's event.
  EXPECT_EQ(FindEvent(child, kEventOther, kOtherUser0).object, parent);
}

// player inherits from mover, and brick from wall. player has an event with wall, and mover has
// one with brick.
TEST_F(Events, CollisionWithAParentFiresForItsChildrenOwnAncestorsFirst) {
  const int wall = AddObject("wall");
  const int brick = AddObject("brick", wall);
  const int mover = AddObject("mover");
  const int player = AddObject("player", mover);
  On(player, kEventCollision, wall, "a = 1;");
  On(mover, kEventCollision, brick, "a = 2;");
  Start();
  // Own chain with brick first (mover), before player with brick's parent.
  EXPECT_EQ(FindEvent(player, kEventCollision, brick).object, mover);
  EXPECT_EQ(FindEvent(player, kEventCollision, wall).object, player);
  // wall has no event with any of these objects, so the result holds no actions.
  EXPECT_EQ(FindEvent(wall, kEventCollision, player).actions, nullptr);
  const auto& pairs = CollisionPairs();
  // The pair list holds player with wall and with brick (the latter through mover). mover alone is
  // not paired with wall because it has no such event.
  EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::make_pair(wall, player)), pairs.end());
  EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::make_pair(brick, player)), pairs.end());
  EXPECT_EQ(std::find(pairs.begin(), pairs.end(), std::make_pair(wall, mover)), pairs.end());
}

TEST_F(Events, LookupsNeverGrowAndOddNumbersAreHarmless) {
  const int o = AddObject("o");
  On(o, kEventKeyboard, 200, "global.key = 1;");
  AddRoom("r", {{o}});
  Start();
  // Keys above 128 have no dispatch list; performing them explicitly works.
  EXPECT_TRUE(DispatchList(kEventKeyboard, 200).empty());
  EXPECT_TRUE(DispatchList(kEventKeyboard, 128).empty());
  // These calls give unknown or out-of-range numbers. They must run without fault and must not
  // reach the key 200 event.
  EXPECT_TRUE(Run("with (o) { event_perform(12, 0); event_perform(5, -1); event_perform(5, 1000000000); }"));
  EXPECT_EQ(Real("global.key"), 0);
  // Performing the same type and key as the event added above runs it directly.
  EXPECT_TRUE(Run("with (o) event_perform(5, 200);"));
  EXPECT_EQ(Real("global.key"), 1);
}

// Question A, question B, action X, else, action Y, without blocks.
TEST_F(Events, ElseBindsToTheQuestionWhoseThenPartEndsBeforeIt) {
  // Both questions are code actions that return the global's value.
  const int o = AddObject("o");
  OnActions(o, kEventOther, kOtherUser0,
            {CodeAction("return global.A;", true), CodeAction("return global.B;", true),
             CodeAction("global.log += 'X';"), ControlAction(3), CodeAction("global.log += 'Y';")});
  AddRoom("r", {{o}});
  Start();
  struct Case {
    int a, b;
    const char* log;
  };
  // X runs only when both A and B are 1. A at 0 gives Y whatever B is, and A = 1 with B = 0 also
  // gives Y.
  for (Case c : {Case{0, 0, "Y"}, Case{0, 1, "Y"}, Case{1, 1, "X"}, Case{1, 0, "Y"}}) {
    ASSERT_TRUE(Run("global.log = ''; global.A = " + std::to_string(c.a) + "; global.B = " +
                    std::to_string(c.b) + "; with (o) event_user(0);"));
    EXPECT_EQ(Text("global.log"), c.log) << c.a << c.b;
  }
}

TEST_F(Events, RepeatBlocksExitAndNot) {
  const int o = AddObject("o");
  // repeat 3 of a block; repeat 0 skips its block; exit inside a block ends
  // the whole event.
  OnActions(o, kEventOther, kOtherUser0,
            {RepeatAction("1 + 2"), ControlAction(1), CodeAction("global.log += 'a';"),
             CodeAction("global.log += 'b';"), ControlAction(2), RepeatAction("global.n"),
             ControlAction(1), CodeAction("global.log += 'c';"), ControlAction(2),
             RepeatAction("-1"), CodeAction("global.log += 'd';"), ControlAction(1),
             CodeAction("global.log += 'e';"), ControlAction(4), CodeAction("global.log += 'f';"),
             ControlAction(2), CodeAction("global.log += 'g';")});
  // isNot turns the question's true result into false, so N is skipped and the action after the
  // else runs.
  CAction negated = CodeAction("return 1;", true);
  negated.isNot = true;
  OnActions(o, kEventOther, kOtherUser0 + 1,
            {negated, CodeAction("global.log += 'N';"), ControlAction(3), CodeAction("global.log += 'n';")});
  AddRoom("r", {{o}});
  Start();
  ASSERT_TRUE(Run("global.log = ''; global.n = 0; with (o) event_user(0);"));
  EXPECT_EQ(Text("global.log"), "ababab" "e");
  ASSERT_TRUE(Run("global.log = ''; global.n = 2; with (o) event_user(0);"));
  EXPECT_EQ(Text("global.log"), "ababab" "cc" "e");
  ASSERT_TRUE(Run("global.log = ''; with (o) event_user(1);"));
  EXPECT_EQ(Text("global.log"), "n");
}

TEST_F(Events, ActionsAppliedToAnObjectAndQuestionsOverItsInstances) {
  const int runner = AddObject("runner");
  const int target = AddObject("target");
  const int nobody = AddObject("nobody");
  // mark runs once in each target instance and logs its number. Targets are 100002 at x 10 and
  // 100003 at x 1.
  CAction mark = CodeAction("global.log += string(id - 100000);");
  mark.hasTarget = true;
  mark.appliesTo = target;
  // Applied to an object, a question is true only when every instance passes. 100003 with x = 1
  // fails, so the else part logs F.
  CAction allBig = CodeAction("return x > 5;", true);
  allBig.hasTarget = true;
  allBig.appliesTo = target;
  // nobody has no instances, so this question counts as true and E follows.
  CAction none = CodeAction("return 0;", true);
  none.hasTarget = true;
  none.appliesTo = nobody;
  OnActions(runner, kEventOther, kOtherUser0,
            {mark, allBig, CodeAction("global.log += 'T';"), ControlAction(3), CodeAction("global.log += 'F';"),
             none, CodeAction("global.log += 'E';")});
  // The number after the object is x, so the targets sit at x 10 and x 1.
  AddRoom("r", {{runner}, {target, 10}, {target, 1}});
  Start();
  ASSERT_TRUE(Run("global.log = ''; with (runner) event_user(0);"));
  // Applied to each target; one target fails the test; no instance: true.
  EXPECT_EQ(Text("global.log"), "23FE");
}

TEST_F(Events, ArgumentsAndRelativeFlagsOfCodeActionsAreRestored) {
  const int o = AddObject("o");
  CAction a = CodeAction("global.seen = string(argument0) + string(argument_relative);");
  // Kind 0 makes this an ordinary action with its own arguments. The code text that CodeAction put
  // in args[0] is moved into code before args is replaced.
  a.kind = 0;  // a normal code action with two arguments of its own
  a.code = a.args[0];
  a.argCount = 2;
  // The first argument kind evaluates "2 + 3" to 5. relative set to true gives argument_relative
  // 1, so the event logs "51".
  a.argKinds = {0, 1};
  a.args = {"2 + 3", "text"};
  a.mayBeRelative = true;
  a.relative = true;
  OnActions(o, kEventOther, kOtherUser0, {a});
  AddRoom("r", {{o}});
  Start();
  // argument0 is set before the event and read after it, to show that the event's own arguments
  // are restored afterwards.
  ASSERT_TRUE(Run("argument0 = 'kept'; with (o) event_user(0); global.after = argument0;"));
  EXPECT_EQ(Text("global.seen"), "51");
  EXPECT_EQ(Text("global.after"), "kept");
  EXPECT_EQ(Real("argument_relative"), 0);
}

TEST_F(Events, CompilationErrorsAreFatalAndNameTheEvent) {
  const int o = AddObject("broken");
  On(o, kEventStep, kStepNormal, "x = ;");
  // The syntax error in the step action makes compilation fail. The failure requests an abort and
  // leaves an error text.
  ASSERT_FALSE(CompileObjectActions());
  EXPECT_EQ(Game.pendingRoom, kRequestAbort);
  EXPECT_NE(Errors.lastText.find("COMPILATION ERROR in code action"), std::string::npos);
  // The expected text keeps the double space and the CR LF line break as written.
  EXPECT_NE(Errors.lastText.find("of  Step Event\r\nfor object broken"), std::string::npos);
}

TEST_F(Events, ContextIsSavedAroundNestedEvents) {
  const int o = AddObject("o");
  // event_number reads 10 in user event 0 and 11 in user event 1 here. The log "101110" shows the
  // outer event seeing 10 again after the nested call.
  On(o, kEventOther, kOtherUser0,
     "global.log += string(event_number); event_user(1); global.log += string(event_number);");
  On(o, kEventOther, kOtherUser0 + 1, "global.log += string(event_number);");
  AddRoom("r", {{o}});
  Start();
  ASSERT_TRUE(Run("global.log = ''; with (o) event_user(0);"));
  EXPECT_EQ(Text("global.log"), "101110");
}

TEST_F(Events, EventClearedOrExtendedWhileRunningFinishesAsItStarted) {
  const int o = AddObject("o");
  // User event 0 has two actions, this code and the 'b' action added next. Clearing the event from
  // inside still lets both finish that run, and the second call then finds nothing.
  On(o, kEventOther, kOtherUser0,
     "object_event_clear(o, ev_other, ev_user0); global.log += 'a';");
  OnActions(o, kEventOther, kOtherUser0, {CodeAction("global.log += 'b';")});
  // The added 'y' action does not join the run that added it, so the first call logs only x and
  // the second logs x then y.
  On(o, kEventOther, kOtherUser0 + 1, "object_event_add(o, ev_other, ev_user1, \"global.log += 'y';\"); global.log += 'x';");
  AddRoom("r", {{o}});
  Start();
  ASSERT_TRUE(Run("global.log = ''; with (o) { event_user(0); event_user(0); }"));
  EXPECT_EQ(Text("global.log"), "ab");
  ASSERT_TRUE(Run("global.log = ''; with (o) { event_user(1); event_user(1); }"));
  EXPECT_EQ(Text("global.log"), "x" "xy");
}

TEST_F(Events, ObjectFunctions) {
  const int a = AddObject("a");
  const int b = AddObject("b", a);
  AddRoom("r", {{b}});
  Start();
  // b's parent is a. Asking about an object number that does not exist gives -1.
  EXPECT_EQ(Real("object_is_ancestor(b, a)"), 1);
  EXPECT_EQ(Real("object_is_ancestor(a, b)"), 0);
  EXPECT_EQ(Real("object_is_ancestor(77, a)"), -1);
  EXPECT_EQ(Text("object_get_name(77)"), "<undefined>");
  EXPECT_EQ(Real("object_get_parent(77)"), -1);
  // A cycle and a missing parent are refused and change nothing.
  ASSERT_TRUE(Run("object_set_parent(a, b);"));
  EXPECT_NE(Errors.lastText.find("Creating a cycle in the parent relation."), std::string::npos);
  ASSERT_TRUE(Run("object_set_parent(a, 55);"));
  EXPECT_NE(Errors.lastText.find("Setting a non-existing parent."), std::string::npos);
  // Neither refused call changed a's parent.
  EXPECT_EQ(Objects.Get(a)->parent, -1);
  // A new parent shows in the room's queries at once.
  ASSERT_TRUE(Run("global.c = object_add(); object_set_parent(a, global.c);"));
  // The new object becomes a's parent, so b's instance counts as an instance of it through a.
  EXPECT_EQ(Real("instance_number(global.c)"), 1);
  EXPECT_EQ(Text("object_get_name(global.c)"), "__newobject2");
  // Deleting an object whose instances live leaves them without events.
  ASSERT_TRUE(Run("object_delete(b);"));
  Steps(2);
  EXPECT_EQ(Real("instance_count"), 1);
  EXPECT_EQ(Real("object_exists(" + std::to_string(b) + ")"), 0);
}

}  // namespace

namespace {

// User event 0 calls itself through event_user with no stop, so depth keeps rising until the error
// cuts it off.
TEST_F(Events, EndlessEventRecursionIsAnErrorNotACrash) {
  const int o = AddObject("o");
  On(o, kEventOther, kOtherUser0, "global.depth += 1; event_user(0);");
  // This builds an ordinary kind 0 code action with no arguments.
  CAction action = CodeAction("global.depth += 1;");
  action.kind = 0;
  action.code = "global.depth += 1;";
  action.argCount = 0;
  // An action calling event_perform through the registry, as libraries do.
  CAction call;
  // Execution type 1 calls a registered function. Here it is event_perform, with the two argument
  // texts evaluated as expressions, so user event 1 performs itself again.
  call.executionType = 1;
  call.functionIndex = FindFunction("event_perform");
  call.argCount = 2;
  call.argKinds = {0, 0};
  call.args = {"ev_other", "ev_user1"};
  OnActions(o, kEventOther, kOtherUser0 + 1, {action, call});
  AddRoom("r", {{o}});
  Start();
  // The run still returns true. The recursion is reported through Errors rather than failing Run.
  ASSERT_TRUE(Run("global.depth = 0; with (o) event_user(0);"));
  EXPECT_GT(Real("global.depth"), 10);
  EXPECT_NE(Errors.lastText.find("Recursion too deep."), std::string::npos);
  // The second path recurses through the function call and must stop the same way.
  ASSERT_TRUE(Run("global.depth = 0; with (o) event_user(1);"));
  EXPECT_GT(Real("global.depth"), 10);
}

}  // namespace

namespace {

// runner is 100001, and the four targets are 100002..100005.
TEST_F(Events, ActionsAppliedToObjectsSurviveTheirTargetsChanging) {
  const int runner = AddObject("runner");
  const int target = AddObject("target");
  const int other = AddObject("spare");
  // The first target destroys the second, deactivates the third, changes
  // the fourth and makes a fifth: only the first is visited.
  CAction act = CodeAction(
      "global.log += string(id - 100000);"
      "if (id == 100002) { with (100003) instance_destroy(); instance_deactivate_object(100004);"
      " with (100005) instance_change(spare, false); instance_create(0, 0, target); }");
  // While it runs, the action applied to target changes the set of target instances.
  act.hasTarget = true;
  act.appliesTo = target;
  CAction ask = CodeAction("global.log += 'q'; return 1;", true);
  ask.hasTarget = true;
  ask.appliesTo = target;
  OnActions(runner, kEventOther, kOtherUser0, {act, ask, CodeAction("global.log += 'T';")});
  AddRoom("r", {{runner}, {target}, {target}, {target}, {target}});
  Start();
  ASSERT_TRUE(Run("with (runner) event_user(0);"));
  // The question then sees the first target and the new one.
  EXPECT_EQ(Text("global.log"), "2" "qqT");
  // This counts 100002 and the newly created instance. 100003 was destroyed, 100004 deactivated,
  // and 100005 changed into spare.
  EXPECT_EQ(Real("instance_number(target)"), 2);
  EXPECT_EQ(Real("instance_number(spare)"), 1);
  (void)other;
}

}  // namespace

namespace {

// Key names in event names follow the one key table of the input module.
TEST(EventDisplayNames, KeyEventsNameTheirKeys) {
  // Each case is an event type, a key code, and the full display name expected for it.
  struct Case {
    int type, key;
    const char* name;
  } cases[] = {
      {kEventKeyboard, 'A', "Keyboard Event for A-key Key"},
      {kEventKeyboard, '7', "Keyboard Event for 7-key Key"},
      {kEventKeyPress, 112, "Key Press Event for F1 Key"},
      {kEventKeyPress, 123, "Key Press Event for F12 Key"},
      {kEventKeyRelease, 96, "Key Release Event for Keypad 0 Key"},
      {kEventKeyRelease, 107, "Key Release Event for Keypad + Key"},
      {kEventKeyboard, 9, "Keyboard Event for <Tab> Key"},
      {kEventKeyboard, 46, "Keyboard Event for <Delete> Key"},
      {kEventKeyboard, 0, "Keyboard Event for <no key> Key"},
      {kEventKeyboard, 200, "Keyboard Event for <unknown> Key"},
  };
  for (const Case& c : cases) EXPECT_EQ(EventDisplayName(c.type, c.key), c.name);
}

}  // namespace
