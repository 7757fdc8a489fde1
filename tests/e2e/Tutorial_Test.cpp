// The tutorials, docs/first-game.md and docs/second-game.md, and their
// projects, docs/first-game/ and docs/second-game/, kept true.
//
// How the test reads a page: each of the lines below is followed by one
// blank line and a fenced block (``` with an optional language) whose lines,
// each ended by a newline, are the text meant.
// - A line that is exactly "`docs/NAME/PATH`:": the block holds the bytes of
//   that file of the project.
// - The line ending in "The game prints:": the block is what the packed game
//   prints on stdout, played headless.
// - The line ending in "On stderr it writes:": the block is part of what the
//   packed game writes on stderr, played headless.
// - The line ending in "the game stops at the first catch with:" (first page
//   only): the block is what the game prints on stderr when the catch code
//   reads "Caught star " + global.caught instead of
//   "Caught star " + string(global.caught).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "image/Image_Bitmap.h"
#include "image/Image_Load.h"
#include "image/Image_Png.h"
#include "shell/HighScore_Table.h"
#include "support/Background_Process.h"
#include "support/RunProcess.h"
#include "support/Sound_Signal.h"
#include "support/Virtual_Display.h"
#include "system/System_Registry.h"

namespace {

namespace fs = std::filesystem;

std::string Docs(const std::string& path) { return std::string(LUDORA_SOURCE_DIR) + "/docs/" + path; }

// One tutorial: the page docs/NAME.md and its project docs/NAME/.
struct TutorialCase {
  std::string name;
  // Files of the project that the page's scripts make (pictures, sounds)
  // and that it therefore does not show as text.
  std::vector<std::string> made;
};

const TutorialCase kTutorials[] = {
    {"first-game", {"sprites/basket.png", "sprites/star.png"}},
    {"second-game",
     {"sprites/ship.png", "sprites/shot.png", "sprites/comet.png", "sprites/bonus.png", "sounds/hit.wav",
      "sounds/music.wav"}},
};

void PrintTo(const TutorialCase& c, std::ostream* out) { *out << c.name; }

std::string PrintName(const testing::TestParamInfo<TutorialCase>& info) {
  std::string name;
  for (char c : info.param.name)
    if (c != '-') name += c;
  return name;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The fenced block that starts on line `open` (the ``` line): its text, or
// nothing when there is no fence there or it is never closed.
bool BlockAt(const std::vector<std::string>& lines, size_t open, std::string& text) {
  if (open >= lines.size() || lines[open].rfind("```", 0) != 0) return false;
  text.clear();
  for (size_t i = open + 1; i < lines.size(); ++i) {
    if (lines[i] == "```") return true;
    text += lines[i] + "\n";
  }
  return false;
}

// The block after line `at` and one blank line.
bool BlockAfter(const std::vector<std::string>& lines, size_t at, std::string& text) {
  return at + 1 < lines.size() && lines[at + 1].empty() && BlockAt(lines, at + 2, text);
}

struct Page {
  std::map<std::string, std::string> files;  // path below docs/NAME/ -> text shown
  std::vector<std::string> duplicates;
  std::vector<std::string> unfenced;  // file lines not followed by a block
  std::string printed, written, errorText;
  bool hasPrinted = false, hasWritten = false, hasError = false;
};

Page ReadPage(const std::string& name) {
  Page t;
  const std::vector<std::string> lines = Lines(ReadFile(Docs(name + ".md")));
  const std::string prefix = "`docs/" + name + "/";
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind(prefix, 0) == 0 && EndsWith(line, "`:")) {
      const std::string path = line.substr(prefix.size(), line.size() - prefix.size() - 2);
      std::string text;
      if (!BlockAfter(lines, i, text)) {
        t.unfenced.push_back(path);
        continue;
      }
      if (t.files.count(path)) t.duplicates.push_back(path);
      t.files[path] = text;
    } else if (EndsWith(line, "The game prints:")) {
      t.hasPrinted = BlockAfter(lines, i, t.printed);
    } else if (EndsWith(line, "On stderr it writes:")) {
      t.hasWritten = BlockAfter(lines, i, t.written);
    } else if (EndsWith(line, "the game stops at the first catch with:")) {
      t.hasError = BlockAfter(lines, i, t.errorText);
    }
  }
  return t;
}

bool Packs(const std::string& project, const std::string& game) {
  ProcessResult packed = RunProcess({BinPath("ludora"), "pack", project, "-o", game});
  EXPECT_EQ(packed.exitStatus, 0) << packed.err;
  EXPECT_EQ(packed.err, "");  // no problems and no warnings
  return packed.exitStatus == 0;
}

// Packs a project folder with the ludora tool and plays it headless in
// `dir`, with a registry store of its own there; `env` adds to that.
ProcessResult PackAndPlay(const std::string& project, const std::string& dir, std::vector<std::string> env = {}) {
  if (!Packs(project, dir + "/game")) return {};
  env.insert(env.end(), {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_DATA_HOME=" + dir + "/data",
                         // The step limit only stops a game that went wrong and never ends.
                         "LUDORA_MAX_STEPS=5000"});
  return RunProcess({dir + "/game"}, env, dir, 60);
}

class Tutorial : public testing::TestWithParam<TutorialCase> {
 protected:
  std::string Project() const { return Docs(GetParam().name); }
};

TEST_P(Tutorial, EveryFileShownIsTheProjectsFileAndEveryTextFileIsShown) {
  const Page t = ReadPage(GetParam().name);
  EXPECT_TRUE(t.duplicates.empty()) << t.duplicates.front();
  EXPECT_TRUE(t.unfenced.empty()) << t.unfenced.front() << ": no fenced block after it";
  ASSERT_GE(t.files.size(), 3u);
  EXPECT_TRUE(t.files.count("game.json"));
  for (const auto& [path, text] : t.files) {
    ASSERT_TRUE(fs::is_regular_file(Project() + "/" + path)) << path << " is shown but not in the project";
    EXPECT_EQ(ReadFile(Project() + "/" + path), text) << path << " differs from the page's text";
  }
  // The files the page's scripts make are there; every other file is shown in full.
  const std::vector<std::string>& made = GetParam().made;
  for (const std::string& path : made) EXPECT_TRUE(fs::is_regular_file(Project() + "/" + path)) << path;
  for (const auto& entry : fs::recursive_directory_iterator(Project())) {
    if (!entry.is_regular_file()) continue;
    const std::string path = fs::relative(entry.path(), Project()).generic_string();
    if (std::find(made.begin(), made.end(), path) != made.end()) continue;
    EXPECT_TRUE(t.files.count(path)) << path << " is in the project but the page does not show it";
  }
}

// The page's scripts, run afresh, make the project's pictures and sounds:
// the same pixels and the same sound files.
TEST_P(Tutorial, ThePagesScriptsMakeTheProjectsPicturesAndSounds) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3 here";
  const std::string dir = MakeTempDir("tutorial-made");
  for (const char* folder : {"sprites", "sounds"}) fs::create_directories(dir + "/" + folder);
  int scripts = 0;
  for (const auto& entry : fs::directory_iterator(Project())) {
    if (entry.path().extension() != ".py") continue;
    ++scripts;
    fs::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
    const ProcessResult r = RunProcess({"/usr/bin/python3", entry.path().filename().string()}, {}, dir, 60);
    ASSERT_EQ(r.exitStatus, 0) << entry.path() << "\n" << r.err;
  }
  EXPECT_GE(scripts, 1);
  for (const std::string& path : GetParam().made) {
    const std::string fresh = dir + "/" + path, kept = Project() + "/" + path;
    ASSERT_TRUE(fs::is_regular_file(fresh)) << path << " is not made by the page's scripts";
    if (fs::path(path).extension() != ".png") {
      EXPECT_EQ(ReadFile(fresh), ReadFile(kept)) << path;
      continue;
    }
    // Another zlib may pack the same pixels into other bytes.
    CImage a, b;
    ASSERT_TRUE(LoadBitmapFile(fresh, a) && LoadBitmapFile(kept, b)) << path;
    ASSERT_EQ(a.Width(), b.Width()) << path;
    ASSERT_EQ(a.Height(), b.Height()) << path;
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) differ += a.Pixel(x, y) != b.Pixel(x, y);
    EXPECT_EQ(differ, 0) << path;
  }
}

TEST_P(Tutorial, TheProjectHasNoProblemsAndNoWarnings) {
  const ProcessResult r = RunProcess({BinPath("ludora"), "check", Project()});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, Project() + ": no problems found\n");
  EXPECT_EQ(r.err, "");
}

TEST_P(Tutorial, PackedGamePrintsWhatThePageSaysAndEnds) {
  const Page t = ReadPage(GetParam().name);
  ASSERT_TRUE(t.hasPrinted) << "no block after \"The game prints:\"";
  ASSERT_FALSE(t.printed.empty());
  const std::string dir = MakeTempDir("tutorial");
  ProcessResult r = PackAndPlay(Project(), dir);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, t.printed);
  if (t.hasWritten) {
    EXPECT_NE(r.err.find(t.written), std::string::npos) << "written:\n" << r.err << "\nshown:\n" << t.written;
  }
  EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Pages, Tutorial, testing::ValuesIn(kTutorials), PrintName);

TEST(FirstTutorial, TheErrorThePageShowsIsTheOneTheRunnerPrints) {
  const Page t = ReadPage("first-game");
  ASSERT_TRUE(t.hasError) << "no block after \"the game stops at the first catch with:\"";
  const std::string dir = MakeTempDir("tutorial-error");
  const std::string project = dir + "/project";
  fs::copy(Docs("first-game"), project, fs::copy_options::recursive);
  const std::string catchFile = project + "/code/basket_catch.txt";
  std::string code = ReadFile(catchFile);
  const std::string right = "\"Caught star \" + string(global.caught)";
  const size_t at = code.find(right);
  ASSERT_NE(at, std::string::npos);
  code.replace(at, right.size(), "\"Caught star \" + global.caught");
  WriteFile(catchFile, code);

  ProcessResult r = PackAndPlay(project, dir);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find(t.errorText), std::string::npos) << "printed:\n" << r.err << "\nshown:\n" << t.errorText;
  EXPECT_EQ(r.out, "");  // it stops at the first catch, before printing it
  fs::remove_all(dir);
}

// ---- the second game, played once headless for the tests below ----------------------------

// What the game leaves: its picture of the end, its registry store, and
// everything it played (heard.wav).
struct SecondGameRun {
  std::string dir;
  ProcessResult result;
  int finalScore = -1;
};

constexpr int kFramesPerStep = 44100 / 30;  // the room runs at 30 steps a second
constexpr uint32_t kHudColour = 0xFFD23C;   // make_color_rgb(255, 210, 60)
constexpr uint32_t kSparkColour = 0xFF8000; // make_color_rgb(255, 128, 0)

class SecondTutorialGame : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = std::make_unique<SecondGameRun>();
    run_->dir = MakeTempDir("second-game");
    run_->result = PackAndPlay(Docs("second-game"), run_->dir, {"LUDORA_AUDIO_CAPTURE=" + run_->dir + "/heard.wav"});
    const size_t at = run_->result.out.find("Game over: score ");
    if (at != std::string::npos) run_->finalScore = std::atoi(run_->result.out.c_str() + at + 17);
  }
  static void TearDownTestSuite() { run_.reset(); }
  void SetUp() override {
    ASSERT_EQ(run_->result.exitStatus, 0) << run_->result.err;
    ASSERT_GT(run_->finalScore, 0) << run_->result.out;
  }
  static std::unique_ptr<SecondGameRun> run_;
};
std::unique_ptr<SecondGameRun> SecondTutorialGame::run_;

// The picture saved at the end: the score and lives along the top in the
// HUD's colour and font, and the sparks of the last hit below them.
TEST_F(SecondTutorialGame, TheEndPictureShowsTheHudInItsColourAndTheSparks) {
  CImage shot;
  ASSERT_TRUE(LoadBitmapFile(run_->dir + "/comet-guard.png", shot));
  ASSERT_EQ(shot.Width(), 320);
  ASSERT_EQ(shot.Height(), 240);
  auto count = [&](int x0, int y0, int x1, int y1, uint32_t colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += (shot.Pixel(x, y) & 0xFFFFFF) == colour;
    return n;
  };
  EXPECT_GT(count(0, 0, 120, 22, kHudColour), 60);    // "Score: ..."
  EXPECT_GT(count(240, 0, 320, 22, kHudColour), 40);  // "Lives: ..."
  EXPECT_EQ(count(0, 40, 320, 240, kHudColour), 0);   // rapid fire is over
  EXPECT_GT(count(0, 22, 320, 240, kSparkColour), 40);
  // The text is drawn with the rendered font: its rows are those of a bold
  // face 12 points high, not the runner's small default font.
  int top = 22, bottom = 0;
  for (int y = 0; y < 22; ++y)
    if (count(0, y, 120, y + 1, kHudColour) > 0) top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_GE(bottom - top + 1, 10);
}

// highscore_show entered the final score under the name a headless game
// gives, at the top of a table that was empty.
TEST_F(SecondTutorialGame, TheScoreIsEnteredInTheHighScoreTable) {
  const std::string manifest = ReadFile(Docs("second-game/game.json"));
  const size_t at = manifest.find("\"gameId\": ");
  ASSERT_NE(at, std::string::npos);
  const int gameId = std::atoi(manifest.c_str() + at + 10);
  const std::string data = run_->dir + "/data";
  ASSERT_TRUE(fs::is_regular_file(data + "/registry.db"));
  setenv("LUDORA_DATA_HOME", data.c_str(), 1);
  RegistryClose();
  const std::string key = "\\Software\\Ludora\\Scores\\" + std::to_string(gameId);
  std::string first, second;
  const bool read = RegistryReadString(kRegCurrentUser, key, "Rank1", first) &&
                    RegistryReadString(kRegCurrentUser, key, "Rank2", second);
  RegistryClose();
  unsetenv("LUDORA_DATA_HOME");
  ASSERT_TRUE(read);
  RHighScore place;
  ASSERT_TRUE(DecodeHighScore(first, gameId, place));
  EXPECT_EQ(place.name, "player");
  EXPECT_EQ(place.score, run_->finalScore);
  ASSERT_TRUE(DecodeHighScore(second, gameId, place));
  EXPECT_EQ(place.score, 0);
}

// The music is heard from the first step; the hits come on top of it, each
// louder than the music can be.
TEST_F(SecondTutorialGame, TheMusicPlaysFromTheStartAndTheHitsAreHeard) {
  EXPECT_EQ(run_->result.err.find("Cannot load sound"), std::string::npos) << run_->result.err;
  const std::vector<float> heard = ReadFloatWav(ReadFile(run_->dir + "/heard.wav"));
  const int64_t steps = int64_t(heard.size() / 2) / kFramesPerStep;
  ASSERT_GT(steps, 300);
  auto peak = [&](int64_t step) {
    float p = 0;
    for (int64_t i = step * kFramesPerStep * 2; i < (step + 1) * kFramesPerStep * 2; ++i)
      p = std::max(p, std::fabs(heard[size_t(i)]));
    return p;
  };
  // No comet is hit in the first second: it is the music alone.
  EXPECT_GT(ChannelRms(heard, 0, 0, 30 * kFramesPerStep), 0.05);
  float musicPeak = 0;
  for (int64_t step = 0; step < 30; ++step) musicPeak = std::max(musicPeak, peak(step));
  EXPECT_LT(musicPeak, 0.3f);
  int hits = 0;
  for (int64_t step = 1; step < steps; ++step) hits += peak(step) > 0.45f && peak(step - 1) <= 0.45f;
  EXPECT_GE(hits, 10);
}

// ---- the second game in debug mode, on a screen -------------------------------------------

// The page's picture, when LUDORA_TEST_SCREENSHOT_DIR names a folder: the
// part of the screen that holds both windows.
void SaveDebugPicture(const RScreen& screen, const RWindowBox& a, const RWindowBox& b) {
  const char* dir = std::getenv("LUDORA_TEST_SCREENSHOT_DIR");
  if (!dir) return;
  const int x0 = std::max(0, std::min(a.x, b.x) - 10), y0 = std::max(0, std::min(a.y, b.y) - 10);
  const int x1 = std::min(screen.width, std::max(a.x + a.w, b.x + b.w) + 10);
  const int y1 = std::min(screen.height, std::max(a.y + a.h, b.y + b.h) + 10);
  CImage picture;
  ASSERT_TRUE(picture.SetSize(x1 - x0, y1 - y0));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) picture.SetPixel(x - x0, y - y0, 0xFF000000u | screen.At(x, y));
  EXPECT_TRUE(WritePNG(picture, std::string(dir) + "/second-game-debug.png"));
}

// `ludora run --debug` as the page shows it: the debug window beside the
// game, with the watches typed into it, the game's HUD drawn in its window;
// Stop ends the game and the run.
TEST(SecondTutorial, DebugModeShowsTheDebugWindowBesideTheGame) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool here";
  const std::string dir = MakeTempDir("second-game-debug");
  VirtualDisplay display(dir);
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
  const std::string name = display.name();
  BackgroundProcess run({BinPath("ludora"), "run", Docs("second-game"), "--debug"},
                        {display.Env(), "LUDORA_HEADLESS=0", "LUDORA_FAST=0", "LUDORA_DATA_HOME=" + dir + "/data"},
                        dir, dir);
  ASSERT_TRUE(run.Started());
  const std::string debugId = WaitForWindow(name, "^Debug Information$", 30);
  const std::string gameId = WaitForWindow(name, "^Comet Guard$", 30);
  ASSERT_FALSE(debugId.empty()) << "no window named Debug Information\n" << run.Err();
  ASSERT_FALSE(gameId.empty()) << "no game window\n" << run.Err();
  const RWindowBox debugBox = WindowBox(name, debugId), gameBox = WindowBox(name, gameId);
  // Keys go to the debug window: the pointer over it and the focus on it.
  auto inDebugWindow = [&](const std::vector<std::string>& action) {
    Xdotool(name, {"mousemove", std::to_string(debugBox.x + 150), std::to_string(debugBox.y + 200)});
    Xdotool(name, {"windowfocus", "--sync", debugId});
    Xdotool(name, action);
  };
  // Each question of the debug window: its shortcut, then the answer typed.
  auto answer = [&](const std::string& shortcut, const std::string& text) {
    inDebugWindow({"key", shortcut});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    inDebugWindow({"type", "--delay", "20", text});
    inDebugWindow({"key", "Return"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  const std::vector<std::string> watches = {"score", "lives", "global.wave", "obj_ship.rapid", "obj_ship.alarm[0]"};
  std::string saved;
  for (const std::string& watch : watches) {
    answer("ctrl+a", watch);
    saved += watch + "\r\n";  // the debug window writes CR LF line ends
  }
  // The list the picture shows, saved through the Watch menu.
  answer("ctrl+s", dir + "/watches.txt");
  // The fourth wave falls while the bonus gives rapid fire.
  ASSERT_TRUE(WaitUntil([&] { return run.Out().find("Wave 4") != std::string::npos; }, 30)) << run.Out();
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  Xdotool(name, {"mousemove", "1020", "760"});  // the pointer out of the picture
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const RScreen screen = ReadScreen(dir + "/Xvfb_screen0");
  inDebugWindow({"key", "alt+F4"});
  EXPECT_EQ(run.Wait(20), 0) << run.Err();

  EXPECT_TRUE(debugBox.x + debugBox.w <= gameBox.x || gameBox.x + gameBox.w <= debugBox.x)
      << debugBox.x << "+" << debugBox.w << " vs " << gameBox.x << "+" << gameBox.w;
  ASSERT_FALSE(screen.Empty());
  int hud = 0, room = 0, light = 0;
  for (int y = gameBox.y; y < gameBox.y + gameBox.h; ++y)
    for (int x = gameBox.x; x < gameBox.x + gameBox.w; ++x) {
      hud += screen.At(x, y) == kHudColour;
      room += screen.At(x, y) == 0x101828u;  // the room's colour
    }
  for (int y = debugBox.y; y < debugBox.y + debugBox.h; ++y)
    for (int x = debugBox.x; x < debugBox.x + debugBox.w; ++x) {
      const uint32_t p = screen.At(x, y);
      light += (p >> 16 & 255) > 200 && (p >> 8 & 255) > 200 && (p & 255) > 200;
    }
  EXPECT_GT(hud, 100);
  EXPECT_GT(room, gameBox.w * gameBox.h / 2);
  EXPECT_GT(light, debugBox.w * debugBox.h / 2);
  EXPECT_EQ(ReadFile(dir + "/watches.txt"), saved);
  // Stopped before the end: no picture of the end.
  EXPECT_FALSE(fs::exists(dir + "/comet-guard.png"));
  SaveDebugPicture(screen, debugBox, gameBox);
}

}  // namespace
