// The command lines of ludora and of the runner: help, version, usage.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProcess.h"

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(ProgramOptions, LudoraAnswersHelpAndVersion) {
  ProcessResult version = RunProcess({BinPath("ludora"), "--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, std::string("ludora ") + LUDORA_VERSION + "\n");

  for (const char* help : {"--help", "-h", "help"}) {
    ProcessResult r = RunProcess({BinPath("ludora"), help});
    EXPECT_EQ(r.exitStatus, 0) << help;
    EXPECT_TRUE(StartsWith(r.out, "usage: ludora COMMAND")) << help << r.out;
    EXPECT_NE(r.out.find("pack PROJECT -o GAME"), std::string::npos);
  }

  // No command: the usage on stderr, nothing on stdout, status 2.
  ProcessResult none = RunProcess({BinPath("ludora")});
  EXPECT_EQ(none.exitStatus, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_TRUE(StartsWith(none.err, "usage: ludora COMMAND")) << none.err;
}

TEST(ProgramOptions, RunnerAndPackedGameAnswerHelpAndVersion) {
  const std::string dir = MakeTempDir("cli");
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack",
                                   std::string(LUDORA_SOURCE_DIR) + "/tests/games/endless", "-o",
                                   dir + "/game"});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;
  for (const std::string& program : {BinPath("runner"), dir + "/game"}) {
    // The game in `game` never ends by itself: an answered option must not start it.
    ProcessResult version = RunProcess({program, "--version"}, {"LUDORA_HEADLESS=1"}, dir, 20);
    ASSERT_FALSE(version.timedOut) << program;
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, std::string("Ludora runner ") + LUDORA_VERSION + "\n");
    ProcessResult help = RunProcess({program, "--help"}, {"LUDORA_HEADLESS=1"}, dir, 20);
    ASSERT_FALSE(help.timedOut) << program;
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("LUDORA_HEADLESS"), std::string::npos) << help.out;
  }
}

// Messages name the file and the reason; pack makes missing output folders.
TEST(ProgramOptions, FileErrorsNameTheFileAndTheReason) {
  const std::string dir = MakeTempDir("cli-files");
  const std::string project = std::string(LUDORA_SOURCE_DIR) + "/tests/games/endless";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"inspect", dir}, "ludora: cannot read the game file " + dir + ": is a directory\n"},
      {{"unpack", dir + "/none", "-o", dir + "/p"},
       "ludora: cannot read the game file " + dir + "/none: no such file or directory\n"},
      {{"pack", project, "-o", dir + "/game/inside"},  // a folder named like the output is in the way
       ""},
  };
  ASSERT_EQ(RunProcess({BinPath("ludora"), "pack", project, "-o", dir + "/game"}).exitStatus, 0);
  cases[2].err = "ludora: cannot write " + dir + "/game/inside: not a directory\n";
  for (const Case& c : cases) {
    std::vector<std::string> argv = {BinPath("ludora")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ProcessResult r = RunProcess(argv);
    EXPECT_EQ(r.exitStatus, 1) << c.args[0];
    EXPECT_EQ(r.err, c.err);
  }
  ProcessResult deep = RunProcess({BinPath("ludora"), "pack", project, "-o", dir + "/a/b/game"});
  EXPECT_EQ(deep.exitStatus, 0) << deep.err;
  EXPECT_EQ(RunProcess({dir + "/a/b/game", "--version"}).exitStatus, 0);
}

// run packs a project into a temporary game and plays it: arguments after
// "--" reach the game, signals reach it through ludora, nothing stays behind.
TEST(ProgramOptions, RunPlaysAProjectAtOnce) {
  const std::string dir = MakeTempDir("cli-run");
  const std::string tmp = dir + "/tmp";
  std::filesystem::create_directories(dir + "/project");
  std::filesystem::create_directories(tmp);
  WriteFile(dir + "/project/game.json",
            R"({"format": 1, "gameId": 5192, "rooms": [{"name": "r", "width": 32, "height": 32,
                "creationCode": "show_debug_message(\"hi \" + parameter_string(1)); game_end();"}]})");
  ProcessResult r = RunProcess({BinPath("ludora"), "run", dir + "/project", "--headless", "--", "there"},
                               {"TMPDIR=" + tmp}, dir, 60);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "hi there\n");
  EXPECT_TRUE(std::filesystem::is_empty(tmp));

  ProcessResult endless = RunProcessWithSignal(
      {BinPath("ludora"), "run", std::string(LUDORA_SOURCE_DIR) + "/tests/games/endless", "--headless"},
      {"TMPDIR=" + tmp}, dir, 1.5, SIGINT, 60);
  ASSERT_FALSE(endless.timedOut);
  EXPECT_EQ(endless.exitStatus, 0) << endless.err;
  EXPECT_EQ(endless.out.rfind("created\n42\nlooping\n", 0), 0u) << endless.out;
  EXPECT_TRUE(std::filesystem::is_empty(tmp));

  EXPECT_EQ(RunProcess({BinPath("ludora"), "run"}).exitStatus, 2);
}

// run --debug plays the project in debug mode and leaves game.json as it is.
TEST(ProgramOptions, RunDebugPlaysInDebugMode) {
  const std::string dir = MakeTempDir("cli-run-debug");
  std::filesystem::create_directories(dir + "/project");
  const std::string manifest = R"({"debug": false, "rooms": [{"name": "r",
      "creationCode": "show_debug_message(debug_mode); game_end();"}]})";
  WriteFile(dir + "/project/game.json", manifest);
  struct Case {
    std::vector<std::string> options;
    const char* out;
  } cases[] = {{{"--headless", "--debug"}, "1\n"}, {{"--debug", "--headless"}, "1\n"}, {{"--headless"}, "0\n"}};
  for (const Case& c : cases) {
    std::vector<std::string> argv = {BinPath("ludora"), "run", dir + "/project"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    ProcessResult r = RunProcess(argv, {}, dir, 60);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, c.out) << c.options[0];
  }
  EXPECT_EQ(ReadFile(dir + "/project/game.json"), manifest);
}

// pack --check-deps lists the libraries a game needs and this machine lacks.
TEST(ProgramOptions, CheckDepsListsMissingLibraries) {
  const std::string dir = MakeTempDir("cli-deps");
  ProcessResult here = RunProcess({BinPath("ludora"), "pack", "--check-deps", BinPath("runner")});
  EXPECT_EQ(here.exitStatus, 0) << here.out << here.err;
  EXPECT_NE(here.out.find("every library it needs is on this machine"), std::string::npos) << here.out;
  // A runner whose list names a library no machine has.
  std::string bytes = ReadFile(BinPath("runner"));
  const std::string needed = "libstb.so.0";
  const size_t at = bytes.find(needed + '\0');
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, needed.size(), "libqqq.so.0");
  WriteFile(dir + "/game", bytes);
  ProcessResult missing = RunProcess({BinPath("ludora"), "pack", "--check-deps", dir + "/game"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.out, "missing libqqq.so.0\n");
}

// pack and check report every problem of a project before writing anything:
// code that does not compile (file, line, column, caret), unknown keys with
// the nearest known one, names taken twice or by something built in.
TEST(ProgramOptions, CheckReportsEveryProblemOfAProject) {
  const std::string dir = MakeTempDir("cli-check");
  WriteFile(dir + "/s1.txt", "a = 1;\nb = (2 + ;\n");
  WriteFile(dir + "/game.json", R"({"format": 1, "settings": {"Scalling": 100},
    "scripts": [{"name": "scr_a", "file": "s1.txt"}, {"name": "sqrt", "file": "s1.txt"}],
    "objects": [{"name": "obj", "evnts": [],
                 "events": [{"type": 3, "number": 0, "actions": [{"code": "q = 1 +"}]}]},
                {"name": "scr_a"}],
    "rooms": [{"name": "room_speed", "creationCode": "if (", "instances": [{"object": "obj", "code": "z = ;"}]}]})");
  const std::string expected =
      "ludora: game.json: settings.Scalling: unknown key \"Scalling\" (did you mean \"Scaling\"?)\n"
      "game.json: objects[0].evnts: unknown key \"evnts\" (did you mean \"events\"?)\n"
      "game.json: scripts[1]: the name \"sqrt\" is a built-in function\n"
      "game.json: objects[1]: the name \"scr_a\" is already taken by scripts[0]\n"
      "game.json: rooms[0]: the name \"room_speed\" is a built-in variable\n"
      "s1.txt:2:10: Unexpected symbol in expression.\n"
      "    b = (2 + ;\n"
      "             ^\n"
      "game.json (objects[0].events[0].actions[0].code):1:8: Unexpected symbol in expression.\n"
      "    q = 1 +\n"
      "           ^\n"
      "game.json (rooms[0].creationCode):1:5: Unexpected symbol in expression.\n"
      "    if (\n"
      "        ^\n"
      "game.json (rooms[0].instances[0].code):1:5: Unexpected symbol in expression.\n"
      "    z = ;\n"
      "        ^\n";
  ProcessResult check = RunProcess({BinPath("ludora"), "check", dir});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_EQ(check.err, expected);
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack", dir, "-o", dir + "/game"});
  EXPECT_EQ(pack.exitStatus, 1);
  EXPECT_EQ(pack.err, expected);
  EXPECT_FALSE(std::filesystem::exists(dir + "/game"));
}

// A code action written as {"code": TEXT} runs like {"codeFile": FILE}.
TEST(ProgramOptions, InlineCodeActionsRun) {
  const std::string dir = MakeTempDir("cli-inline");
  WriteFile(dir + "/game.json", R"({"format": 1,
    "objects": [{"name": "o", "events": [{"type": 0, "number": 0, "actions": [
       {"code": "show_debug_message(\"inline\");"}, {"code": "game_end();", "appliesTo": -1}]}]}],
    "rooms": [{"name": "r", "instances": [{"object": "o"}]}]})");
  ProcessResult check = RunProcess({BinPath("ludora"), "check", dir});
  EXPECT_EQ(check.exitStatus, 0) << check.err;
  ProcessResult run = RunProcess({BinPath("ludora"), "run", dir, "--headless"}, {}, dir, 60);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, "inline\n");
}

// pack and unpack draw a progress line on a terminal once the work takes
// long enough (here at once), and say nothing more when stderr is a pipe.
TEST(ProgramOptions, ProgressOnATerminalOnly) {
  const std::string dir = MakeTempDir("cli-progress");
  const std::string demo = std::string(LUDORA_SOURCE_DIR) + "/examples/demo";
  ProcessResult piped = RunProcess({BinPath("ludora"), "pack", demo, "-o", dir + "/piped"},
                                   {"LUDORA_PROGRESS_AFTER=0"});
  EXPECT_EQ(piped.exitStatus, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
  if (!std::filesystem::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1) for a terminal";
  for (const std::string& command : {BinPath("ludora") + " pack " + demo + " -o " + dir + "/game",
                                     BinPath("ludora") + " unpack " + dir + "/game -o " + dir + "/project"}) {
    // script(1) gives the command a terminal and copies what it wrote.
    ProcessResult r = RunProcess({"/usr/bin/script", "-qec", command, "/dev/null"}, {"LUDORA_PROGRESS_AFTER=0"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("\rsprite"), std::string::npos) << command;
    EXPECT_NE(r.out.find("11/11"), std::string::npos) << command;  // the demo's eleven sprites
    EXPECT_NE(r.out.find("[######"), std::string::npos) << command;
  }
  EXPECT_TRUE(std::filesystem::exists(dir + "/project/game.json"));
}

// eval takes statements or one expression; errors name "ludora eval".
TEST(ProgramOptions, EvalPrintsExpressionsAndReturnedValues) {
  struct Case {
    const char* code;
    const char* out;
    int status;
    const char* errPart;
  } cases[] = {
      {"1+2", "3\n", 0, ""},
      // Tokens after an expression are left unread: "1e3" is 1, then a name.
      {"1e3", "1\n", 0, ""},
      {"2 3", "2\n", 0, ""},
      {"\"a\" + \"b\"", "ab\n", 0, ""},
      {"x = 2; return x * 21", "42\n", 0, ""},
      {"x = 2", "", 0, ""},  // statements without return print nothing
      {"show_debug_message(7)", "7\n", 0, ""},
      {"y = zzz + 1", "", 1, "for object ludora eval:"},
      {"x = ", "", 1, "Unexpected symbol in expression."},
  };
  for (const Case& c : cases) {
    ProcessResult r = RunProcess({BinPath("ludora"), "eval", c.code});
    EXPECT_EQ(r.exitStatus, c.status) << c.code << r.err;
    EXPECT_EQ(r.out, c.out) << c.code;
    EXPECT_NE(r.err.find(c.errPart), std::string::npos) << c.code << r.err;
    if (!*c.errPart) {
      EXPECT_EQ(r.err, "") << c.code;
    }
  }
}

}  // namespace
