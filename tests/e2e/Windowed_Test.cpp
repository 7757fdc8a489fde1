// The runner in a real window on a virtual X display (Xvfb): what a player
// who started the game from a terminal sees there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <vector>
#include <string>
#include <thread>

#include "support/RunProcess.h"
#include "support/Virtual_Display.h"

namespace {

namespace fs = std::filesystem;

// A runtime error in a window also reaches stderr, with the text of the log;
// the window is never without a title.
TEST(Windowed, RuntimeErrorReachesStderrAndTheWindowHasATitle) {
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
  const std::string dir = MakeTempDir("windowed");
  const std::string project = dir + "/project";
  fs::create_directories(project);
  WriteFile(project + "/game.json",
            R"({"format": 1, "gameId": 5191, "settings": {"DisplayErrors": true, "WriteErrors": true},
                "rooms": [{"name": "r", "width": 64, "height": 48,
                           "creationCode": "x = y_unknown + 1;"}]})");
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack", project, "-o", dir + "/game"});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;
  // The error window waits for the player; a termination signal answers it
  // with Abort.
  // Meanwhile the windows on the display are looked up by name: the game
  // window is titled with the game's name before any room gives a caption.
  std::string titled;
  std::thread look([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    titled = RunProcess({"/usr/bin/xdotool", "search", "--name", "^game$"}, {"DISPLAY=" + display.name()}).out;
  });
  ProcessResult r = RunProcessWithSignal({dir + "/game"}, {"DISPLAY=" + display.name(), "LUDORA_HEADLESS=0"}, dir, 3.0,
                                         SIGTERM, 30);
  look.join();
  if (fs::exists("/usr/bin/xdotool")) {
    EXPECT_FALSE(titled.empty()) << "no window titled 'game'";
  }
  ASSERT_FALSE(r.timedOut);
  EXPECT_GE(r.seconds, 2.5) << "the error window did not wait for the player";
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("Error Messages:\nEXECUTION ERROR in creation code of room r\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Unknown variable y_unknown"), std::string::npos) << r.err;
  // Without a sound card the game runs silent after one line, and the sound
  // libraries' own complaints stay out of sight.
  if (!fs::exists("/dev/snd")) {
    EXPECT_NE(r.err.find("No sound device detected. Sounds might not play.\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ALSA"), std::string::npos) << r.err;
  }
  const std::string log = ReadFile(dir + "/game_errors.log");
  EXPECT_NE(log.find("Unknown variable y_unknown"), std::string::npos) << log;
}

// Abort in the error window ends the game: nothing stays on the screen, and
// while the window is up every window on the screen has a title and lies on it.
TEST(Windowed, AbortLeavesNothingOnTheScreen) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool here";
  const std::string dir = MakeTempDir("windowed-abort");
  VirtualDisplay display(dir);
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
  fs::create_directories(dir + "/project");
  WriteFile(dir + "/project/step.txt", "x = y_unknown;");
  WriteFile(dir + "/project/game.json",
            R"({"format": 1, "gameId": 5194, "settings": {"DisplayErrors": true},
                "objects": [{"name": "o", "events": [{"type": 3, "number": 0,
                             "actions": [{"codeFile": "step.txt"}]}]}],
                "rooms": [{"name": "r", "width": 640, "height": 480, "caption": "Abort test",
                           "instances": [{"object": "o"}]}]})");
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack", dir + "/project", "-o", dir + "/game"});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;
  std::thread player([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    // Every visible window but the screen's own has a title and lies on the screen.
    std::istringstream ids(Xdotool(display.name(), {"search", "--onlyvisible", "--name", ".*"}));
    for (std::string id; ids >> id;) {
      const RWindowBox b = WindowBox(display.name(), id);
      if (b.w == 1024 && b.h == 768) continue;  // the screen itself
      EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= 1024 && b.y + b.h <= 768)
          << b.x << "," << b.y << " " << b.w << "x" << b.h;
    }
    EXPECT_FALSE(Xdotool(display.name(), {"search", "--onlyvisible", "--name", "^Abort test$"}).empty());
    // Abort sits at the bottom left of the error panel, centred in the 640 x 480 window.
    const std::string window = Xdotool(display.name(), {"search", "--onlyvisible", "--name", "^Abort test$"});
    const RWindowBox game = WindowBox(display.name(), window.substr(0, window.find('\n')));
    Xdotool(display.name(), {"mousemove", std::to_string(game.x + (640 - 499) / 2 + 45),
                             std::to_string(game.y + (480 - 361) / 2 + 340), "click", "1"});
  });
  ProcessResult r = RunProcess({dir + "/game"}, {"DISPLAY=" + display.name(), "LUDORA_HEADLESS=0"}, dir, 30);
  player.join();
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 1) << r.err;  // ended by the error
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::set<uint32_t> colours = ScreenColours(ReadScreen(dir + "/Xvfb_screen0"));
  EXPECT_EQ(colours.size(), 1u) << "something stays on the screen after Abort";
}

// "Ignore from now on" keeps an error of a Step event away for the rest of
// the run: the game goes on to its end with the window shown once.
TEST(Windowed, IgnoreFromNowOnKeepsAStepErrorAway) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool here";
  const std::string dir = MakeTempDir("windowed-ignore");
  VirtualDisplay display(dir);
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
  fs::create_directories(dir + "/project");
  WriteFile(dir + "/project/game.json",
            R"({"format": 1, "gameId": 5195, "settings": {"DisplayErrors": true},
                "objects": [{"name": "o", "events": [
                  {"type": "create", "actions": [{"code": "global.n = 0;"}]},
                  {"type": "step", "actions": [{"code": "global.n += 1; if (global.n >= 40) game_end();"},
                                               {"code": "x = y_unknown;"}]}]}],
                "rooms": [{"name": "r", "width": 640, "height": 480, "caption": "Ignore test",
                           "instances": [{"object": "o"}]}]})");
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack", dir + "/project", "-o", dir + "/game"});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;
  std::thread player([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const std::string window = Xdotool(display.name(), {"search", "--onlyvisible", "--name", "^Ignore test$"});
    ASSERT_FALSE(window.empty());
    const RWindowBox game = WindowBox(display.name(), window.substr(0, window.find('\n')));
    // The button beside Ignore, in the error panel centred in the 640 x 480 window.
    Xdotool(display.name(), {"mousemove", std::to_string(game.x + (640 - 499) / 2 + 252),
                             std::to_string(game.y + (480 - 361) / 2 + 340), "click", "1"});
  });
  ProcessResult r = RunProcess({dir + "/game"}, {"DISPLAY=" + display.name(), "LUDORA_HEADLESS=0"}, dir, 30);
  player.join();
  ASSERT_FALSE(r.timedOut) << "the error window kept coming back";
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  size_t shown = 0;
  for (size_t at = r.err.find("Error Messages:"); at != std::string::npos; at = r.err.find("Error Messages:", at + 1))
    ++shown;
  EXPECT_EQ(shown, 1u) << r.err;
}

}  // namespace
