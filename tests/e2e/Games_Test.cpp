// Small projects from tests/games packed with the ludora tool and played by
// the real runner, headless; the games write what they saw into files.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "image/Image_Bitmap.h"
#include "image/Image_Load.h"
#include "support/RunProcess.h"
#include "support/Sound_Signal.h"
#include "system/System_Registry.h"

namespace {

namespace fs = std::filesystem;

struct PackedGame {
  std::string dir;   // scratch directory: the game, its working directory
  std::string path;  // the packed game
};

// Packs a project of tests/games (or, with a folder, another one of the tree).
PackedGame Pack(const std::string& project, const std::string& folder = "tests/games") {
  PackedGame g;
  g.dir = MakeTempDir(project);
  g.path = g.dir + "/game";
  ProcessResult r = RunProcess({BinPath("ludora"), "pack",
                                std::string(LUDORA_SOURCE_DIR) + "/" + folder + "/" + project, "-o",
                                g.path});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  return g;
}

ProcessResult Play(const PackedGame& g, std::vector<std::string> env) {
  env.push_back("LUDORA_HEADLESS=1");
  env.push_back("LUDORA_FAST=1");
  env.push_back("LUDORA_MAX_STEPS=100");
  return RunProcess({g.path}, env, g.dir, 60);
}

// Plays a game that ends by itself (3,000 steps at most), everything it
// plays captured in heard.wav beside it.
ProcessResult PlayHeard(const PackedGame& g) {
  return RunProcess({g.path},
                    {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=3000",
                     "LUDORA_AUDIO_CAPTURE=" + g.dir + "/heard.wav"},
                    g.dir, 120);
}

// Game code that never ends: a termination signal still ends the game
// through its normal end; two end the process at once. Nothing of the run
// stays in the temporary folder either way. show_debug_message prints on
// stdout, one line each, headless as in a window.
TEST(Games, SignalsEndAnEndlessLoopAndDebugMessagesReachStdout) {
  PackedGame g = Pack("endless");
  const std::string tmp = g.dir + "/tmp";
  fs::create_directory(tmp);
  const std::vector<std::string> env = {"LUDORA_HEADLESS=1", "TMPDIR=" + tmp};
  for (int sig : {SIGINT, SIGTERM}) {
    ProcessResult r = RunProcessWithSignal({g.path}, env, g.dir, 1.0, sig, 30);
    ASSERT_FALSE(r.timedOut) << sig;
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out.rfind("created\n42\nlooping\n", 0), 0u) << r.out;
    EXPECT_NE(r.err.find("Stopped by a signal"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(tmp)) << sig;
  }
  ProcessResult r = RunProcessWithSignals({g.path}, env, g.dir, 1.0, {SIGINT, SIGTERM}, 30);
  ASSERT_FALSE(r.timedOut);
  EXPECT_TRUE(r.exitStatus == 128 + SIGINT || r.exitStatus == 128 + SIGTERM) << r.exitStatus;
  EXPECT_TRUE(fs::is_empty(tmp));
}

// The colour of the 8 x 8 picture of tests/games/hugeroom tiled from
// (2, 3) at a pixel: its quadrants are red, green / blue, white.
uint32_t TiledColour(int x, int y) {
  static const uint32_t kQuadrants[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  const bool right = (x + 6) % 8 >= 4, lower = (y + 5) % 8 >= 4;
  return kQuadrants[int(lower) * 2 + int(right)];
}

// A room of 100,000 x 100,000 pixels with a picture tiled over all of it:
// a frame costs what the screen shows, not the room, so the game plays its
// three frames and ends by itself, and the picture is the tiling as it lies
// at the visible corner, whether it is the room's tiled background, drawn
// by the tiling functions, seen through a view or drawn into a surface.
TEST(Games, TilingAHugeRoomDrawsWhatTheScreenShows) {
  PackedGame g = Pack("hugeroom");
  for (std::string mode : {"layer", "background", "sprite", "view", "surface"}) {
    SCOPED_TRACE(mode);
    fs::remove(g.dir + "/shot.png");
    ProcessResult r = RunProcess({g.path, mode}, {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=100"},
                                 g.dir, 60);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_FALSE(fs::exists(g.dir + "/game_errors.log")) << ReadFile(g.dir + "/game_errors.log");
    CImage shot;
    ASSERT_TRUE(LoadBitmapFile(g.dir + "/shot.png", shot));
    if (mode == "view") {
      EXPECT_EQ(shot.Width(), 320);  // the port
    }
    // The surface is 64 x 64 at the corner, the room's colour beside it.
    const int w = mode == "surface" ? 64 : shot.Width(), h = mode == "surface" ? 64 : shot.Height();
    const std::pair<int, int> points[] = {{0, 0}, {1, 2},         {2, 3},     {5, 6},     {6, 7},
                                          {9, 10}, {w / 2, h / 2}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
    for (auto [x, y] : points) EXPECT_EQ(shot.Pixel(x, y) & 0xFFFFFF, TiledColour(x, y)) << x << ", " << y;
    if (mode == "surface") {
      EXPECT_EQ(shot.Pixel(70, 10) & 0xFFFFFF, 0u);
    }
  }
}

// The same room made endless: a termination signal ends the game through
// its normal end even while a frame is being drawn (under a 3D camera that
// sees the horizon nothing can be clipped, and tiling a 1-pixel sprite over
// the room would take hours), and two end it at once. Nothing of the run
// stays in the temporary folder either way.
TEST(Games, SignalsEndAGameTilingAHugeRoom) {
  PackedGame g = Pack("hugeroom");
  const std::string tmp = g.dir + "/tmp";
  fs::create_directory(tmp);
  const std::vector<std::string> env = {"LUDORA_HEADLESS=1", "TMPDIR=" + tmp};
  for (const char* mode : {"layer", "sprite", "horizon"}) {
    ProcessResult r = RunProcessWithSignal({g.path, mode, "endless"}, env, g.dir, 1.0, SIGTERM, 30);
    ASSERT_FALSE(r.timedOut) << mode;
    EXPECT_EQ(r.exitStatus, 0) << mode << "\n" << r.err;
    EXPECT_TRUE(fs::is_empty(tmp)) << mode;
  }
  ProcessResult r = RunProcessWithSignals({g.path, "horizon", "endless"}, env, g.dir, 1.0, {SIGINT, SIGTERM}, 30);
  ASSERT_FALSE(r.timedOut);
  EXPECT_TRUE(r.exitStatus == 128 + SIGINT || r.exitStatus == 128 + SIGTERM) << r.exitStatus;
  EXPECT_TRUE(fs::is_empty(tmp));
}

TEST(Games, RegistryValuesPersistAcrossRuns) {
  PackedGame g = Pack("registry_runs");
  std::vector<std::string> env = {"LUDORA_DATA_HOME=" + g.dir + "/data"};
  for (int run = 1; run <= 2; ++run) {
    ProcessResult r = Play(g, env);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(ReadFile(g.dir + "/runs.txt"), "player " + std::to_string(run));
  }
  EXPECT_FALSE(fs::exists(g.dir + "/game_errors.log")) << ReadFile(g.dir + "/game_errors.log");
}

TEST(Games, AnimkitThroughExternalCalls) {
  PackedGame g = Pack("animkit_calls");
  // The library ships beside the game.
  fs::copy_file(BinPath("animkit.so"), g.dir + "/animkit.so");
  ProcessResult r = Play(g, {"LUDORA_DATA_HOME=" + g.dir + "/data"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(ReadFile(g.dir + "/calls.txt"), "0\r\n0\r\n-17\r\n[walking]\r\n0\r\n0\r\n0\r\n");
  std::string log = ReadFile(g.dir + "/game_errors.log");
  EXPECT_NE(log.find("Wrong number of arguments to external_define()"), std::string::npos) << log;
}

TEST(Games, SecureModeRefusesLibraries) {
  PackedGame g = Pack("animkit_calls");
  fs::copy_file(BinPath("animkit.so"), g.dir + "/animkit.so");
  std::string data = g.dir + "/data";
  // The player's preferences turn secure mode on.
  setenv("LUDORA_DATA_HOME", data.c_str(), 1);
  ASSERT_TRUE(RegistryWriteReal(kRegCurrentUser, "\\Software\\Ludora\\Version 8\\Preferences", "Warning", 1));
  unsetenv("LUDORA_DATA_HOME");
  ProcessResult r = Play(g, {"LUDORA_DATA_HOME=" + data});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  std::string log = ReadFile(g.dir + "/game_errors.log");
  EXPECT_NE(log.find("In secure mode you cannot use DLLs"), std::string::npos) << log;
  // Every call answers real 0, so the script stops where it adds a string
  // to the (now real) result of the string function.
  EXPECT_EQ(ReadFile(g.dir + "/calls.txt"), "0\r\n0\r\n0\r\n");
  EXPECT_NE(log.find("Wrong type of arguments to +."), std::string::npos) << log;
}

TEST(Games, ViewsTilesSurfacesBlendingAndFontsDraw) {
  PackedGame g = Pack("drawing");
  ProcessResult r = Play(g, {"LUDORA_DATA_HOME=" + g.dir + "/data"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_FALSE(fs::exists(g.dir + "/game_errors.log")) << ReadFile(g.dir + "/game_errors.log");
  CImage shot;
  ASSERT_TRUE(LoadBitmapFile(g.dir + "/shot.png", shot));
  ASSERT_EQ(shot.Width(), 160);  // the port's extent
  ASSERT_EQ(shot.Height(), 120);
  auto rgb = [&](int x, int y) { return shot.Pixel(x, y) & 0xFFFFFF; };
  // Room points through the view, twice as large.
  EXPECT_EQ(rgb(16, 16), 0xFF0000u);   // the tile
  EXPECT_EQ(rgb(48, 16), 0x00FF00u);   // a rectangle
  EXPECT_EQ(rgb(96, 24), 0xFFFF00u);   // the surface
  EXPECT_EQ(rgb(96, 76), 0xFF00FFu);   // red added to the blue room colour
  EXPECT_EQ(rgb(150, 10), 0x0000FFu);  // the room colour
  int white = 0;
  for (int y = 56; y < 120; ++y)
    for (int x = 0; x < 80; ++x) white += rgb(x, y) == 0xFFFFFF;
  EXPECT_GT(white, 30);  // the text
  // The small font measures narrower than the big one.
  EXPECT_EQ(ReadFile(g.dir + "/fonts.txt"), "1 1");
}

// Pictures live in their textures once the game has loaded; whatever reads
// their pixels afterwards (a sprite font, copies, merges, alpha from
// another picture, masks made at run time, saves) gets them back.
TEST(Games, PicturesHeldByTexturesAreReadBack) {
  PackedGame g = Pack("pictures");
  ProcessResult r = Play(g, {});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_FALSE(fs::exists(g.dir + "/game_errors.log")) << ReadFile(g.dir + "/game_errors.log");
  const std::string blue = "16711680", green = "65280";
  EXPECT_EQ(ReadFile(g.dir + "/pictures.txt"),
            "font 3 17 8\r\n"  // ink columns 2-4, 1-6 and 0-7, one pixel apart; the frames' height
            "text 255 " + green + "\r\n" +                // A's ink from x 0, B's from x 3
            "copy 3 0 " + green + " " + green + "\r\n" +
            "merge 6 " + blue + " " + blue + " " + blue + "\r\n" +
            "alpha " + blue + " " + blue + " 0\r\n" +  // the right half was black
            "mask 2 3\r\n" +                            // the faint column left out
            "background " + blue + " " + blue + " " + blue + "\r\n" +
            "background alpha " + blue + " " + blue + " 0\r\n" +
            "assigned 16777215 16777215 0 / " + blue + " " + blue + " " + blue + "\r\n");
  CImage frame, strip, half;
  ASSERT_TRUE(LoadBitmapFile(g.dir + "/frame1.png", frame));
  EXPECT_EQ(frame.Pixel(0, 0) >> 24, 0u);
  EXPECT_EQ(frame.Pixel(1, 0), 0xFF00FF00u);
  ASSERT_TRUE(LoadBitmapFile(g.dir + "/strip.png", strip));
  ASSERT_EQ(strip.Width(), 24);
  EXPECT_EQ(strip.Pixel(2, 7), 0xFFFF0000u);
  EXPECT_EQ(strip.Pixel(4, 7) >> 24, 100u);
  EXPECT_EQ(strip.Pixel(23, 7), 0xFF0000FFu);
  ASSERT_TRUE(LoadBitmapFile(g.dir + "/half.png", half));
  EXPECT_EQ(half.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(half.Pixel(7, 7), 0xFF000000u);
}

// Particle systems update by themselves each step and are drawn among the
// instances by depth; the ready-made effects lose their particles with the
// room, the game's own systems keep theirs.
TEST(Games, ParticlesMoveAndDrawAmongTheDepths) {
  PackedGame g = Pack("particles");
  ProcessResult r = Play(g, {});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_FALSE(fs::exists(g.dir + "/game_errors.log")) << ReadFile(g.dir + "/game_errors.log");
  CImage shot;
  ASSERT_TRUE(LoadBitmapFile(g.dir + "/shot.png", shot));
  auto rgb = [&](int x, int y) { return shot.Pixel(x, y) & 0xFFFFFF; };
  // The picture of step 4: four updates moved the squares (32 wide) from x
  // 40 and 100 to 44 and 104.
  EXPECT_EQ(rgb(57, 40), 0xFF0000u);   // red over the band
  EXPECT_EQ(rgb(62, 40), 0x00FF00u);   // past the red square's edge: the band
  EXPECT_EQ(rgb(31, 28), 0xFF0000u);   // red above the band too
  EXPECT_EQ(rgb(104, 40), 0x00FF00u);  // the band over blue
  EXPECT_EQ(rgb(104, 28), 0x0000FFu);  // blue beside the band
  EXPECT_EQ(rgb(86, 28), 0x000000u);   // where blue started: it moved on
  EXPECT_EQ(ReadFile(g.dir + "/counts.txt"), "1 0 1 1");
}

// Extension packages from the game data: functions of a code file and of a
// library called by name, constants, the initialisation and finalisation
// functions, argument counts checked when code compiles.
TEST(Games, ExtensionFunctionsAreCalledByName) {
  const std::string project = MakeTempDir("extensions_project");
  fs::copy(std::string(LUDORA_SOURCE_DIR) + "/tests/games/extensions", project, fs::copy_options::recursive);
  fs::copy_file(BinPath("animkit.so"), project + "/extensions/ext_pack/animkit.dll");
  const std::string dir = MakeTempDir("extensions");
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack", project, "-o", dir + "/game"});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;
  ProcessResult r = RunProcess({dir + "/game"}, {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=20"}, dir, 60);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const std::string calls = ReadFile(dir + "/calls.txt");
  // The first package's ext_add wins over the second's; the initialisation
  // function ran first; animation numbers count up from the library.
  EXPECT_EQ(calls.rfind("5 10 42\r\n0 1\r\n", 0), 0u) << calls;
  EXPECT_NE(calls.find("Wrong number of arguments to function or script."), std::string::npos) << calls;
  const std::string errors = ReadFile(dir + "/game_errors.log");
  EXPECT_NE(errors.find("In extension function ext_empty:"), std::string::npos) << errors;
  EXPECT_NE(errors.find("In extension function ext_fail:"), std::string::npos) << errors;
  EXPECT_EQ(ReadFile(dir + "/final.txt"), "bye");
}

// The example made only of drag-and-drop actions (no code actions): enemies
// from a looping time line, collisions with a sound, a particle burst, score
// and lives, a restart, and the end it reaches by itself.
TEST(Games, ActionExamplePlaysToItsEnd) {
  const std::string manifest = ReadFile(std::string(LUDORA_SOURCE_DIR) + "/examples/actions/game.json");
  EXPECT_EQ(manifest.find("\"code"), std::string::npos);
  PackedGame g = Pack("actions", "examples");
  ProcessResult r = PlayHeard(g);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_FALSE(fs::exists(g.dir + "/game_errors.log")) << ReadFile(g.dir + "/game_errors.log");
  // The snapshot is taken just before the game ends itself, after its restart.
  CImage shot;
  ASSERT_TRUE(LoadBitmapFile(g.dir + "/actions-end.png", shot));
  int white = 0, orange = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) {
      const uint32_t c = shot.Pixel(x, y) & 0xFFFFFF;
      white += c == 0xFFFFFF;
      orange += c == 0xFF5A3C;
    }
  EXPECT_GT(white, 50);   // score and lives
  EXPECT_GT(orange, 50);  // enemies
  // The hit was heard; a whole second of the game, about 30 steps, is in the capture.
  const std::vector<float> heard = ReadFloatWav(ReadFile(g.dir + "/heard.wav"));
  EXPECT_GT(heard.size(), size_t(2 * 44100));
  EXPECT_GT(ChannelRms(heard, 0, 0, int64_t(heard.size() / 2)), 0.005);
}

// Headless, the bundled demo plays itself, saves a screenshot of the arena
// and ends by itself, long before the step limit; its music and shots are
// heard.
TEST(Games, DemoPlaysItselfAndSavesAScreenshot) {
  PackedGame g = Pack("demo", "examples");
  ProcessResult r = PlayHeard(g);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const std::vector<float> heard = ReadFloatWav(ReadFile(g.dir + "/heard.wav"));
  EXPECT_GT(ChannelRms(heard, 0, 0, int64_t(heard.size() / 2)), 0.01);
  EXPECT_FALSE(fs::exists(g.dir + "/game_errors.log")) << ReadFile(g.dir + "/game_errors.log");
  CImage shot;
  ASSERT_TRUE(LoadBitmapFile(g.dir + "/demo-screenshot.png", shot));
  ASSERT_EQ(shot.Width(), 640);
  ASSERT_EQ(shot.Height(), 480);
  auto count = [&](int x0, int y0, int x1, int y1, auto&& wanted) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += wanted(shot.Pixel(x, y) & 0xFFFFFF);
    return n;
  };
  // The score in white at the top left, the minimap's frame of walls at the
  // top right, and a floor that is not one flat colour.
  EXPECT_GT(count(0, 0, 200, 44, [](uint32_t c) { return c == 0xFFFFFF; }), 100);
  EXPECT_GT(count(440, 0, 640, 140, [](uint32_t c) { return c == 0x5A6EAA; }), 200);
  std::set<uint32_t> colours;
  for (int y = 0; y < 480; y += 3)
    for (int x = 0; x < 640; x += 3) colours.insert(shot.Pixel(x, y) & 0xFFFFFF);
  EXPECT_GT(colours.size(), 100u);
}

}  // namespace
