/*
 * Tests how programs are started and how arguments reach them. SplitCommandLine breaks text into
 * words by the Windows quoting rules, and execute_program finds a program in the working directory
 * by a case-insensitive path and passes it those words as its arguments. execute_shell hands an
 * existing file to ShellOpenProgram and refuses the other targets tried. parameter_count and
 * parameter_string read ProgramArguments. Helper scripts record the arguments they get in args.out
 * for comparison, and the globals the tests change are saved and restored around them.
 */
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "System_Fixture.h"
#include "system/System_Program.h"
#include "system/System_Run.h"

namespace {

using V = std::vector<std::string>;

TEST(CommandLine, SplitsByWindowsRules) {
  struct Case {
    const char* text;
    V args;
  } cases[] = {
      {"a b  c", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\\\"x\\\"", {"\"x\""}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\b \\\\server", {"a\\b", "\\\\server"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"; rm -rf x ; $(id) `id` | &", {";", "rm", "-rf", "x", ";", "$(id)", "`id`", "|", "&"}},
      {"\"\"", {""}},
      {"", {}},
      {"  \t ", {}},
  };
  // Backslashes count only before a quote: 2n of them then a quote give n backslashes and toggle
  // quoting, while 2n+1 give n and a literal quote. Inside quotes, a doubled quote gives one
  // quote. A quoted empty pair is one empty word, blank text gives none, and shell punctuation is
  // plain text.
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.text), c.args) << c.text;
}

// A helper program that writes each argument it got in brackets to args.out.
void MakeRecorder(const std::string& path) {
  // Writing every argument in brackets lets a word with spaces show as one bracket, and a run with
  // no arguments leaves args.out empty.
  WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > args.out\n");
  ::chmod(path.c_str(), 0755);
}

TEST_F(SystemTest, ExecuteProgramPassesArgumentsVerbatim) {
  MakeRecorder("Recorder.sh");
  // recorder.sh matches Recorder.sh ignoring case, and the argument text is split by the rules
  // above, so 'q' keeps its single quotes and $HOME is not expanded.
  CallFn("execute_program", {"recorder.sh", "one \"two words\" ; 'q' $HOME a\\\"b >x", 1.0});
  EXPECT_EQ(LastErrorMessage(), "");
  EXPECT_EQ(ReadFile("args.out"), "[one][two words][;]['q'][$HOME][a\"b][>x]");
  EXPECT_FALSE(std::filesystem::exists("x"));  // nothing reached a shell

  std::filesystem::create_directory("Tools");
  MakeRecorder("Tools/rec.sh");
  // Backslash separators and a different case both resolve to Tools/rec.sh, and an empty argument
  // string passes no arguments.
  CallFn("execute_program", {"tools\\REC.SH", "", 1.0});
  EXPECT_EQ(LastErrorMessage(), "");
  EXPECT_EQ(ReadFile("args.out"), "");

  // A program given with words of its own, or in quotes, as Windows reads it.
  std::filesystem::create_directory("My Tools");
  MakeRecorder("My Tools/rec.sh");
  // Words after the quoted program name come before the words of the second argument.
  CallFn("execute_program", {"\"my tools\\rec.sh\" first", "second", 1.0});
  EXPECT_EQ(LastErrorMessage(), "");
  EXPECT_EQ(ReadFile("args.out"), "[first][second]");
  // An unquoted path with a space and forward slashes also resolves to the program.
  CallFn("execute_program", {"My Tools/rec.sh", "only", 1.0});
  EXPECT_EQ(ReadFile("args.out"), "[only]");

  // A program that cannot be found reports its name as given.
  CallFn("execute_program", {"no_such_program.exe", "x", 1.0});
  EXPECT_EQ(LastErrorMessage(), "Cannot execute no_such_program.exe");
}

TEST_F(SystemTest, ExecuteShellOpensOnlyUrlsAndExistingFiles) {
  MakeRecorder("opener.sh");
  std::string old = ShellOpenProgram;
  // Pointing the opener at the recorder lets the test see what execute_shell would open.
  ShellOpenProgram = dir_ + "/opener.sh";
  struct Case {
    const char* target;
    const char* error;
  } refused[] = {{"javascript:alert(1)", "Cannot execute javascript:alert(1)"},
                 {"missing.txt", "Cannot execute missing.txt"},
                 {"file:///etc/passwd", "Cannot execute file:///etc/passwd"},
                 {"", "Cannot execute "}};
  for (const Case& c : refused) {
    ClearLastError();
    CallFn("execute_shell", {c.target, ""});
    EXPECT_EQ(LastErrorMessage(), c.error);
  }
  // No refused target reached the opener.
  EXPECT_FALSE(std::filesystem::exists("args.out"));
  ClearLastError();
  WriteFile("-doc.txt", "x");
  // The name starting with - reaches the opener as ./-doc.txt, so it cannot look like an option,
  // and the second argument is not passed on.
  CallFn("execute_shell", {"-doc.txt", "ignored"});
  EXPECT_EQ(LastErrorMessage(), "");
  // The opener runs on its own; wait for what it wrote.
  for (int i = 0; i < 200 && ReadFile("args.out").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // The wait above polls up to 200 times at 25 ms, about five seconds, before this comparison.
  EXPECT_EQ(ReadFile("args.out"), "[./-doc.txt]");
  ShellOpenProgram = old;
}

TEST_F(SystemTest, ParametersComeFromTheCommandLine) {
  std::vector<std::string> old = ProgramArguments;
  // Element 0 is the runner's own path, so the count is 2. Indices 1 and 2 return the next
  // entries, and 3 or -1 give empty text.
  ProgramArguments = {"/x/runner", "-first", "two words"};
  EXPECT_EQ(CallFn("parameter_count").real, 2);
  EXPECT_EQ(CallFn("parameter_string", {1.0}).str, "-first");
  EXPECT_EQ(CallFn("parameter_string", {2.0}).str, "two words");
  EXPECT_EQ(CallFn("parameter_string", {3.0}).str, "");
  EXPECT_EQ(CallFn("parameter_string", {-1.0}).str, "");
  // Index 0 returns ProgramPath() rather than ProgramArguments[0], and that path exists on disk.
  EXPECT_EQ(CallFn("parameter_string", {0.0}).str.str(), ProgramPath());
  EXPECT_TRUE(std::filesystem::exists(CallFn("parameter_string", {0.0}).str.str()));
  ProgramArguments.clear();
  // An empty list gives a count of 0.
  EXPECT_EQ(CallFn("parameter_count").real, 0);
  ProgramArguments = old;
}

}  // namespace
