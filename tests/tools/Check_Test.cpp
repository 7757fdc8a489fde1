// ludora check and pack as a game's author meets them: every problem of a
// project listed in one run, each naming its file and field, with the
// nearest name for a misspelt one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProcess.h"

namespace {

ProcessResult Ludora(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {BinPath("ludora")};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv);
}

// A file that cannot be read or a value out of range does not hide the
// problems after it.
TEST(CheckProject, ListsEveryProblemAfterAMissingFile) {
  const std::string dir = MakeTempDir("check-all");
  WriteFile(dir + "/bounce.txt", "speed = 2;\nif (speed > 1 {\n");
  WriteFile(dir + "/game.json", R"({"format": 1,
    "sounds": [{"name": "snd_hit", "fileType": ".wav", "data": "sounds/hit.wav"}],
    "sprites": [{"name": "spr_ball", "frames": ["sprites/ball.png"]}],
    "scripts": [{"name": "scr_bounce", "file": "bounce.txt"}],
    "objects": [{"name": "obj_ball", "sprite": "spr_bal", "depth": "deep",
                 "events": [{"type": 15, "actions": [{"code": "hspeed = 1;"}]},
                            {"type": 0, "actions": [{"codeFile": "create.txt"}]}]}],
    "timelines": [{"name": "tl_intro", "moments": [{"step": 5, "actions": [{"code": "y = (;"}]}]}],
    "rooms": [{"name": "rm_main", "instances": [{"object": "obj_bal"}]}]})");
  const std::string at = dir + "/game.json: ";
  const std::string expected =
      "ludora: " + at + "sounds[0].data: cannot read \"sounds/hit.wav\": no such file or directory\n" +
      at + "sprites[0].frames[0]: cannot read \"sprites/ball.png\": no such file or directory\n" +
      at + "objects[0].depth: expected a 32-bit integer\n" +
      at + "objects[0].events[0].type: event types are 0 to 11\n" +
      at + "objects[0].events[1].actions[0].codeFile: cannot read \"create.txt\": no such file or directory\n" +
      at + "objects[0].sprite: no sprite is named \"spr_bal\" (did you mean \"spr_ball\"?)\n" +
      at + "rooms[0].instances[0].object: no object is named \"obj_bal\" (did you mean \"obj_ball\"?)\n" +
      "bounce.txt:2:15: Symbol ) expected.\n"
      "    if (speed > 1 {\n"
      "                  ^\n"
      "game.json (timelines[0].moments[0].actions[0].code):1:6: Unexpected symbol in expression.\n"
      "    y = (;\n"
      "         ^\n";
  ProcessResult check = Ludora({"check", dir});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_EQ(check.err, expected);
  EXPECT_EQ(check.out, "");
  ProcessResult pack = Ludora({"pack", dir, "-o", dir + "/game"});
  EXPECT_EQ(pack.exitStatus, 1);
  EXPECT_EQ(pack.err, expected);
  EXPECT_FALSE(std::filesystem::exists(dir + "/game"));
}

// A name far from every name of its kind gets no suggestion.
TEST(CheckProject, SuggestsOnlyANearName) {
  const std::string dir = MakeTempDir("check-near");
  WriteFile(dir + "/game.json", R"({"format": 1,
    "objects": [{"name": "obj_player"}, {"name": "obj_wall"}],
    "rooms": [{"name": "rm_main", "instances": [{"object": "obj_plyer"}, {"object": "monster"}]}],
    "roomOrder": ["rm_mian"]})");
  const std::string at = dir + "/game.json: ";
  ProcessResult check = Ludora({"check", dir});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_EQ(check.err,
            "ludora: " + at + "rooms[0].instances[0].object: no object is named \"obj_plyer\" (did you mean \"obj_player\"?)\n" +
                at + "rooms[0].instances[1].object: no object is named \"monster\"\n" +
                at + "roomOrder[0]: no room is named \"rm_mian\" (did you mean \"rm_main\"?)\n");
}

// The list stops at 50 and says how many there were.
TEST(CheckProject, ShowsTheFirstFiftyProblems) {
  const std::string dir = MakeTempDir("check-fifty");
  std::string scripts;
  for (int i = 0; i < 60; ++i)
    scripts += std::string(i ? ", " : "") + "{\"name\": \"scr" + std::to_string(i) + "\", \"file\": \"s" +
               std::to_string(i) + ".txt\"}";
  WriteFile(dir + "/game.json", R"({"rooms": [{"name": "r"}], "scripts": [)" + scripts + "]}");
  ProcessResult check = Ludora({"check", dir});
  EXPECT_EQ(check.exitStatus, 1);
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = check.err.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(check.err.substr(start, end - start));
  ASSERT_EQ(lines.size(), 51u) << check.err;
  EXPECT_EQ(lines[49], dir + "/game.json: scripts[49].file: cannot read \"s49.txt\": no such file or directory");
  EXPECT_EQ(lines[50], "(only the first 50 of 60 problems are shown)");
}

}  // namespace
