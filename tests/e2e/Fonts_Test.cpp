// Fonts a project names by family or by font file, rendered by ludora pack
// and drawn by the real runner, headless: the game (tests/games/fonts)
// draws one line in each font and saves the screen, read back as pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "image/Image_Bitmap.h"
#include "image/Image_Load.h"
#include "support/RunProcess.h"

namespace {

namespace fs = std::filesystem;

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// The game's project with the two font files it names copied in, packed.
std::string PackFontsGame() {
  const std::string dir = MakeTempDir("fonts");
  const std::string project = dir + "/project";
  fs::copy(std::string(LUDORA_SOURCE_DIR) + "/tests/games/fonts", project, fs::copy_options::recursive);
  fs::create_directory(project + "/fonts");
  for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
    fs::copy_file(std::string(kDejaVu) + file, project + "/fonts/" + file);
  ProcessResult r = RunProcess({BinPath("ludora"), "pack", project, "-o", dir + "/game"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  return dir;
}

// The pixels of one band of rows that are not the black of the room.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int count = 0;
  uint32_t brightest = 0;  // the pixel with the largest channel sum
  bool onlyTheColour = true;  // every pixel the colour times one coverage
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

int Channel(uint32_t rgb, int shift) { return int(rgb >> shift) & 0xFF; }
int Sum(uint32_t rgb) { return Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0); }

Ink InkIn(const CImage& shot, int y0, int y1, uint32_t colour) {
  Ink ink;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < shot.Width(); ++x) {
      const uint32_t p = shot.Pixel(x, y) & 0xFFFFFF;
      if (p == 0) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
      if (Sum(p) > Sum(ink.brightest)) ink.brightest = p;
      // Over black, text in a colour gives that colour scaled by coverage:
      // the colour's zero channels stay zero, its full ones stay equal.
      int level = -1;
      for (int shift : {16, 8, 0}) {
        const int want = Channel(colour, shift), got = Channel(p, shift);
        if (want == 0 && got != 0) ink.onlyTheColour = false;
        if (want != 0 && level >= 0 && got != level) ink.onlyTheColour = false;
        if (want != 0) level = got;
      }
    }
  return ink;
}

// One channel of a band, for comparing lines drawn in different colours.
std::vector<int> Coverage(const CImage& shot, int y0, int y1, int shift) {
  std::vector<int> out;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < shot.Width(); ++x) out.push_back(Channel(shot.Pixel(x, y), shift));
  return out;
}

struct Line {
  const char* font;
  int y;           // where draw.txt draws it
  int y0, y1;      // the band of rows that holds it alone
  uint32_t colour;  // 0xRRGGBB
};
const Line kLines[] = {
    {"fnt_sans", 10, 0, 45, 0xFF0000},
    {"fnt_sans_bold", 50, 45, 85, 0x00FF00},
    {"fnt_sans_big", 90, 85, 145, 0x0000FF},
    {"fnt_file", 150, 145, 185, 0xFFFF00},
    {"fnt_file_bold", 190, 185, 240, 0x00FFFF},
};

TEST(Fonts, TextInPackedFontsIsDrawnInItsColourWhereAsked) {
  const std::string dir = PackFontsGame();
  ProcessResult r = RunProcess({dir + "/game"}, {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=100"},
                               dir, 60);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir + "/game_errors.log")) << ReadFile(dir + "/game_errors.log");
  CImage shot;
  ASSERT_TRUE(LoadBitmapFile(dir + "/shot.png", shot));
  ASSERT_EQ(shot.Width(), 320);
  ASSERT_EQ(shot.Height(), 240);

  std::vector<Ink> inks;
  int inBands = 0;
  for (const Line& line : kLines) {
    SCOPED_TRACE(line.font);
    const Ink ink = InkIn(shot, line.y0, line.y1, line.colour);
    inks.push_back(ink);
    inBands += ink.count;
    ASSERT_GT(ink.count, 100);
    // Fully covered pixels show the colour itself, the others less of it.
    EXPECT_EQ(ink.brightest, line.colour);
    EXPECT_TRUE(ink.onlyTheColour);
    // The line starts at x 20 (a glyph's ink may sit a pixel or two off the
    // pen) and hangs below y.
    EXPECT_GE(ink.left, 18);
    EXPECT_LE(ink.left, 23);
    EXPECT_GE(ink.top, line.y);
    EXPECT_LE(ink.top, line.y + ink.Height());
  }
  // Nothing is drawn outside the lines.
  EXPECT_EQ(InkIn(shot, 0, shot.Height(), 0xFFFFFF).count, inBands);

  const Ink &regular = inks[0], &bold = inks[1], &big = inks[2];
  EXPECT_GE(regular.Height(), 10);
  EXPECT_GT(bold.Width(), regular.Width() + 3);
  EXPECT_GE(bold.count, regular.count * 5 / 4);
  EXPECT_GT(big.Height(), regular.Height() * 17 / 10);
  EXPECT_GT(big.Width(), regular.Width() * 17 / 10);
  // A font file renders as the installed family it is: the same pixels.
  EXPECT_EQ(Coverage(shot, 145, 185, 16), Coverage(shot, 5, 45, 16));
  EXPECT_EQ(Coverage(shot, 185, 225, 8), Coverage(shot, 45, 85, 8));
}

}  // namespace
