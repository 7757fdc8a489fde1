/*
 * These tests check the error layer on its own, without the interpreter. FormatCodeError builds
 * the compile error text from the source, its kind and an index. CodeError keeps only the first
 * error until ClearCodeError is called. ReportError uses the settings and the window's answer to
 * decide whether the game goes on, and it may write to the log file. GameErrorText adds the event
 * or time line where the error happened. ReportTest works in a scratch directory, so the log is
 * written there, and its hooks record each window and count abort requests and input clears.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Hooks.h"
#include "shell/Error_Window.h"
#include "gamefile/Option_Main.h"
#include "support/RunProcess.h"
#include "code/Event_Context.h"

namespace {

// The reported column is the index minus the index where its line starts. In the sixth row that is
// 8 - 5 = 3. An index of 0 in "ab+;" is reported as 1. The empty source reports 0 even though the
// index given is 5.
TEST(CodeErrorText, CaretAndLineCases) {
  struct Case {
    const char* source;
    CodeKind kind;
    int position;
    const char* expected;
  } cases[] = {
      {"ab+;", CodeKind::Program, 3,
       "Error in code at line 1:\r   ab+;\r    ^\rat position 3: Assignment operator expected."},
      // After CR LF the LF counts as a column, so the caret stands under "+".
      {"a=1;\r\nab+;", CodeKind::Program, 9,
       "Error in code at line 2:\r   \nab+;\r     ^\rat position 4: Assignment operator expected."},
      {"", CodeKind::Program, 5,
       "Error in code at line 1:\r   \r ^\rat position 0: Assignment operator expected."},
      {"ab+;", CodeKind::Program, 0,
       "Error in code at line 1:\r   ab+;\r  ^\rat position 1: Assignment operator expected."},
      // A lone LF breaks a line, and the line text is that line alone.
      {"a\nb", CodeKind::Program, 3,
       "Error in code at line 2:\r   b\r  ^\rat position 1: Assignment operator expected."},
      {"a=1;\nab+;\nc=2;", CodeKind::Program, 8,
       "Error in code at line 2:\r   ab+;\r    ^\rat position 3: Assignment operator expected."},
      {"1+", CodeKind::Expression, 2,
       "Error in expression:1+\r position 2: Assignment operator expected."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatCodeError(c.source, c.kind, c.position, "Assignment operator expected."),
              c.expected)
        << c.source;
}

// A second CodeError is dropped while the first is still pending. ClearCodeError lets the next
// error be recorded.
TEST(CodeErrorText, FirstErrorWins) {
  ClearCodeError();
  CodeError("x", CodeKind::Program, 1, "first");
  CodeError("y", CodeKind::Program, 1, "second");
  EXPECT_TRUE(Errors.codePending);
  EXPECT_NE(Errors.codeText.find("first"), std::string::npos);
  EXPECT_EQ(Errors.codeText.find("second"), std::string::npos);
  ClearCodeError();
  EXPECT_FALSE(Errors.codePending);
}

// Runs reports in a scratch directory with scripted window answers.
class ReportTest : public ::testing::Test {
 protected:
  // The log name is a relative path, so moving into a fresh directory keeps each test's log
  // separate. TearDown moves back to the old directory before removing the scratch one.
  void SetUp() override {
    dir_ = MakeTempDir("errors");
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    Errors.Reset();
    ResetSettings();
    shown.clear();
    answerIgnore = true;
    aborts = 0;
    inputClears = 0;
    CodeHooks.errors.showWindow = [](const std::string& text, bool mayIgnore) {
      shown.push_back({text, mayIgnore});
      return answerIgnore;
    };
    CodeHooks.errors.requestAbort = [] { ++aborts; };
    CodeHooks.errors.clearInput = [] { ++inputClears; };
    CurrentEvent = {};
    CodeHooks.eventNames = {};
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    CodeHooks.Reset();
    Errors.Reset();
    ResetSettings();
  }
  std::string Log() { return ReadFile(kErrorLogName); }

  struct Shown { std::string text; bool mayIgnore; };
  // These fields are static because the lambdas stored in the hooks capture nothing. They can
  // reach only static state.
  static inline std::vector<Shown> shown;
  static inline bool answerIgnore = true;
  static inline int aborts = 0;
  static inline int inputClears = 0;
  std::string dir_;
  std::filesystem::path old_;
};

// Without DisplayErrors no window is shown. A fatal error or AbortOnError removes Ignore from the
// window, and the game then ends even if the player chooses Ignore. In every row the input is
// cleared once, and the text is kept in lastText.
TEST_F(ReportTest, SettingCombinations) {
  struct Case {
    bool display, abortOnError, fatal, playerIgnores;
    bool windowShown, ignoreOffered, endsGame;
  } cases[] = {
      {true, false, false, true, true, true, false},    // Ignore continues
      {true, false, false, false, true, true, true},    // Abort ends
      {true, false, true, true, true, false, true},     // fatal: no Ignore
      {true, true, false, true, true, false, true},     // AbortOnError: every error fatal
      {false, false, false, true, false, false, false}, // only recorded
      {false, true, false, true, false, false, true},   // ends without a window
      {false, false, true, true, false, false, true},
  };
  for (const Case& c : cases) {
    // Each row starts from a fresh directory and fresh state, and the loop undoes it again at the
    // end of the row.
    SetUp();
    Settings.DisplayErrors = c.display;
    Settings.AbortOnError = c.abortOnError;
    answerIgnore = c.playerIgnores;
    ReportError("boom", c.fatal);
    EXPECT_EQ(!shown.empty(), c.windowShown);
    if (!shown.empty()) {
      EXPECT_EQ(shown[0].mayIgnore, c.ignoreOffered);
    }
    EXPECT_EQ(aborts, c.endsGame ? 1 : 0);
    EXPECT_EQ(Errors.aborting, c.endsGame);
    EXPECT_TRUE(Errors.occurred);
    EXPECT_EQ(Errors.lastText, "boom");
    EXPECT_EQ(inputClears, 1);
    TearDown();
  }
}

// After a fatal error sets the abort flag, later reports change nothing. lastText keeps the first
// message, and the abort is requested only once.
TEST_F(ReportTest, ReportsWhileAbortingAreDropped) {
  Settings.DisplayErrors = false;
  ReportError("fatal one", true);
  ReportError("later", false);
  EXPECT_EQ(Errors.lastText, "fatal one");
  EXPECT_EQ(aborts, 1);
}

TEST_F(ReportTest, LogTruncatesOnFirstWriteThenAppends) {
  WriteFile(kErrorLogName, "old run\r\n");
  Settings.DisplayErrors = false;
  Settings.WriteErrors = true;
  ReportError("one", false);
  ReportError("two", false);
  // The first write in a run truncates the old log, and later writes append to it. Each entry is
  // followed by three CR LF pairs.
  EXPECT_EQ(Log(), "one\r\n\r\n\r\ntwo\r\n\r\n\r\n");
}

// WriteErrors is not set here, so the old log stays as it was.
TEST_F(ReportTest, NoErrorLeavesOldLogAndNoWriteSettingWritesNothing) {
  WriteFile(kErrorLogName, "old run\r\n");
  Settings.DisplayErrors = false;
  ReportError("not logged", false);
  EXPECT_EQ(Log(), "old run\r\n");
}

TEST_F(ReportTest, UnwritableLogIsIgnored) {
  // A directory with the log's name makes the file impossible to open. The error is still
  // recorded, and logFirstWrite ends up false.
  std::filesystem::create_directory(kErrorLogName);  // cannot be opened as a file
  Settings.DisplayErrors = false;
  Settings.WriteErrors = true;
  ReportError("still recorded", false);
  EXPECT_EQ(Errors.lastText, "still recorded");
  EXPECT_FALSE(Errors.logFirstWrite);
}

TEST_F(ReportTest, GameErrorNamesTheEventOrTimeLine) {
  Settings.DisplayErrors = false;
  CodeHooks.eventNames.eventDisplayName = [](int, int) { return std::string("Step Event"); };
  CodeHooks.eventNames.objectName = [](int o) { return o == 3 ? std::string("obj_player") : std::string("<undefined>"); };
  CodeHooks.eventNames.timeLineName = [](int) { return std::string("tl_intro"); };
  // Object 3 is named through the objectName hook. The last field, 1, is reported as action number
  // 2. A fatal error changes the heading to "FATAL ERROR in".
  CurrentEvent = {3, 0, 3, 1};
  EXPECT_EQ(GameErrorText("bad", false),
            "ERROR in\r\naction number 2\r\nof Step Event\r\nfor object obj_player:\r\n\r\nbad");
  CurrentEvent = {kTimeLineEventType, 40, 0, 0};
  EXPECT_EQ(GameErrorText("bad", true),
            "FATAL ERROR in\r\naction number 1\r\nat time step 40\r\nof time line tl_intro:\r\n\r\nbad");
  CodeHooks.eventNames = {};
  // With the name hooks cleared, the object is still reported, as "<undefined>".
  CurrentEvent = {3, 0, 99, 0};
  EXPECT_NE(GameErrorText("x", false).find("for object <undefined>:"), std::string::npos);
  // GameError goes through the same report path, so its text reaches lastText.
  GameError("reported", false);
  EXPECT_NE(Errors.lastText.find("reported"), std::string::npos);
}

// Each message is preceded by an empty line and a rule of 43 underscores. A CR LF inside a message
// splits it into separate lines, so the memo text starts with a CR LF.
TEST(ErrorWindowMemo, KeepsEveryMessageSplitAtCR) {
  ErrorWindow form;
  form.AddMessage("line one\r\nline two");
  form.AddMessage("second");
  std::vector<std::string> expected = {"", std::string(43, '_'), "line one", "line two",
                                       "", std::string(43, '_'), "second"};
  EXPECT_EQ(form.Lines(), expected);
  EXPECT_EQ(form.MemoText().substr(0, 2), "\r\n");
  form.Clear();
  EXPECT_TRUE(form.Lines().empty());
}

}  // namespace
