// Fonts of a project as ludora pack renders them (from an installed family
// or a font file of the project), as inspect and unpack show them, and as
// check reports those it cannot render.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>

#include "image/Image_Bitmap.h"
#include "image/Image_Load.h"
#include "graphics/text/Font_Class.h"
#include "loader/Game_Load.h"
#include "support/RunProcess.h"

namespace {

namespace fs = std::filesystem;

ProcessResult Ludora(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {BinPath("ludora")};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv);
}

const char* const kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

struct Expected {
  const char* name;
  const char* inspectLine;  // what inspect shows before the texture size
  int first, last;
};
const Expected kFonts[] = {
    {"fnt_bold", "DejaVu Sans 14 bold chars 32-127", 32, 127},
    // A file's face names the font when the manifest does not.
    {"fnt_digits", "DejaVu Serif 20 italic chars 48-57", 48, 57},
    // A Windows name goes to its stand-in, letter case aside.
    {"fnt_plain", "arial 12 chars 32-127", 32, 127},
    {"fnt_serif", "DejaVu Serif 20 chars 48-57", 48, 57},
    // The file's face is regular: bold is made from it.
    {"fnt_serif_bold", "DejaVu Serif 20 bold chars 48-57", 48, 57},
};
constexpr int kFontCount = int(std::size(kFonts));

// The texture size inspect shows for a font, {0, 0} when the line is missing.
std::pair<int, int> InspectedTexture(const std::string& out, const Expected& font) {
  std::smatch m;
  const std::regex line(std::string(font.name) + " +" + font.inspectLine + " texture ([0-9]+)x([0-9]+)\n");
  if (!std::regex_search(out, m, line)) return {0, 0};
  return {std::stoi(m[1]), std::stoi(m[2])};
}

// Every character of the range has a cell inside the sheet, one line high;
// the printable ones of ASCII move the pen and have ink, but the space; the
// characters outside the range have no cell.
void ExpectDrawableGlyphs(const CFont& font) {
  const int height = font.glyphs[size_t(font.first)].height;
  EXPECT_GT(height, 10);
  ASSERT_EQ(font.texture.size(), size_t(font.textureWidth) * font.textureHeight);
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const RGlyph& g = font.glyphs[size_t(c)];
    if (c < font.first || c > font.last) {
      EXPECT_EQ(g, RGlyph{});
      continue;
    }
    EXPECT_EQ(g.height, height);
    if (c < 127) {
      EXPECT_GT(g.advance, 0);
    }
    EXPECT_LE(g.x + g.width, font.textureWidth);
    EXPECT_LE(g.y + g.height, font.textureHeight);
    int ink = 0;
    for (int y = g.y; y < g.y + g.height; ++y)
      for (int x = g.x; x < g.x + g.width; ++x) ink += font.texture[size_t(y) * font.textureWidth + x] > 0;
    if (c == ' ') {
      EXPECT_EQ(ink, 0);
    } else if (c < 127) {
      EXPECT_GT(ink, 3);
    }
  }
}

// The coverage of a character's cell.
struct Cell {
  const CFont& font;
  int c;
  int At(int x, int y) const {
    const RGlyph& g = font.glyphs[size_t(c)];
    return font.texture[size_t(g.y + y) * font.textureWidth + g.x + x];
  }
  int Ink() const {
    int sum = 0;
    for (int y = 0; y < font.glyphs[size_t(c)].height; ++y)
      for (int x = 0; x < font.glyphs[size_t(c)].width; ++x) sum += At(x, y);
    return sum;
  }
  // The ink's mean column over rows y0..y1.
  double Column(int y0, int y1) const {
    double sum = 0, weight = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < font.glyphs[size_t(c)].width; ++x) sum += double(x) * At(x, y), weight += At(x, y);
    return weight > 0 ? sum / weight : 0;
  }
  // How far the ink's upper half leans right of its lower half.
  double Lean() const {
    const RGlyph& g = font.glyphs[size_t(c)];
    int top = g.height, bottom = 0;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (At(x, y) > 0) top = std::min(top, y), bottom = std::max(bottom, y);
    const int middle = (top + bottom) / 2;
    return Column(top, middle) - Column(middle, bottom + 1);
  }
};

TEST(FontProject, PackRendersFamiliesAndFontFilesAsTheGameDataStoresThem) {
  const std::string dir = MakeTempDir("font-pack");
  fs::create_directories(dir + "/project/fonts");
  fs::copy_file(kSerif, dir + "/project/fonts/DejaVuSerif.ttf");
  WriteFile(dir + "/project/game.json", R"({"format": 1,
    "fonts": [{"name": "fnt_bold", "font": "DejaVu Sans", "size": 14, "bold": true},
              {"name": "fnt_digits", "file": "fonts/DejaVuSerif.ttf", "size": 20, "italic": true,
               "first": 48, "last": 57},
              {"name": "fnt_plain", "font": "arial"},
              {"name": "fnt_serif", "file": "fonts/DejaVuSerif.ttf", "size": 20, "first": 48, "last": 57},
              {"name": "fnt_serif_bold", "file": "fonts/DejaVuSerif.ttf", "size": 20, "bold": true,
               "first": 48, "last": 57}],
    "rooms": [{"name": "rm_main"}]})");
  const std::string game = dir + "/game";
  ProcessResult pack = Ludora({"pack", dir + "/project", "-o", game});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;

  ProcessResult inspect = Ludora({"inspect", game});
  ASSERT_EQ(inspect.exitStatus, 0) << inspect.err;
  ASSERT_TRUE(LoadGameData(game));
  ASSERT_EQ(Fonts.Count(), kFontCount);
  for (int i = 0; i < kFontCount; ++i) {
    const Expected& want = kFonts[i];
    SCOPED_TRACE(want.name);
    const auto [width, height] = InspectedTexture(inspect.out, want);
    EXPECT_GE(width, 128) << inspect.out;
    EXPECT_GE(width, height);
    EXPECT_GT(height, 10);
    const CFont& font = *Fonts.Get(i);
    EXPECT_EQ(font.textureWidth, width);
    EXPECT_EQ(font.textureHeight, height);
    EXPECT_EQ(font.first, want.first);
    EXPECT_EQ(font.last, want.last);
    ExpectDrawableGlyphs(font);
  }
  // A larger size is a taller line.
  EXPECT_GT(Fonts.Get(1)->glyphs['0'].height, Fonts.Get(0)->glyphs['0'].height);
  // Italic and bold are made from a regular file: the italic 1 leans right,
  // the bold 1 has more ink.
  const CFont &italic = *Fonts.Get(1), &serif = *Fonts.Get(3), &bold = *Fonts.Get(4);
  const Cell italicOne{italic, '1'}, serifOne{serif, '1'}, boldOne{bold, '1'};
  EXPECT_GT(italicOne.Lean(), serifOne.Lean() + 1.5);
  EXPECT_GT(boldOne.Ink(), serifOne.Ink() * 6 / 5);

  // Unpacked, the rendered fonts are plain glyphs and textures, and packed
  // again they give the same game.
  ProcessResult unpack = Ludora({"unpack", game, "-o", dir + "/again"});
  ASSERT_EQ(unpack.exitStatus, 0) << unpack.err;
  const std::string manifest = ReadFile(dir + "/again/game.json");
  EXPECT_NE(manifest.find("\"font\": \"DejaVu Serif\""), std::string::npos) << manifest;
  CImage sheet;
  ASSERT_TRUE(LoadBitmapFile(dir + "/again/fonts/fnt_bold.png", sheet));
  EXPECT_EQ(sheet.Width(), InspectedTexture(inspect.out, kFonts[0]).first);
  EXPECT_EQ(sheet.Height(), InspectedTexture(inspect.out, kFonts[0]).second);
  ProcessResult repack = Ludora({"pack", dir + "/again", "-o", dir + "/game2"});
  ASSERT_EQ(repack.exitStatus, 0) << repack.err;
  EXPECT_EQ(ReadFile(dir + "/game2"), ReadFile(game));
}

// Every font that cannot be rendered is listed with the field to change,
// and the problems after it still are.
TEST(FontProject, CheckListsFontsThatCannotBeRendered) {
  const std::string dir = MakeTempDir("font-check");
  fs::create_directories(dir + "/fonts");
  WriteFile(dir + "/fonts/notes.ttf", "not a font at all\n");
  WriteFile(dir + "/game.json", R"({"format": 1,
    "fonts": [{"name": "fnt_typo", "font": "DejaVu Sanz"},
              {"name": "fnt_unknown", "font": "Qqqq Zzzz Grotesk", "bold": true},
              {"name": "fnt_missing", "file": "fonts/missing.ttf"},
              {"name": "fnt_notes", "file": "fonts/notes.ttf", "size": 10},
              {"name": "fnt_huge", "font": "DejaVu Sans", "size": 3000},
              {"name": "fnt_backwards", "font": "DejaVu Sans", "first": 90, "last": 65},
              {"name": "fnt_high", "font": "DejaVu Sans", "first": 300, "last": 400},
              {"name": "fnt_tiny", "font": "DejaVu Sans", "size": 0},
              {"name": "fnt_both", "file": "fonts/notes.ttf", "glyphs": [[0, 0, 1, 1, 1, 0]]}],
    "rooms": [{"name": "rm_main", "instances": [{"object": "obj_gone"}]}]})");
  const std::string at = dir + "/game.json: ";
  const std::string expected =
      "ludora: " + at + "fonts[0].font: no installed font family is named \"DejaVu Sanz\" (did you mean \"DejaVu Sans\"?)\n" +
      at + "fonts[1].font: no installed font family is named \"Qqqq Zzzz Grotesk\"\n" +
      at + "fonts[2].file: cannot read \"fonts/missing.ttf\": no such file or directory\n" +
      at + "fonts[3].file: \"fonts/notes.ttf\" is not a font file (TrueType or OpenType)\n" +
      at + "fonts[4].size: at size 3000 the font's texture would be larger than 4096 x 4096 pixels\n" +
      at + "fonts[5].last: characters 90 to 65: the last comes before the first\n" +
      at + "fonts[6].first: characters 300 to 400 are outside 0 to 255\n" +
      at + "fonts[7].size: a font's size is at least 1\n" +
      at + "fonts[8].file: a font that gives its glyphs or texture is not rendered from a file\n" +
      at + "rooms[0].instances[0].object: no object is named \"obj_gone\"\n";
  ProcessResult check = Ludora({"check", dir});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_EQ(check.err, expected);
  ProcessResult pack = Ludora({"pack", dir, "-o", dir + "/game"});
  EXPECT_EQ(pack.exitStatus, 1);
  EXPECT_EQ(pack.err, expected);
  EXPECT_FALSE(fs::exists(dir + "/game"));
}

}  // namespace
