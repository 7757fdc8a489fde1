// ludora run tells where a run-time error is in the files the author
// edits: the file and line of the failing code, and of each call that led
// there. The runner's own error text stays as a packed game prints it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/RunProcess.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kHeadless = {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=5"};

// A one-room game of one object; `events` is the object's event list.
std::string Manifest(const std::string& events, const std::string& extra = "") {
  return R"({"format": 1, )" + extra + R"("objects": [{"name": "obj_player", "events": )" + events +
         R"(}], "rooms": [{"name": "rm", "width": 32, "height": 32, "instances": [{"object": "obj_player"}]}]})";
}

std::string MakeProject(const std::string& dir, const std::string& manifest,
                        const std::map<std::string, std::string>& files) {
  const std::string project = dir + "/project";
  for (const auto& [name, text] : files) {
    fs::create_directories(fs::path(project + "/" + name).parent_path());
    WriteFile(project + "/" + name, text);
  }
  fs::create_directories(project);
  WriteFile(project + "/game.json", manifest);
  return project;
}

// The lines of a text that start with "ludora: error" or "ludora:   called".
std::string PlaceLines(const std::string& err) {
  std::string lines;
  size_t at = 0;
  while (at < err.size()) {
    size_t end = err.find('\n', at);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(at, end - at);
    if (line.starts_with("ludora: error") || line.starts_with("ludora:   called")) lines += line + "\n";
    at = end + 1;
  }
  return lines;
}

TEST(RunErrors, NameTheFileAndLine) {
  const std::string step = R"([{"type": "step", "actions": [{"codeFile": "code/step.txt"}]}])";
  struct Case {
    const char* what;
    std::string manifest;
    std::map<std::string, std::string> files;
    const char* places;  // what ludora adds
    const char* runner;  // part of the runner's own text
  } cases[] = {
      {"a division by a string", Manifest(step), {{"code/step.txt", "a = 1;\nb = 2;\nc = a / \"two\";\n"}},
       "ludora: error at code/step.txt:3:9\n", "Wrong type of arguments to /."},
      {"an unknown variable, CR LF lines", Manifest(step),
       {{"code/step.txt", "a = 1;\r\n\r\nb = a + missing_name;\r\n"}},
       "ludora: error at code/step.txt:3:9\n", "Unknown variable missing_name"},
      {"code written in game.json",
       Manifest(R"([{"type": "create", "actions": [{"code": "a = 1;\nb = a / \"two\";"}]}])"), {},
       "ludora: error at game.json (objects[0].events[0].actions[0].code):2:9\n", "Wrong type of arguments to /."},
      {"errors the game does not show to the player",
       Manifest(R"([{"type": "create", "actions": [{"codeFile": "code/create.txt"}]}])",
                R"("settings": {"DisplayErrors": false}, )"), {{"code/create.txt", "a = \"two\";\nx = 1 / a;"}},
       "ludora: error at code/create.txt:2:9\n", "Wrong type of arguments to /."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = MakeTempDir("run-errors");
    const std::string project = MakeProject(dir, c.manifest, c.files);
    ProcessResult run = RunProcess({BinPath("ludora"), "run", project}, kHeadless, dir, 60);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(PlaceLines(run.err), c.places) << run.err;
    EXPECT_NE(run.err.find(c.runner), std::string::npos) << run.err;
  }
}

// A script called from the step code calls a script that fails: each
// level's file and line, innermost first.
TEST(RunErrors, NameEachLevelOfNestedScripts) {
  const std::string dir = MakeTempDir("run-errors-scripts");
  const std::string manifest =
      Manifest(R"([{"type": "step", "actions": [{"codeFile": "code/step.txt"}]}])",
               R"("scripts": [{"name": "scr_outer", "file": "scripts/outer.txt"},
                              {"name": "scr_inner", "file": "scripts/inner.txt"}], )");
  const std::string project = MakeProject(dir, manifest,
                                          {{"code/step.txt", "a = 1;\nb = scr_outer(a);\n"},
                                           {"scripts/outer.txt", "var v;\nv = argument0;\nreturn  scr_inner(v);\n"},
                                           {"scripts/inner.txt", "var w;\nw = argument0 * 2;\nreturn w / \"x\";\n"}});
  ProcessResult run = RunProcess({BinPath("ludora"), "run", project}, kHeadless, dir, 60);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(PlaceLines(run.err),
            "ludora: error at scripts/inner.txt:3:12\n"
            "ludora:   called from scripts/outer.txt:3:9\n"
            "ludora:   called from code/step.txt:2:5\n")
      << run.err;
  // What the player reads names both scripts, as before.
  EXPECT_NE(run.err.find("In script scr_outer:\nIn script scr_inner:\nError in code at line 3:"), std::string::npos)
      << run.err;
}

// The game packed and played without ludora prints its error as before:
// the same text, and no trace lines.
TEST(RunErrors, ThePlayersTextStaysAsItWas) {
  const std::string dir = MakeTempDir("run-errors-same");
  const std::string project =
      MakeProject(dir,
                  Manifest(R"([{"type": "step", "actions": [{"codeFile": "code/step.txt"}]}])",
                           R"("settings": {"WriteErrors": true}, )"),
                  {{"code/step.txt", "a = 1;\nb = a / \"two\";\n"}});
  ASSERT_EQ(RunProcess({BinPath("ludora"), "pack", project, "-o", dir + "/game"}).exitStatus, 0);
  ProcessResult alone = RunProcess({dir + "/game"}, kHeadless, dir, 60);
  ASSERT_FALSE(alone.timedOut);
  EXPECT_NE(alone.err.find("Error in code at line 2:"), std::string::npos) << alone.err;
  EXPECT_EQ(alone.err.find("ludora"), std::string::npos) << alone.err;
  const std::string log = ReadFile(dir + "/game_errors.log");
  EXPECT_NE(log.find("Error in code at line 2:"), std::string::npos) << log;

  ProcessResult run = RunProcess({BinPath("ludora"), "run", project}, kHeadless, dir, 60);
  EXPECT_EQ(run.exitStatus, alone.exitStatus);
  EXPECT_NE(run.err.find(alone.err), std::string::npos) << run.err;
  EXPECT_EQ(PlaceLines(run.err), "ludora: error at code/step.txt:2:9\n");
  EXPECT_EQ(ReadFile(dir + "/game_errors.log"), log);
}

}  // namespace
