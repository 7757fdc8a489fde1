// The colour, file and folder choosers and the pop-up menus played by the
// real runner: headless they answer at once and say on stderr what they
// asked; in a window on a virtual display the player's keys choose.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/RunProcess.h"
#include "support/Virtual_Display.h"

namespace {

namespace fs = std::filesystem;

// Packs a one-room game whose object runs `stepCode` in its step event
// (with n counting the steps); the game and its project go in dir.
std::string PackGame(const std::string& dir, const std::string& stepCode, const std::string& caption) {
  fs::create_directories(dir + "/project");
  WriteFile(dir + "/project/step.txt", "n += 1;\n" + stepCode);
  WriteFile(dir + "/project/game.json",
            R"({"format": 1, "gameId": 6130,
                "objects": [{"name": "o", "events": [
                  {"type": 0, "number": 0, "actions": [{"code": "n = 0;"}]},
                  {"type": 3, "number": 0, "actions": [{"codeFile": "step.txt"}]}]}],
                "rooms": [{"name": "r", "width": 640, "height": 480, "colour": 65280,
                           "caption": ")" + caption + R"(", "instances": [{"object": "o"}]}]})");
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack", dir + "/project", "-o", dir + "/game"});
  EXPECT_EQ(pack.exitStatus, 0) << pack.err;
  return dir + "/game";
}

TEST(Choosers, HeadlessTheyAnswerAtOnceAndSayWhatTheyAsked) {
  const std::string dir = MakeTempDir("choosers-headless");
  const std::string game = PackGame(dir,
                                    "if (n == 2) {\n"
                                    "  show_debug_message(working_directory);\n"
                                    "  keyboard_string = 'typed';\n"
                                    "  show_debug_message(string(get_color(255)));\n"
                                    "  show_debug_message('[' + keyboard_string + ']');\n"
                                    "  show_debug_message('[' + get_open_filename('Text files|*.txt|All files|*.*', 'a.txt') + ']');\n"
                                    "  show_debug_message('[' + get_save_filename('', 'save.txt') + ']');\n"
                                    "  show_debug_message('[' + get_directory('') + ']');\n"
                                    "  show_debug_message('[' + get_directory_alt('Choose', 'C:\\games') + ']');\n"
                                    "  show_debug_message(string(show_menu('A|-|B', -1)));\n"
                                    "  show_debug_message(string(show_menu_pos(10, 10, 'Yes|No', 1)));\n"
                                    "  show_debug_message(working_directory);\n"
                                    "  game_end();\n"
                                    "}\n",
                                    "Headless choosers");
  ProcessResult r = RunProcess({game}, {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=100"}, dir, 60);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const std::string wd = fs::canonical(dir).string();
  EXPECT_EQ(r.out, wd + "\n255\n[]\n[]\n[]\n[]\n[]\n-1\n1\n" + wd + "\n");
  for (const char* line : {
           "Colour dialog: default colour 255 (headless: 255)\n",
           "Open file dialog: filter \"Text files|*.txt|All files|*.*\", name \"a.txt\" (headless: \"\")\n",
           "Save file dialog: filter \"\", name \"save.txt\" (headless: \"\")\n",
           "Folder dialog: start \"\" (headless: \"\")\n",
           "Folder dialog \"Choose\": root \"C:\\games\" (headless: \"\")\n",
           "Menu: items \"A|-|B\", default -1 (headless: -1)\n",
           "Menu: items \"Yes|No\", default 1 (headless: 1)\n",
       })
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
  EXPECT_FALSE(fs::exists(dir + "/game_errors.log")) << ReadFile(dir + "/game_errors.log");
}

// Waits for a file the game writes just before it opens a window.
bool WaitForFile(const std::string& path, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  while (std::chrono::steady_clock::now() < until) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The screen Xvfb keeps in an XWD file, its 32-bit pixels read in the
// file's own byte order (Xvfb writes them least significant byte first).
RScreen ReadScreenRgb(const std::string& xwd) {
  RScreen screen;
  const std::string d = ReadFile(xwd);
  auto word = [&](size_t at, bool msbFirst) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const uint32_t byte = uint8_t(d[at + size_t(i)]);
      v |= msbFirst ? byte << (24 - 8 * i) : byte << (8 * i);
    }
    return v;
  };
  if (d.size() < 100 || word(44, true) != 32) return screen;  // 32 bits per pixel only
  const size_t header = word(0, true), width = word(16, true), height = word(20, true);
  const bool msbFirst = word(28, true) != 0;
  const size_t bytesPerLine = word(48, true), start = header + size_t(word(76, true)) * 12;
  if (width > 16384 || height > 16384 || start + height * bytesPerLine > d.size()) return screen;
  screen.width = int(width);
  screen.height = int(height);
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0; x < width; ++x)
      screen.pixels.push_back(word(start + y * bytesPerLine + x * 4, msbFirst) & 0xFFFFFFu);
  return screen;
}

// Presses and releases each key with the key held a moment, as a player's
// finger does (a window reads the keys once a frame).
void PressKeys(const std::string& display, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    Xdotool(display, {"keydown", key});
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    Xdotool(display, {"keyup", key});
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }
}

bool Light(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 200 && (rgb >> 8 & 0xFF) > 200 && (rgb & 0xFF) > 200; }
bool Dark(uint32_t rgb) { return (rgb >> 16 & 0xFF) < 90 && (rgb >> 8 & 0xFF) < 90 && (rgb & 0xFF) < 90; }

// In a window: the menu is drawn at the asked place over the game and the
// arrow keys and Enter choose in it; in the open dialog the arrows pick a
// file the filter lets through (whatever its case); in the save dialog the
// player types a name. The keys do not reach the game afterwards, and the
// working directory stays.
TEST(Choosers, InAWindowThePlayersKeysChoose) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool here";
  const std::string dir = MakeTempDir("choosers-window");
  fs::create_directories(dir + "/fb");
  VirtualDisplay display(dir + "/fb");
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
  const std::string play = dir + "/play", marks = dir + "/marks";
  fs::create_directories(play + "/sub");
  fs::create_directories(marks);
  for (const char* f : {"a.txt", "b.TXT", "c.png"}) WriteFile(play + "/" + f, "x");
  auto mark = [](const char* name) {
    return std::string("f = file_text_open_write('../marks/") + name + "'); file_text_close(f);\n";
  };
  const std::string game = PackGame(
      dir,
      "if (n == 10) {\n" + mark("menu") +
          "  keyboard_lastkey = 65;\n"
          "  m = show_menu_pos(window_get_x() + 40, window_get_y() + 50, 'Alpha|-|Beta|Gamma', -1);\n"
          "  show_debug_message('menu ' + string(m) + ' lastkey ' + string(keyboard_lastkey));\n" +
          mark("open") + "  show_debug_message('open [' + get_open_filename('Text files|*.txt', '') + ']');\n" +
          mark("save") + "  show_debug_message('save [' + get_save_filename('Text files|*.txt', '') + ']');\n" +
          "  show_debug_message('wd [' + working_directory + ']');\n"
          "  game_end();\n"
          "}\n",
      "Choosers");

  RScreen withMenu;
  RWindowBox box;
  std::thread player([&] {
    const std::string window = WaitForWindow(display.name(), "^Choosers$", 20);
    ASSERT_FALSE(window.empty()) << "the game window did not appear";
    box = WindowBox(display.name(), window);
    // Keys go to the window under the pointer: no window manager gives focus.
    Xdotool(display.name(), {"mousemove", std::to_string(box.x + 600), std::to_string(box.y + 440)});
    ASSERT_TRUE(WaitForFile(marks + "/menu", 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    withMenu = ReadScreenRgb(dir + "/fb/Xvfb_screen0");
    PressKeys(display.name(), {"Down", "Down", "Return"});
    ASSERT_TRUE(WaitForFile(marks + "/open", 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    PressKeys(display.name(), {"Down", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(WaitForFile(marks + "/save", 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    Xdotool(display.name(), {"type", "--delay", "60", "new file.txt"});
    PressKeys(display.name(), {"Return"});
  });
  ProcessResult r = RunProcess({game}, {display.Env(), "LUDORA_HEADLESS=0"}, play, 90);
  player.join();
  ASSERT_FALSE(r.timedOut) << r.out << r.err;
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const std::string wd = fs::canonical(play).string();
  EXPECT_EQ(r.out, "menu 1 lastkey 0\nopen [" + wd + "/b.TXT]\nsave [" + wd + "/new file.txt]\nwd [" + wd + "]\n");
  EXPECT_FALSE(fs::exists(play + "/new file.txt"));  // choosing a name writes nothing

  // The menu lies at (40, 50) of the window's client area: a light panel
  // with dark text, over the room's green.
  ASSERT_FALSE(withMenu.Empty());
  const int left = box.x + 40, top = box.y + 50;
  EXPECT_TRUE(Light(withMenu.At(left + 3, top + 3))) << std::hex << withMenu.At(left + 3, top + 3);
  int dark = 0;
  for (int y = top; y < top + 60; ++y)
    for (int x = left; x < left + 60; ++x) dark += Dark(withMenu.At(x, y));
  EXPECT_GT(dark, 20) << "no item text in the menu";
  EXPECT_EQ(withMenu.At(box.x + 400, box.y + 300), 0x00FF00u) << std::hex << withMenu.At(box.x + 400, box.y + 300);
  EXPECT_EQ(withMenu.At(left - 5, top + 10), 0x00FF00u) << std::hex << withMenu.At(left - 5, top + 10);
}

}  // namespace
