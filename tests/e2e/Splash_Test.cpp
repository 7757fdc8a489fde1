// Splash screens and the game information as a game uses them, played by
// the real runner: headless, each says on stderr what it would show and
// closes at once, missing files are reported with their own messages and
// the game goes on; in a window (Xvfb) a picture covers the game window
// until Esc, and the game goes on after it; a video name is a local file,
// never an address.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "support/Connection_Counter.h"
#include "support/RunProcess.h"
#include "support/Video_Maker.h"
#include "support/Virtual_Display.h"
#include "system/System_Registry.h"

namespace {

namespace fs = std::filesystem;

// A w × h 24-bit BMP of one colour (0xRRGGBB).
std::string SolidBmp(int w, int h, uint32_t rgb) {
  const int row = (w * 3 + 3) / 4 * 4;
  const int size = 54 + row * h;
  std::string b(size_t(size), '\0');
  auto put = [&](int at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[size_t(at + i)] = char((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, uint32_t(size), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, uint32_t(w), 4);
  put(22, uint32_t(h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) put(54 + y * row + x * 3, rgb, 3);  // B, G, R in that order
  return b;
}

// Packs a game of one room whose creation code is `code`, with the game
// information `infoRtf` under the caption "About"; the game's folder.
std::string PackGame(const std::string& tag, const std::string& code, const std::string& infoRtf,
                     const std::string& extraSettings = "", const std::string& extraInfo = "",
                     const std::string& stepCode = "") {
  const std::string dir = MakeTempDir(tag);
  const std::string project = dir + "/project";
  fs::create_directories(project);
  WriteFile(project + "/code.txt", code);
  WriteFile(project + "/info.rtf", infoRtf);
  WriteFile(project + "/step.txt", stepCode);
  WriteFile(project + "/game.json", R"({"format": 1, "gameId": 5460,
      "settings": {"DisplayErrors": false)" + extraSettings + R"(},
      "gameInfo": {"caption": "About", "text": "info.rtf")" + extraInfo + R"(},
      "objects": [{"name": "o", "events": [{"type": 0, "number": 0, "actions": [{"codeFile": "code.txt"}]},
                                           {"type": 3, "number": 0, "actions": [{"codeFile": "step.txt"}]}]}],
      "rooms": [{"name": "r", "width": 160, "height": 120, "instances": [{"object": "o"}]}]})");
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack", project, "-o", dir + "/game"});
  EXPECT_EQ(pack.exitStatus, 0) << pack.err;
  return dir;
}

// Prints whether the last error holds the text, under a label, and forgets it.
std::string Reported(const std::string& label, const std::string& message) {
  return "show_debug_message('" + label + ": ' + string(string_pos('" + message + "', error_last) > 0));\n" +
         "error_last = '';\n";
}

const char* const kInfo = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs28 {\b Tiny Game}\par Press \i space\i0  to jump.\par})";

TEST(SplashHeadless, EachSplashSaysWhatItShowsAndMissingFilesAreReported) {
  const std::string name126 = std::string(122, 'v') + ".avi", name127 = std::string(123, 'v') + ".avi";
  std::string code =
      "splash_set_caption('Intro'); splash_set_fullscreen(0); splash_set_border(1);\n"
      "splash_set_size(320, 240); splash_set_position(10, 20); splash_set_adapt(1); splash_set_top(1);\n"
      "splash_set_color(c_black); splash_set_main(1); splash_set_scale(0); splash_set_cursor(1);\n"
      "splash_set_interrupt(1); splash_set_stop_key(1); splash_set_stop_mouse(1); splash_set_close_button(1);\n"
      "splash_show_image('pic.bmp', 0); show_debug_message('after image');\n"
      "splash_show_image('none.png', 0);\n" + Reported("image missing", "Image file not found.") +
      "splash_show_text('note.txt', 100); show_debug_message('after text');\n"
      "splash_show_text('none.txt', 0);\n" + Reported("text missing", "Text file not found.") +
      "splash_show_video('clip.avi', 1); show_debug_message('after video');\n"
      "splash_show_video('" + name126 + "', 0); show_debug_message('after long name');\n"
      "splash_show_video('none.avi', 0);\n" + Reported("video missing", "Video file not found (or name too long).") +
      "splash_show_video('" + name127 + "', 0);\n" + Reported("name too long", "Video file not found (or name too long).") +
      "splash_show_web('https://example.org/page', 0);\n"
      "splash_show_web('file:///etc/passwd', 0);\n"
      "show_image('pic.bmp', 1, 0); show_video('clip.avi', 0, 0); show_text('note.txt', -1, c_white, 0);\n"
      "show_info(); show_debug_message('after info');\n"
      "show_debug_message('load missing: ' + string(load_info('none.rtf')));\n"
      "show_debug_message('load: ' + string(load_info('other.txt')));\n"
      "show_info();\n"
      "action_show_info(); action_splash_image('pic.bmp'); action_splash_text('note.txt');\n"
      "action_splash_video('clip.avi', 0); action_show_video('clip.avi', 1, 0);\n"
      "action_splash_settings('Cap', 1, 0, 1, 1); action_webpage('http://example.org/a');\n"
      "action_splash_web('https://example.org/b', 1);\n"
      "action_webpage('javascript:alert(1)');\n" + Reported("bad page", "Failed to open the webpage.") +
      "action_splash_web('mailto:x@example.org', 0);\n" + Reported("bad splash page", "Web page not found.") +
      "show_debug_message('end'); game_end();\n";
  const std::string dir = PackGame("splash-headless", code, kInfo);
  WriteFile(dir + "/pic.bmp", SolidBmp(8, 4, 0x00FF00));
  WriteFile(dir + "/note.txt", "First line\r\nSecond line\r\n");
  WriteFile(dir + "/other.txt", "Loaded at run time");
  RTestVideo v;
  v.colours = {0xFF0000, 0x0000FF};
  std::string error;
  ASSERT_TRUE(WriteTestVideo(dir + "/clip.avi", v, error)) << error;
  fs::copy_file(dir + "/clip.avi", dir + "/" + name126);
  fs::copy_file(dir + "/clip.avi", dir + "/" + name127);

  ProcessResult r = RunProcess({dir + "/game"}, {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=20"}, dir, 60);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out,
            "after image\n"
            "image missing: 1\n"
            "after text\n"
            "text missing: 1\n"
            "after video\n"
            "after long name\n"
            "video missing: 1\n"
            "name too long: 1\n"
            "after info\n"
            "load missing: 0\n"
            "load: 1\n"
            "bad page: 1\n"
            "bad splash page: 1\n"
            "end\n");
  const std::string said[] = {
      "Splash image: pic.bmp\n",
      "Splash text: note.txt\nFirst line\nSecond line\n",
      "Splash video: clip.avi (not played without a display)\n",
      "Splash video: " + name126 + " (not played without a display)\n",
      "Web page: https://example.org/page\n",
      "Failed to display the webpage\n",
      "About:\nTiny Game\nPress space to jump.\n",
      "About:\nLoaded at run time\n",
      "Web page: http://example.org/a\n",
      "Web page: https://example.org/b\n",
  };
  for (const std::string& s : said) EXPECT_NE(r.err.find(s), std::string::npos) << s << "\n--- stderr:\n" << r.err;
  EXPECT_EQ(r.err.find("Splash video: " + name127), std::string::npos);
  EXPECT_EQ(r.err.find("javascript"), std::string::npos) << "never handed to the opener";
}

// In secure mode no web page opens, whichever way the game asks.
TEST(SplashHeadless, SecureModeOpensNoWebPage) {
  const std::string code =
      "splash_show_web('https://example.org/s', 0);\n"
      "action_webpage('https://example.org/t');\n" +
      Reported("refused", "In secure mode you cannot open webpages.") + "game_end();\n";
  const std::string dir = PackGame("splash-secure", code, kInfo);
  const std::string data = dir + "/data";
  setenv("LUDORA_DATA_HOME", data.c_str(), 1);
  ASSERT_TRUE(RegistryWriteReal(kRegCurrentUser, "\\Software\\Ludora\\Version 8\\Preferences", "Warning", 1));
  RegistryClose();
  unsetenv("LUDORA_DATA_HOME");
  ProcessResult r = RunProcess({dir + "/game"},
                               {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=5", "LUDORA_DATA_HOME=" + data},
                               dir, 60);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "refused: 1\n");
  EXPECT_NE(r.err.find("Failed to display the webpage\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Web page:"), std::string::npos) << r.err;
}

// A picture splash in a real window: it covers the game window in the
// splash colour with the picture centred at its own size and the close
// button in the corner, the game waits under it, and after Esc the game goes
// on with no Esc of its own (which would end it).
TEST(SplashWindowed, APictureCoversTheGameWindowUntilEsc) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool here";
  const std::string code =
      "splash_set_color(c_maroon); splash_set_scale(1);\n"
      "splash_show_image('pic.bmp', 0);\n"
      "show_debug_message('after splash');\n";
  const std::string dir =
      PackGame("splash-windowed", code, kInfo, R"(, "KeyEscEnds": true)");
  WriteFile(dir + "/pic.bmp", SolidBmp(40, 20, 0x00FF00));
  VirtualDisplay display(dir);
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
  RScreen during;
  RWindowBox box;
  std::thread player([&] {
    const std::string window = WaitForWindow(display.name(), "^game$|^Splash", 10);
    if (window.empty()) return;
    // The pointer, which the virtual screen draws, goes out of the way.
    Xdotool(display.name(), {"mousemove", "0", "0"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    box = WindowBox(display.name(), window);
    during = ReadScreen(dir + "/Xvfb_screen0");
    // Keys go to the window under the pointer (no window manager here).
    Xdotool(display.name(), {"mousemove", std::to_string(box.x + 10), std::to_string(box.y + 10)});
    Xdotool(display.name(), {"key", "Escape"});
  });
  ProcessResult r = RunProcess({dir + "/game"},
                               {display.Env(), "LUDORA_HEADLESS=0", "LUDORA_MAX_STEPS=30"}, dir, 30);
  player.join();
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "after splash\n") << "the game went on after the splash, and Esc did not end it";
  EXPECT_GE(r.seconds, 1.5) << "the game did not wait for the splash";
  ASSERT_FALSE(during.Empty());
  ASSERT_EQ(box.w, 160);
  ASSERT_EQ(box.h, 120);
  const int cx = box.x + 80, cy = box.y + 60;
  EXPECT_EQ(during.At(cx, cy) & 0xFFFFFF, 0x00FF00u) << "the picture in the middle";
  EXPECT_EQ(during.At(cx - 19, cy - 9) & 0xFFFFFF, 0x00FF00u) << "the picture at its own size";
  EXPECT_EQ(during.At(cx - 22, cy) & 0xFFFFFF, 0x800000u) << "the splash colour around it";
  EXPECT_EQ(during.At(box.x + 5, box.y + 100) & 0xFFFFFF, 0x800000u);
  EXPECT_NE(during.At(box.x + 160 - 13, box.y + 13) & 0xFFFFFF, 0x800000u) << "the close button";
}

// A video splash in a real window: fitted to the game window and centred
// on the splash colour, it plays at its own pace and closes at its end.
TEST(SplashWindowed, AVideoPlaysFittedAndClosesAtItsEnd) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool here";
  const std::string dir = PackGame("splash-video", "splash_set_color(c_maroon);\n"
                                   "splash_show_video('clip.avi', 0);\n"
                                   "show_debug_message('after video');\n", kInfo);
  // Three seconds (time for the watcher on a busy machine): red, then blue, with a tone.
  RTestVideo v;
  v.colours.assign(15, 0xFF0000);
  v.colours.resize(30, 0x0000FF);
  v.toneHz = 440;
  std::string error;
  ASSERT_TRUE(WriteTestVideo(dir + "/clip.avi", v, error)) << error;
  VirtualDisplay display(dir);
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
  RScreen during;
  RWindowBox box;
  std::thread watcher([&] {
    const std::string window = WaitForWindow(display.name(), "^game$", 10);
    if (window.empty()) return;
    Xdotool(display.name(), {"mousemove", "0", "0"});
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    box = WindowBox(display.name(), window);
    during = ReadScreen(dir + "/Xvfb_screen0");
  });
  ProcessResult r = RunProcess({dir + "/game"}, {display.Env(), "LUDORA_HEADLESS=0", "LUDORA_MAX_STEPS=10"}, dir, 30);
  watcher.join();
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "after video\n");
  EXPECT_GE(r.seconds, 3.0) << "the game did not wait for the video";
  ASSERT_FALSE(during.Empty()) << "no window seen; the game ran " << r.seconds << " s\n" << r.err;
  ASSERT_EQ(box.w, 160);
  // 64 x 48 fitted into 160 x 120 is 160 x 120: no splash colour shows.
  const uint32_t middle = during.At(box.x + 80, box.y + 60), corner = during.At(box.x + 2, box.y + 2);
  const auto nearRed = [](uint32_t c) { return (c >> 16) > 0xF0 && ((c >> 8) & 0xFF) < 0x10 && (c & 0xFF) < 0x10; };
  const auto nearBlue = [](uint32_t c) { return (c >> 16) < 0x10 && ((c >> 8) & 0xFF) < 0x10 && (c & 0xFF) > 0xF0; };
  EXPECT_TRUE(nearRed(middle) || nearBlue(middle)) << std::hex << middle;
  EXPECT_TRUE(nearRed(corner) || nearBlue(corner)) << std::hex << corner;
}

// A video name that looks like an address names a local file: the one
// there plays, a missing one is reported, and nothing reaches the address.
TEST(SplashWindowed, AVideoNameLikeAnAddressIsALocalFile) {
  ConnectionCounter listener;
  ASSERT_NE(listener.Port(), 0);
  const std::string address = "http://127.0.0.1:" + std::to_string(listener.Port());
  const std::string missing = "Video file not found (or name too long).";
  const std::string dir = PackGame("splash-address",
                                   "splash_show_video('" + address + "/clip.avi', 0);\n" +
                                       Reported("present", missing) + "splash_show_video('" + address +
                                       "/none.avi', 0);\n" + Reported("missing", missing) + "game_end();\n",
                                   kInfo);
  RTestVideo v;
  v.colours = {0xFF0000, 0x0000FF};
  std::string error;
  ASSERT_TRUE(WriteTestVideo(dir + "/clip.avi", v, error)) << error;
  fs::create_directories(fs::path(dir + "/" + address).lexically_normal());
  fs::copy_file(dir + "/clip.avi", dir + "/" + address + "/clip.avi");
  VirtualDisplay display(dir);
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
  ProcessResult r = RunProcess({dir + "/game"}, {display.Env(), "LUDORA_HEADLESS=0", "LUDORA_MAX_STEPS=10"}, dir, 30);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "present: 0\nmissing: 1\n") << r.err;
  EXPECT_EQ(listener.Connections(), 0);
}

// A splash in a window of its own: placed where the game says, its client
// area taking the picture's scaled size, ended by a click on it.
TEST(SplashWindowed, AWindowOfItsOwnAtThePlaceSetEndsOnAClick) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool here";
  const std::string code =
      "splash_set_main(0); splash_set_caption('Intro'); splash_set_position(100, 50);\n"
      "splash_set_scale(2); splash_set_color(c_maroon); splash_set_close_button(0);\n"
      "splash_show_image('pic.bmp', 0);\n"
      "show_debug_message('after splash');\n";
  const std::string dir = PackGame("splash-own", code, kInfo);
  WriteFile(dir + "/pic.bmp", SolidBmp(40, 20, 0x00FF00));
  VirtualDisplay display(dir);
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
  RScreen during;
  RWindowBox box;
  std::thread player([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string window = WaitForWindow(display.name(), "^Intro$", 10);
    if (window.empty()) return;
    Xdotool(display.name(), {"mousemove", "0", "0"});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    box = WindowBox(display.name(), window);
    during = ReadScreen(dir + "/Xvfb_screen0");
    Xdotool(display.name(), {"mousemove", std::to_string(box.x + 40), std::to_string(box.y + 20), "click", "1"});
  });
  ProcessResult r = RunProcess({dir + "/game"}, {display.Env(), "LUDORA_HEADLESS=0", "LUDORA_MAX_STEPS=10"}, dir, 30);
  player.join();
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "after splash\n");
  ASSERT_FALSE(during.Empty()) << "no window named Intro";
  EXPECT_EQ(box.x, 100);
  EXPECT_EQ(box.y, 50);
  EXPECT_EQ(box.w, 80);
  EXPECT_EQ(box.h, 40);
  EXPECT_EQ(during.At(box.x + 1, box.y + 1) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(during.At(box.x + 78, box.y + 38) & 0xFFFFFF, 0x00FF00u);
}

// F1 shows the game information in its own window at the stored place and
// size, in its colour, while the game waits; Esc closes it and the game
// plays on.
TEST(SplashWindowed, F1ShowsTheGameInformationUntilEsc) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool here";
  // A step that comes more than a second after the one before says so.
  const std::string dir = PackGame("splash-info", "last = current_time;", kInfo, "",
                                   R"(, "left": 20, "top": 30, "width": 300, "height": 200,
                                      "backgroundColour": 65535)",
                                   "if (current_time - last > 1000) show_debug_message('waited');\n"
                                   "last = current_time;\n");
  VirtualDisplay display(dir);
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
  RScreen during;
  RWindowBox box;
  std::thread player([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string game = WaitForWindow(display.name(), "^game$", 10);
    if (game.empty()) return;
    // A key pressed while the game is still starting (its window may still
    // move into place) can go astray: pressed again until the window shows.
    std::string window;
    for (int tries = 0; tries < 4 && window.empty(); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const RWindowBox g = WindowBox(display.name(), game);
      Xdotool(display.name(), {"mousemove", std::to_string(g.x + 5), std::to_string(g.y + 5)});
      Xdotool(display.name(), {"key", "F1"});
      window = WaitForWindow(display.name(), "^About$", 2);
    }
    if (window.empty()) return;
    Xdotool(display.name(), {"mousemove", "0", "0"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    box = WindowBox(display.name(), window);
    during = ReadScreen(dir + "/Xvfb_screen0");
    Xdotool(display.name(), {"mousemove", std::to_string(box.x + 150), std::to_string(box.y + 150)});
    Xdotool(display.name(), {"key", "Escape"});
  });
  // 150 steps at 30 a second: five seconds of play besides the time under the window.
  ProcessResult r = RunProcess({dir + "/game"},
                               {display.Env(), "LUDORA_HEADLESS=0", "LUDORA_FAST=0", "LUDORA_MAX_STEPS=150"}, dir, 30);
  player.join();
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  ASSERT_FALSE(during.Empty()) << "no window named About; the game ran " << r.seconds << " s\n" << r.err;
  EXPECT_EQ(r.out, "waited\n") << "the game did not wait under the window";
  EXPECT_EQ(box.x, 20);
  EXPECT_EQ(box.y, 30);
  EXPECT_EQ(box.w, 300);
  EXPECT_EQ(box.h, 200);
  // c_yellow as the background; the title's black letters near the top.
  EXPECT_EQ(during.At(box.x + 290, box.y + 190) & 0xFFFFFF, 0xFFFF00u);
  bool ink = false;
  for (int x = box.x; x < box.x + 150 && !ink; ++x)
    for (int y = box.y; y < box.y + 30 && !ink; ++y) ink = (during.At(x, y) & 0xFFFFFF) == 0;
  EXPECT_TRUE(ink) << "no text drawn";
}

// A text splash whose text is one word of a million characters: the word is
// broken between characters on every line, and the text is laid out again
// every frame. The game goes on after the splash's 300 ms; a splash that
// waits for a key ends with the game on a termination signal.
TEST(SplashWindowed, AOneWordTextOfAMillionCharactersEndsAsAnyOther) {
  std::string word;
  for (int i = 0; i < 1000000; ++i) word += char('a' + i % 26);
  struct RCase {
    const char* code;
    bool signal;
  };
  const RCase cases[] = {
      {"splash_show_text('word.txt', 300);\nshow_debug_message('after splash');\n", false},
      {"splash_show_text('word.txt', 0);\nshow_debug_message('after splash');\n", true},
  };
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string dir = PackGame("splash-word", c.code, kInfo);
    WriteFile(dir + "/word.txt", word);
    VirtualDisplay display(dir);
    if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
    const std::vector<std::string> env = {display.Env(), "LUDORA_HEADLESS=0", "LUDORA_MAX_STEPS=10"};
    ProcessResult r = c.signal ? RunProcessWithSignal({dir + "/game"}, env, dir, 2.0, SIGTERM, 60)
                               : RunProcess({dir + "/game"}, env, dir, 60);
    ASSERT_FALSE(r.timedOut) << r.err;
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    if (!c.signal) {
      EXPECT_EQ(r.out, "after splash\n");
    }
  }
}

}  // namespace
