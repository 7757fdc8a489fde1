// The debug window's content without a window: watches, value and line
// formats, the information texts, local-window slots, the status bar and the
// action rules, in a small running game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "code/Code_Error.h"
#include "code/Code_Hooks.h"
#include "code/Code_Value.h"
#include "code/Variable_Main.h"
#include "gamefile/Option_Main.h"
#include "platform/Platform.h"
#include "shell/Debug_Info.h"
#include "world/Game_State.h"
#include "world/Room_Main.h"
#include "world/World_Hooks.h"
#include "world/World_Input.h"
#include "world/Mask_Sprites.h"
#include "world/World_Fixture.h"

namespace {

// Builds a small room on the world fixture; tests that need instances call StartRoom first, the
// others use the fixture as it is.
class DebugInfoTest : public WorldTest {
 protected:
  // Objects "ball" (with a 4 x 4 sprite "dot") and "wall" (no sprite);
  // instances 100001 ball at (10, 10), 100002 wall, 100003 ball at (12, 12).
  void StartRoom() {
    dot_ = AddBlockSprite("dot", 4, 4);
    ball_ = AddObject("ball");
    Objects.Get(ball_)->sprite = dot_;
    wall_ = AddObject("wall");
    // Each ball runs this code, which is why a ball's local-variable text ends with hp and tag.
    On(ball_, 0, 0, "hp = 3; tag = 'b';");
    AddRoom("r", {{ball_, 10, 10}, {wall_, 50, 50}, {ball_, 12, 12}});
    Start();
  }
  int dot_ = -1, ball_ = -1, wall_ = -1;
};

// Sections of the information texts end with the separator on a line of its own; Sep builds that
// line for the searches below.
std::string Sep() { return kDebugSeparator + "\n"; }

TEST_F(DebugInfoTest, WatchValuesAreFormattedAndFailuresShownInTheCell) {
  StartRoom();
  // Fixed to '.' so the expected texts do not depend on another test that switches it to ','.
  SetDecimalSeparator('.');
  struct Case {
    const char* expression;
    const char* value;
  } cases[] = {
      {"1/3", "0.3333333333"},
      {"0.5", "0.50"},
      {"2", "2"},
      {"'a'", "a"},
      {"-0.5", "-0.50"},
      {"0.125", "0.1250"},
      {"0.000001", "0.000001"},
      {"0.00000001", "0.00000001"},
      {"2 + 1 / 10000000000000", "2"},
      {"-0", "0"},
      {"1000000000000000", "1000000000000000"},
      {"1 +", "COMPILE ERROR"},
      {"instance_number(ball)", "2"},
      {"x", "0"},  // the temporary instance's own
  };
  // Add accepts text that does not compile, such as "1 +", and shows the failure in the cell; rows
  // keep the order added, so row i matches cases[i].
  CWatchList watches;
  for (const Case& c : cases) ASSERT_TRUE(watches.Add(c.expression));
  watches.Update();
  for (int row = 0; row < watches.Count(); ++row)
    EXPECT_EQ(watches.Value(row), cases[row].value) << cases[row].expression;
  // Each text is compiled once, however often the watches are updated.
  watches.Add("1/3");
  watches.Update();
  watches.Update();
  EXPECT_EQ(watches.CompiledCount(), int(std::size(cases)));
  EXPECT_EQ(watches.Value(watches.Count() - 1), "0.3333333333");
}

TEST_F(DebugInfoTest, FailingWatchLeavesTheGameAndItsErrorStateAlone) {
  StartRoom();
  // These settings would normally report, show and abort on an error; the checks below show that a
  // failing watch triggers none of them.
  Settings.UninitializedZero = false;
  Settings.DisplayErrors = true;
  Settings.AbortOnError = true;
  int shown = 0;
  static int* counter = nullptr;
  counter = &shown;
  // The hook only counts calls; it reaches the local counter through a static pointer because it
  // captures nothing.
  CodeHooks.errors.showWindow = [](const std::string&, bool) {
    ++*counter;
    return false;
  };
  CWatchList watches;
  watches.Add("no_such_variable + 1");
  watches.Add("real('abc')");  // a built-in function's error
  watches.Update();
  // A prefix check: rfind from position 0 finds the text only at the start.
  EXPECT_EQ(watches.Value(0).rfind("ERROR: ", 0), 0u) << watches.Value(0);
  EXPECT_NE(watches.Value(0).find("no_such_variable"), std::string::npos) << watches.Value(0);
  EXPECT_EQ(watches.Value(1), "ERROR: Error in function real().");
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(Errors.occurred);
  EXPECT_FALSE(Errors.aborting);
  EXPECT_EQ(Game.pendingRoom, kRequestNone);
  // No error log file is written for a watch's error.
  EXPECT_FALSE(std::filesystem::exists(kErrorLogName));
  // The hooks and settings are the game's again.
  EXPECT_TRUE(Settings.AbortOnError);
  EXPECT_TRUE(Settings.DisplayErrors);
  EXPECT_NE(CodeHooks.errors.showWindow, nullptr);
  // Cleared so no later code calls a hook whose counter points at this test's local.
  CodeHooks.errors.showWindow = nullptr;
}

TEST_F(DebugInfoTest, WatchRowsEndWithOneEmptyRow) {
  CWatchList watches;
  // An empty list still has one row, the blank one for typing a new expression.
  EXPECT_EQ(watches.RowCount(), 1);
  EXPECT_FALSE(watches.Add(""));
  EXPECT_FALSE(watches.Delete(0));  // the empty last row stays
  EXPECT_EQ(watches.RowCount(), 1);
  // Changing the blank row adds an expression and a new blank row follows, so the count grows.
  EXPECT_TRUE(watches.Change(0, "score"));  // on the empty last row: adds
  EXPECT_TRUE(watches.Add("lives"));
  EXPECT_EQ(watches.RowCount(), 3);
  EXPECT_FALSE(watches.Delete(2));
  // Changing a row to empty is refused, not taken as a delete.
  EXPECT_FALSE(watches.Change(1, ""));
  EXPECT_TRUE(watches.Change(1, "health"));
  EXPECT_EQ(watches.Expression(1), "health");
  EXPECT_EQ(watches.Expression(2), "");
  EXPECT_TRUE(watches.Delete(0));
  EXPECT_EQ(watches.Expression(0), "health");
  // Loading appends one row per line, whatever the line ends; blank lines add nothing.
  EXPECT_EQ(watches.Load("a\r\nb\nc\r\r\n  \nd"), 4);
  EXPECT_EQ(watches.SaveText(), "health\na\nb\nc\nd\n");
  const std::string file = dir_ + "/watches.txt";
  ASSERT_TRUE(WriteDebugFile(file, watches.SaveText()));
  std::string back;
  ASSERT_TRUE(ReadDebugFile(file, back));
  // The file holds CRLF line ends; reading returns them as written, and Load accepts them, giving
  // 5 rows and the same saved text.
  EXPECT_EQ(back, "health\r\na\r\nb\r\nc\r\nd\r\n");
  CWatchList loaded;
  EXPECT_EQ(loaded.Load(back), 5);
  EXPECT_EQ(loaded.SaveText(), watches.SaveText());
  watches.Clear();
  EXPECT_EQ(watches.RowCount(), 1);
  // A missing directory makes the write fail; none is created.
  EXPECT_FALSE(WriteDebugFile(dir_ + "/no/such/dir/w.txt", "x"));
}

TEST_F(DebugInfoTest, VariableLinesArePaddedToTwentyWithoutZeroBytes) {
  // Name and colon are padded to 20 characters: "x:" takes 2, so 18 spaces follow; a name of 22
  // characters gets none, and zero bytes are dropped from values.
  EXPECT_EQ(DebugVariableLine("x", RValue(12.0)), "x:                  12\n");
  EXPECT_EQ(DebugVariableLine("gravity_direction", RValue(270.5)), "gravity_direction:  270.50\n");
  EXPECT_EQ(DebugVariableLine("a_very_long_name_here", RValue("v")), "a_very_long_name_here:v\n");
  EXPECT_EQ(DebugVariableLine("s", RValue(std::string("a\0b", 3))), "s:                  ab\n");
  SetDecimalSeparator(',');
  EXPECT_EQ(DebugValueText(RValue(0.5)), "0,50");
  SetDecimalSeparator('.');
}

TEST_F(DebugInfoTest, AllInstancesAndLocalVariablesTexts) {
  StartRoom();
  // Names are right-aligned in their columns, an object without a sprite shows <undefined>, and
  // the header is underlined by 36 underscores.
  EXPECT_EQ(AllInstancesText(),
            "   Id     Object Name    Sprite Name\n" + std::string(36, '_') +
                "\n"
                "100001           ball            dot\n"
                "100002           wall    <undefined>\n"
                "100003           ball            dot\n");
  // A destroyed instance leaves the list at once.
  ASSERT_TRUE(Run("with (100001) instance_destroy();"));
  EXPECT_EQ(AllInstancesText().find("100001"), std::string::npos);

  // kNoObjectName makes the lookup go by id alone.
  const std::string local = LocalVariablesText(100003, kNoObjectName);
  EXPECT_EQ(local.rfind("x:                  12\ny:                  12\ndirection:          0\n", 0), 0u) << local;
  EXPECT_NE(local.find(Sep() + "id:                 100003\nobject_index:       0\nsprite_index:       0\n"),
            std::string::npos)
      << local;
  EXPECT_NE(local.find(Sep() + "path_index:         -1\n"), std::string::npos) << local;
  // The instance's own variables close the text.
  const std::string tail = Sep() + "hp:                 3\ntag:                b\n";
  EXPECT_EQ(local.substr(local.size() - tail.size()), tail) << local;
  int separators = 0;
  for (size_t at = local.find(kDebugSeparator); at != std::string::npos; at = local.find(kDebugSeparator, at + 1))
    ++separators;
  EXPECT_EQ(separators, 3);
  // By object name: the first live one (100001 is destroyed).
  EXPECT_EQ(LocalVariablesText(-1, "ball"), local);
  // An unknown id or object name gives kNoSuchInstance, not an empty text.
  EXPECT_EQ(LocalVariablesText(123456, kNoObjectName), kNoSuchInstance);
  EXPECT_EQ(LocalVariablesText(-1, "nothing"), kNoSuchInstance);
}

TEST_F(DebugInfoTest, GlobalVariablesText) {
  StartRoom();
  ASSERT_TRUE(Run("score = 25; global.zeta = 1.5; global.alpha = 'text';"));
  const std::string text = GlobalVariablesText();
  EXPECT_EQ(text.rfind("mouse_x:            ", 0), 0u) << text;
  EXPECT_NE(text.find("keyboard_string:    \n" + Sep() + "score:              25\nlives:"), std::string::npos) << text;
  EXPECT_NE(text.find("room_speed:         30\n"), std::string::npos) << text;
  EXPECT_NE(text.find("cursor_sprite:      -1\n" + Sep() + "working_directory:  "), std::string::npos) << text;
  // The game's globals follow the last separator, in the order of the list
  // (the library initialisation made global.log first).
  const std::string tail = "error_last:         \n" + Sep() + "log:                \nzeta:               1.50\n" +
                           "alpha:              text\n";
  // zeta comes before alpha, so the game's globals keep creation order and are not sorted.
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}

TEST_F(DebugInfoTest, LocalWindowAnswersAndSlots) {
  StartRoom();
  CDebugInfo info;
  struct Case {
    const char* answer;
    int id;
    const char* name;
    bool found;
  } cases[] = {
      {"100003", 100003, "##########", true},
      {" 100002 ", 100002, "##########", true},
      {"999999", 999999, "##########", false},
      {"ball", -1, "ball", true},
      {"12.5", -1, "12.5", false},
  };
  for (const Case& c : cases) {
    // A whole number, spaces allowed, opens by id with the name "##########"; any other text,
    // "12.5" included, is taken as an object name with id -1.
    const int slot = info.locals.Open(c.answer);
    ASSERT_GE(slot, 0);
    const RInfoRec& rec = info.locals.Slot(slot);
    EXPECT_EQ(rec.id, c.id) << c.answer;
    EXPECT_EQ(rec.name, c.name) << c.answer;
    // The caption keeps the answer as typed, spaces included.
    EXPECT_EQ(rec.caption, std::string("Local Variables for ") + c.answer);
  }
  // Texts are filled only by Update, so whether each was found is checked after it.
  info.Update();
  for (int slot = 0; slot < int(std::size(cases)); ++slot)
    EXPECT_EQ(info.locals.Slot(slot).text != kNoSuchInstance, cases[slot].found) << cases[slot].answer;
  EXPECT_NE(info.locals.Slot(1).text.find("id:                 100002\n"), std::string::npos);
  // A closed window's slot is used again; the 101st window is refused.
  info.locals.Close(2);
  // The freed slot is given out again.
  EXPECT_EQ(info.locals.Open("wall"), 2);
  while (info.locals.OpenCount() < CLocalWindows::kMaxOpen) ASSERT_GE(info.locals.Open("ball"), 0);
  // At kMaxOpen, 100 windows, Open answers -1 and opens nothing.
  EXPECT_EQ(info.locals.Open("ball"), -1);
  EXPECT_EQ(info.locals.OpenCount(), 100);
  info.locals.Close(50);
  EXPECT_EQ(info.locals.Open("wall"), 50);
}

TEST_F(DebugInfoTest, WindowsRefreshOnlyWhenOpenAndMessagesAppendAnEmptyLine) {
  StartRoom();
  CDebugInfo info;
  // Texts of closed windows are not computed, so both stay empty.
  info.Update();
  EXPECT_TRUE(info.globalText.empty());
  EXPECT_TRUE(info.instancesText.empty());
  info.globalOpen = info.instancesOpen = true;
  info.Update();
  EXPECT_EQ(info.instancesText, AllInstancesText());
  EXPECT_EQ(info.globalText, GlobalVariablesText());
  EXPECT_FALSE(info.messagesOpen);
  // Adding a message opens the messages window; each message is followed by an empty line and zero
  // bytes are dropped.
  info.AddMessage("first");
  info.AddMessage(std::string("se\0cond", 7));
  EXPECT_TRUE(info.messagesOpen);
  EXPECT_EQ(info.MessagesText(), "first\n\nsecond\n\n");
}

TEST_F(DebugInfoTest, ExecuteCodeAndSetSpeed) {
  StartRoom();
  // Two balls are live, so 2 * 10 gives 20.
  EXPECT_TRUE(ExecuteDebugCode("global.done = instance_number(ball) * 10;"));
  EXPECT_EQ(Real("global.done"), 20);
  // A compile failure returns false and leaves no code error pending.
  EXPECT_FALSE(ExecuteDebugCode("global.done = ;"));
  EXPECT_FALSE(Errors.codePending);
  // Code that destroys its temporary instance or ends the game only asks.
  EXPECT_TRUE(ExecuteDebugCode("instance_destroy(); game_end();"));
  EXPECT_EQ(Game.pendingRoom, kRequestEnd);
  // Cleared so the checks below start with no request pending.
  Game.pendingRoom = kRequestNone;
  // Non-integer, empty and too large texts are refused, and the speed stays at 30.
  for (const char* keep : {"abc", "", "12.5", "99999999999"}) {
    EXPECT_FALSE(ApplyDebugSpeed(keep)) << keep;
    EXPECT_EQ(CurrentRoomSpeed(), 30) << keep;
  }
  // Surrounding spaces are allowed; the new speed goes to both the running speed and the room
  // record.
  EXPECT_TRUE(ApplyDebugSpeed(" 45 "));
  EXPECT_EQ(CurrentRoomSpeed(), 45);
  EXPECT_EQ(CurrentRoom()->speed, 45);
}

TEST_F(DebugInfoTest, StatusBarNamesTheLastInstanceUnderTheMouse) {
  StartRoom();
  // Window pixels are room pixels here (no display to map through).
  auto mouseAt = [](int x, int y) {
    Platform::Event e{Platform::EventType::MouseMove};
    e.x = x;
    e.y = y;
    InputHandleEvent(e);
  };
  // (13, 13) lies under both balls, so the one listed later, 100003, is named; (11, 11) lies only
  // under 100001.
  mouseAt(13, 13);  // both balls' 4 x 4 sprites hold it
  EXPECT_EQ(DebugMouseInstance(), 100003);
  mouseAt(11, 11);
  EXPECT_EQ(DebugMouseInstance(), 100001);
  mouseAt(50, 50);  // the wall has no shape
  EXPECT_EQ(DebugMouseInstance(), 0);
  Game.fps = 29;
  // With no instance under the mouse, id 0 leaves the third panel's number empty.
  const auto panels = DebugStatusTexts(DebugMouseInstance());
  EXPECT_EQ(panels[0], "29 fps");
  EXPECT_EQ(panels[1], "3 inst");
  EXPECT_EQ(panels[2], "mouse id: ");
  EXPECT_EQ(DebugStatusTexts(100001)[2], "mouse id: 100001");
}

// Arguments after the action are running and paused: Run and Step need a paused game, Pause an
// unpaused running one, Stop and Restart any running one, and the watch, execute and message
// actions are always on.
TEST(DebugActions, EnablingRulesAndShortcuts) {
  struct Rule {
    DebugAction action;
    bool stopped, running, paused;  // enabled when stopped / running / running and paused
  } rules[] = {
      {DebugAction::Run, false, false, true},       {DebugAction::Pause, false, true, false},
      {DebugAction::Step, false, false, true},      {DebugAction::Stop, false, true, true},
      {DebugAction::Restart, false, true, true},    {DebugAction::WatchAdd, true, true, true},
      {DebugAction::Execute, true, true, true},     {DebugAction::ShowMessages, true, true, true},
  };
  for (const Rule& r : rules) {
    EXPECT_EQ(DebugActionEnabled(r.action, false, false), r.stopped) << int(r.action);
    EXPECT_EQ(DebugActionEnabled(r.action, true, false), r.running) << int(r.action);
    EXPECT_EQ(DebugActionEnabled(r.action, true, true), r.paused) << int(r.action);
  }
  struct Key {
    int key;
    bool control, alt;
    DebugAction action;
  } keys[] = {
      {'P', true, true, DebugAction::Pause},     {'S', true, true, DebugAction::Step},
      {'S', true, false, DebugAction::WatchSave}, {115, false, true, DebugAction::Stop},
      {46, false, false, DebugAction::WatchDelete}, {'N', true, true, DebugAction::Restart},
      {'E', true, false, DebugAction::Execute},
  };
  for (const Key& k : keys) {
    DebugAction found{};
    ASSERT_TRUE(DebugActionForKey(k.key, k.control, k.alt, found)) << k.key;
    EXPECT_EQ(found, k.action) << k.key;
  }
  DebugAction none{};
  // The same letter with other modifiers maps to nothing: Control with Alt and P is Pause, but
  // Control and P alone is no action.
  EXPECT_FALSE(DebugActionForKey('P', true, false, none));
  EXPECT_FALSE(DebugActionForKey('Q', true, true, none));
  // Every action once, in its menu, with its caption.
  EXPECT_EQ(PlainCaption(kDebugActions[4].caption), "Restart");
  EXPECT_EQ(PlainCaption(kDebugActions[9].caption), "Load ...");
  for (size_t i = 0; i < kDebugActions.size(); ++i) EXPECT_EQ(size_t(kDebugActions[i].action), i);
}

}  // namespace
