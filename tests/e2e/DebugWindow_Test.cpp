// A game packaged in debug mode on a virtual X display: the debug window
// stands beside the game window, and its shortcuts pause, step and stop the
// game.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "image/Image_Bitmap.h"
#include "image/Image_Png.h"
#include "support/RunProcess.h"
#include "support/Virtual_Display.h"

namespace {

namespace fs = std::filesystem;

// The steps the game printed, with the game's clock at each.
struct RStepLine {
  long step;
  long ms;
};

std::vector<RStepLine> StepLines(const std::string& out) {
  std::vector<RStepLine> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    long step = 0, ms = 0;
    if (std::sscanf(line.c_str(), "step %ld at %ld", &step, &ms) == 2) lines.push_back({step, ms});
  }
  return lines;
}

// Both windows as the screen shows them, for the issue's picture.
void SaveScreenPicture(const RScreen& screen) {
  const char* dir = std::getenv("LUDORA_TEST_SCREENSHOT_DIR");
  if (!dir || screen.Empty()) return;
  CImage picture;
  ASSERT_TRUE(picture.SetSize(screen.width, screen.height));
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x) picture.SetPixel(x, y, 0xFF000000u | screen.At(x, y));
  EXPECT_TRUE(WritePNG(picture, std::string(dir) + "/debug-window.png"));
}

TEST(DebugWindow, ShownBesideTheGameAndItsShortcutsPauseStepAndStop) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool here";
  const std::string dir = MakeTempDir("debug-window");
  VirtualDisplay display(dir);
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
  fs::create_directories(dir + "/project");
  // Red room (0x0000FF is red in the game's colours).
  WriteFile(dir + "/project/game.json",
            R"({"format": 1, "gameId": 5301, "debug": true,
                "objects": [{"name": "counter", "events": [{"type": 3, "number": 0, "actions": [{"code":
                  "global.n += 1; show_debug_message('step ' + string(global.n) + ' at ' + string(current_time));"}]}]}],
                "rooms": [{"name": "r", "width": 320, "height": 240, "caption": "Debug game", "colour": 255,
                           "creationCode": "global.n = 0;",
                           "instances": [{"object": "counter"}]}]})");
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack", dir + "/project", "-o", dir + "/game"});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;

  const std::string name = display.name();
  std::string debugId, gameId;
  RWindowBox debugBox, gameBox;
  RScreen screen;
  std::thread player([&] {
    debugId = WaitForWindow(name, "^Debug Information$", 15);
    gameId = WaitForWindow(name, "^Debug game$", 15);
    if (debugId.empty() || gameId.empty()) return;
    debugBox = WindowBox(name, debugId);
    gameBox = WindowBox(name, gameId);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    screen = ReadScreen(dir + "/Xvfb_screen0");
    // Keys go to the debug window: the pointer over it and the focus on it.
    auto keyInDebugWindow = [&](const std::string& key) {
      Xdotool(name, {"mousemove", std::to_string(debugBox.x + 150), std::to_string(debugBox.y + 200)});
      Xdotool(name, {"windowfocus", "--sync", debugId});
      Xdotool(name, {"key", key});
    };
    keyInDebugWindow("ctrl+alt+p");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // paused: no steps
    keyInDebugWindow("ctrl+alt+s");                                 // exactly one step
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    keyInDebugWindow("alt+F4");                                     // stop
  });
  ProcessResult r = RunProcess({dir + "/game"}, {display.Env(), "LUDORA_HEADLESS=0"}, dir, 40);
  player.join();
  ASSERT_FALSE(r.timedOut) << r.err;
  ASSERT_FALSE(debugId.empty()) << "no window named Debug Information\n" << r.err;
  ASSERT_FALSE(gameId.empty()) << "no game window\n" << r.err;
  EXPECT_EQ(r.exitStatus, 0) << r.err;

  // The debug window at (10, 10), at least 276 x 400, beside the game's.
  EXPECT_NEAR(debugBox.x, 10, 2);
  EXPECT_NEAR(debugBox.y, 10, 2);
  EXPECT_GE(debugBox.w, 276);
  EXPECT_GE(debugBox.h, 400);
  EXPECT_TRUE(debugBox.x + debugBox.w <= gameBox.x || gameBox.x + gameBox.w <= debugBox.x)
      << debugBox.x << "+" << debugBox.w << " vs " << gameBox.x << "+" << gameBox.w;
  ASSERT_FALSE(screen.Empty());
  // The game's room is red; the debug window is drawn in its light grey, with
  // dark text (its menu, tool bar and grid) in it.
  EXPECT_EQ(screen.At(gameBox.x + 5, gameBox.y + 5), 0xFF0000u);
  int light = 0, dark = 0;
  for (int y = debugBox.y; y < debugBox.y + debugBox.h; ++y)
    for (int x = debugBox.x; x < debugBox.x + debugBox.w; ++x) {
      const uint32_t p = screen.At(x, y);
      const int r8 = int(p >> 16 & 255), g8 = int(p >> 8 & 255), b8 = int(p & 255);
      if (r8 > 200 && g8 > 200 && b8 > 200) ++light;
      if (r8 < 80 && g8 < 80 && b8 < 80) ++dark;
    }
  EXPECT_GT(light, debugBox.w * debugBox.h / 2);
  EXPECT_GT(dark, 200);
  SaveScreenPicture(screen);

  // Steps follow each other at the room speed until the pause; after a long
  // gap exactly one step (Step) came, and nothing after Stop.
  const std::vector<RStepLine> steps = StepLines(r.out);
  ASSERT_GT(steps.size(), 10u) << r.out;
  int gaps = 0;
  size_t afterGap = 0;
  for (size_t i = 1; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].step, steps[i - 1].step + 1);
    if (steps[i].ms - steps[i - 1].ms >= 1000) {
      ++gaps;
      afterGap = steps.size() - i;
    }
  }
  EXPECT_EQ(gaps, 1) << r.out;
  EXPECT_EQ(afterGap, 1u) << r.out;
}

// Headless there is no debug window at all: a debug-mode game plays on.
TEST(DebugWindow, HeadlessDebugGamePlaysWithoutIt) {
  const std::string dir = MakeTempDir("debug-headless");
  fs::create_directories(dir + "/project");
  WriteFile(dir + "/project/game.json",
            R"({"format": 1, "gameId": 5302, "debug": true,
                "objects": [{"name": "o", "events": [{"type": 3, "number": 0, "actions": [{"code":
                  "global.n += 1; show_debug_message('step ' + string(global.n) + ' at 0');"}]}]}],
                "rooms": [{"name": "r", "creationCode": "global.n = 0;", "instances": [{"object": "o"}]}]})");
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack", dir + "/project", "-o", dir + "/game"});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;
  ProcessResult r = RunProcess({dir + "/game"}, {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=5"}, dir, 30);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(StepLines(r.out).size(), 5u) << r.out;
  EXPECT_EQ(r.err.find("Debug Information"), std::string::npos) << r.err;
}

}  // namespace
