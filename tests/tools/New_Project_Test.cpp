// ludora new NAME: a project to start from that checks, packs and plays,
// with a ball the arrow keys move.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProcess.h"

namespace {

// The game runs headless and fast, and stops after 30 steps. The expected 120 in
// TheArrowKeysMoveTheBall rests on this: 30 steps at speed 4.
const std::vector<std::string> kHeadless = {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=30"};

TEST(NewProject, ChecksPacksAndPlays) {
  const std::string dir = MakeTempDir("new-project");
  const std::string project = dir + "/my_game";
  ProcessResult made = RunProcess({BinPath("ludora"), "new", project});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  EXPECT_TRUE(std::filesystem::exists(project + "/game.json"));

  ProcessResult check = RunProcess({BinPath("ludora"), "check", project});
  EXPECT_EQ(check.exitStatus, 0) << check.err;
  EXPECT_EQ(check.err, "");
  // The check's success line goes to stdout, and it names the project path as it was given.
  EXPECT_EQ(check.out, project + ": no problems found\n");

  // No --runner is passed here, so packing must work without one.
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack", project, "-o", dir + "/game"});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;
  // The packed game runs with the headless settings in dir, with a 60 second limit. timedOut means
  // the step limit did not end it.
  ProcessResult play = RunProcess({dir + "/game"}, kHeadless, dir, 60);
  EXPECT_FALSE(play.timedOut);
  EXPECT_EQ(play.exitStatus, 0) << play.err;
  EXPECT_EQ(play.err, "");
}

// Held arrow keys move the ball; it is drawn on the room's colour.
TEST(NewProject, TheArrowKeysMoveTheBall) {
  const std::string dir = MakeTempDir("new-project-keys");
  const std::string project = dir + "/keys";
  ASSERT_EQ(RunProcess({BinPath("ludora"), "new", project}).exitStatus, 0);
  std::string manifest = ReadFile(project + "/game.json");
  // The first `"colour": "#` in the generated manifest is taken to be the room's colour.
  const size_t colourAt = manifest.find("\"colour\": \"#");
  ASSERT_NE(colourAt, std::string::npos);
  // Offset 12 skips `"colour": "#` and lands on the six hex digits.
  const int rgb = std::stoi(manifest.substr(colourAt + 12, 6), nullptr, 16);
  // The red and blue bytes are swapped to give the 0x00BBGGRR form that draw_getpixel returns. For
  // example, 0x102030 becomes 0x302010.
  const int background = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
  // A probe holds right and up from the start and reports at the end.
  const std::string probe = R"({"name": "obj_probe", "events": [{"type": "other", "number": "ev_game_end", "actions": [
      {"code": "show_debug_message(string(obj_ball.x - obj_ball.xstart) + ' ' + string(obj_ball.y - obj_ball.ystart)); show_debug_message(draw_getpixel(obj_ball.x, obj_ball.y) != draw_getpixel(4, room_height - 4)); show_debug_message(draw_getpixel(4, room_height - 4));"}]}]})";
  // The probe is added ahead of the other objects. 12 is the length of `"objects": [`.
  manifest.replace(manifest.find("\"objects\": ["), 12, "\"objects\": [" + probe + ",");
  // The room gets creation code that holds right and up, and it gets a probe instance first. 14 is
  // the length of `"instances": [`.
  manifest.replace(manifest.find("\"instances\": ["), 14,
                   "\"creationCode\": \"keyboard_key_press(vk_right); keyboard_key_press(vk_up);\", "
                   "\"instances\": [{\"object\": \"obj_probe\"}, ");
  WriteFile(project + "/game.json", manifest);
  ProcessResult run = RunProcess({BinPath("ludora"), "run", project}, kHeadless, dir, 60);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // 30 steps of "move_speed = 4" to the right and up.
  EXPECT_EQ(run.out, "120 -120\n1\n" + std::to_string(background) + "\n");
}

TEST(NewProject, RefusesAFolderInUse) {
  const std::string dir = MakeTempDir("new-project-used");
  std::filesystem::create_directories(dir + "/taken");
  // This file must survive the refused command unchanged.
  WriteFile(dir + "/taken/notes.txt", "mine");
  ProcessResult r = RunProcess({BinPath("ludora"), "new", dir + "/taken"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, "ludora: " + dir + "/taken already exists; a new project needs a new folder\n");
  EXPECT_EQ(ReadFile(dir + "/taken/notes.txt"), "mine");
  EXPECT_FALSE(std::filesystem::exists(dir + "/taken/game.json"));
  // With no name at all, `new` is a usage error, which exits with 2 rather than 1.
  EXPECT_EQ(RunProcess({BinPath("ludora"), "new"}).exitStatus, 2);
}

}  // namespace
