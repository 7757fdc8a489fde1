// ludora run --watch plays a project and plays it again after each change
// to its files: quick saves make one restart, a broken file leaves the
// last good game playing, and ending the watch ends the game.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Background_Process.h"
#include "support/RunProcess.h"

namespace {

namespace fs = std::filesystem;

// Each step writes VERSION.marker in the folder the game plays in.
std::string StepCode(const std::string& version) {
  return "var f;\nf = file_text_open_write(\"" + version + ".marker\");\nfile_text_write_string(f, \"" + version +
         "\");\nfile_text_close(f);\n";
}

// The games playing from packed files under tmp: their process ids.
std::vector<int> GamesUnder(const std::string& tmp) {
  std::vector<int> pids;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string cmdline = ReadFile(entry.path().string() + "/cmdline");
    if (cmdline.starts_with(tmp + "/")) pids.push_back(std::stoi(name));
  }
  return pids;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(RunWatch, PlaysAgainAfterEachGoodChange) {
  const std::string dir = MakeTempDir("run-watch");
  const std::string project = dir + "/project", play = dir + "/play", tmp = dir + "/tmp";
  for (const std::string& d : {project + "/code", play, tmp}) fs::create_directories(d);
  WriteFile(project + "/code/step.txt", StepCode("v1"));
  WriteFile(project + "/game.json", R"({"format": 1, "objects": [{"name": "obj_writer", "events": [
      {"type": "create", "actions": [{"code": "show_debug_message('playing');"}]},
      {"type": "step", "actions": [{"codeFile": "code/step.txt"}]}]}],
      "rooms": [{"name": "rm", "width": 32, "height": 32, "instances": [{"object": "obj_writer"}]}]})");

  BackgroundProcess watch({BinPath("ludora"), "run", "--watch", project, "--headless"}, {"TMPDIR=" + tmp}, play, dir);
  ASSERT_TRUE(watch.Started());
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(play + "/v1.marker"); }, 60)) << watch.Err();
  EXPECT_EQ(GamesUnder(tmp).size(), 1u);

  // An editor saving twice at once: one restart, with the second text.
  WriteFile(project + "/code/step.txt", StepCode("v2"));
  WriteFile(project + "/code/step.txt", StepCode("v3"));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(play + "/v3.marker"); }, 60)) << watch.Err();
  EXPECT_FALSE(fs::exists(play + "/v2.marker"));
  EXPECT_EQ(Count(watch.Err(), "ludora: changed: code/step.txt\n"), 1u) << watch.Err();
  EXPECT_EQ(Count(watch.Err(), "ludora: playing the changed game\n"), 1u) << watch.Err();
  EXPECT_EQ(GamesUnder(tmp).size(), 1u);
  // The game's own output still reaches the terminal: once per game.
  EXPECT_TRUE(WaitUntil([&] { return watch.Out() == "playing\nplaying\n"; }, 10)) << watch.Out();

  // Editor temporaries and files the project does not use change nothing.
  WriteFile(project + "/code/.step.txt.swp", "x");
  WriteFile(project + "/code/step.txt~", "x");
  WriteFile(project + "/notes.txt", "to do");
  ASSERT_TRUE(WaitUntil([&] { return watch.Err().find("does not use it") != std::string::npos; }, 30))
      << watch.Err();
  EXPECT_EQ(watch.Err().find("swp"), std::string::npos) << watch.Err();
  EXPECT_EQ(watch.Err().find("step.txt~"), std::string::npos) << watch.Err();

  // A broken file: the problem is printed and the last good game plays on,
  // writing its marker again once it is removed.
  WriteFile(project + "/code/step.txt", "var f;\nf = (;\n");
  ASSERT_TRUE(WaitUntil([&] { return watch.Err().find("the last good game plays on") != std::string::npos; }, 60))
      << watch.Err();
  EXPECT_NE(watch.Err().find("code/step.txt:2:"), std::string::npos) << watch.Err();
  fs::remove(play + "/v3.marker");
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(play + "/v3.marker"); }, 30)) << watch.Err();
  EXPECT_EQ(Count(watch.Err(), "ludora: playing the changed game\n"), 1u) << watch.Err();

  // A new folder with a file the manifest comes to name: played.
  fs::create_directories(project + "/more");
  WriteFile(project + "/more/step.txt", StepCode("v4"));
  std::string manifest = ReadFile(project + "/game.json");
  manifest.replace(manifest.find("code/step.txt"), 13, "more/step.txt");
  WriteFile(project + "/game.json", manifest);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(play + "/v4.marker"); }, 60)) << watch.Err();

  // Ctrl+C ends the watch and the game with it; the packed games go.
  watch.Signal(SIGINT);
  EXPECT_EQ(watch.Wait(30), 0) << watch.Err();
  EXPECT_TRUE(GamesUnder(tmp).empty());
  EXPECT_TRUE(fs::is_empty(tmp));
}

}  // namespace
