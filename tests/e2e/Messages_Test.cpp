// The message form and the high-score window in a real window on a virtual
// display: a player answers with keys, the game prints what it got, and the
// screen shows the game's own picture behind the text.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/RunProcess.h"
#include "support/Virtual_Display.h"

namespace {

namespace fs = std::filesystem;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(Messages, PlayerAnswersWithKeysAndTheFormWearsTheGamesPicture) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool here";
  const std::string dir = MakeTempDir("messages");
  VirtualDisplay display(dir);
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
  fs::create_directories(dir + "/project");
  // A lime background for the form; each answer printed as it comes.
  WriteFile(dir + "/project/start.txt", R"(
    message_background(background_create_color(320, 120, c_lime));
    message_caption(false, "");
    show_debug_message("ext " + string(show_message_ext("Pick#one", "&Yes", "", "&No")));
    show_debug_message("str " + get_string("Name?", "def"));
    show_debug_message("int " + string(get_integer("Count?", 5)));
    highscore_clear();
    highscore_show(500);
    show_debug_message("hs " + highscore_name(1) + " " + string(highscore_value(1)));
    game_end();
  )");
  WriteFile(dir + "/project/game.json",
            R"({"format": 1, "gameId": 5301,
                "objects": [{"name": "o", "events": [{"type": 0, "number": 0,
                             "actions": [{"codeFile": "start.txt"}]}]}],
                "rooms": [{"name": "r", "width": 640, "height": 480, "caption": "Messages test",
                           "colour": 0, "instances": [{"object": "o"}]}]})");
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack", dir + "/project", "-o", dir + "/game"});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;

  RScreen form;
  std::thread player([&] {
    const std::string window = WaitForWindow(display.name(), "^game$");
    if (window.empty()) return;
    Pause(1200);
    form = ReadScreen(dir + "/Xvfb_screen0");
    auto key = [&](std::vector<std::string> keys) {
      std::vector<std::string> args{"windowfocus", "--sync", window, "key", "--delay", "60"};
      args.insert(args.end(), keys.begin(), keys.end());
      Xdotool(display.name(), args);
      Pause(700);
    };
    key({"n"});                                  // the letter of "&No"
    key({"ctrl+a", "B", "o", "b", "Return"});    // replaces "def"
    key({"x", "Return"});                        // not a number: the default
    key({"Z", "e", "d", "BackSpace", "d", "Return"});  // the new entry's name
  });
  ProcessResult r = RunProcess({dir + "/game"}, {display.Env(), "LUDORA_HEADLESS=0"}, dir, 40);
  player.join();
  ASSERT_FALSE(r.timedOut) << r.out << r.err;
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_NE(r.out.find("ext 3\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("str Bob\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("int 5\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("hs Zed 500\n"), std::string::npos) << r.out;

  // The form (320 wide, centred in the 640 x 480 window) shows the lime
  // picture around its text, over the game's black room.
  ASSERT_FALSE(form.Empty());
  const std::string ids = Xdotool(display.name(), {"search", "--name", "^Messages test$"});
  int lime = 0, black = 0;
  for (int y = 0; y < form.height; y += 4)
    for (int x = 0; x < form.width; x += 4) {
      lime += form.At(x, y) == 0x00FF00;
      black += form.At(x, y) == 0x000000;
    }
  // 320 x (text + 73) pixels of lime, probed every 4th pixel each way.
  EXPECT_GT(lime, 320 * 90 / 16) << "the form's picture is not on the screen";
  EXPECT_LT(lime, 320 * 200 / 16);
  EXPECT_GT(black, 1000);
}

// Headless the boxes are answered at once, and the game finds the keyboard
// as a shown box leaves it: cleared.
TEST(Messages, HeadlessAnswersClearTheKeyboardAsAWindowDoes) {
  const std::string dir = MakeTempDir("messages_headless");
  fs::create_directories(dir + "/project");
  WriteFile(dir + "/project/start.txt", R"(
    highscore_clear();
    score = 10;
    var calls, i;
    calls[0] = "show_message"; calls[1] = "get_string"; calls[2] = "highscore_add_current";
    for (i = 0; i < 3; i += 1) {
      keyboard_string = "typed";
      keyboard_lastkey = 65;
      switch (i) {
        case 0: show_message("Hello"); break;
        case 1: get_string("Name?", "def"); break;
        case 2: highscore_add_current(); break;
      }
      show_debug_message(calls[i] + " [" + keyboard_string + "] " + string(keyboard_lastkey));
    }
    game_end();
  )");
  WriteFile(dir + "/project/game.json",
            R"({"format": 1, "gameId": 5302,
                "objects": [{"name": "o", "events": [{"type": 0, "number": 0,
                             "actions": [{"codeFile": "start.txt"}]}]}],
                "rooms": [{"name": "r", "width": 64, "height": 48, "instances": [{"object": "o"}]}]})");
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack", dir + "/project", "-o", dir + "/game"});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;
  ProcessResult r = RunProcess({dir + "/game"},
                               {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_DATA_HOME=" + dir + "/data"}, dir, 60);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "show_message [] 0\nget_string [] 0\nhighscore_add_current [] 0\n") << r.err;
}

}  // namespace
