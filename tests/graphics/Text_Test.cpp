#include "Gfx_Fixture.h"

#include <filesystem>
#include <memory>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "graphics/text/Font_Class.h"
#include "graphics/text/Font_Main.h"
#include "graphics/text/Font_Find.h"
#include "graphics/render/Function_Graphics_Draw.h"
#include "graphics/text/Function_Text.h"
#include "graphics/render/Graphics_Draw.h"
#include "graphics/text/Graphics_Text.h"
#include "graphics/render/Graphics_Texture.h"
#include "graphics/sprite/Sprite_Class.h"
#include "graphics/sprite/Sprite_Main.h"

namespace {

RValue CallValue(const char* name, std::initializer_list<RValue> args) {
  RValue a[16];
  int n = 0;
  for (const RValue& v : args) a[n++] = v;
  RValue r;
  int index = FindBuiltin(name);
  EXPECT_GE(index, 0) << name;
  EXPECT_TRUE(BuiltinIsBuilt(index)) << name;
  CallBuiltin(index, nullptr, nullptr, n, a, r);
  return r;
}
double Call(const char* name, std::initializer_list<RValue> args) {
  return CallValue(name, args).real;
}

constexpr double kRed = 255, kLime = 65280, kBlue = 16711680, kWhite = 16777215;

// A face font made by hand: characters 32..127, each 8 wide and 10 high
// with an advance of 8. 'A' is an opaque cell, every other character a
// transparent one.
std::unique_ptr<CFont> BlockFont() {
  auto f = std::make_unique<CFont>();
  f->fontName = "Block";
  f->first = 32;
  f->last = 127;
  f->textureWidth = 16;
  f->textureHeight = 10;
  f->texture.assign(16 * 10, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 8; ++x) f->texture[size_t(y) * 16 + x] = 255;
  for (int c = 32; c <= 127; ++c) f->glyphs[size_t(c)] = {8, 0, 8, 10, 8, 0};
  f->glyphs['A'] = {0, 0, 8, 10, 8, 0};
  return f;
}

class TextTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    static bool registered = false;
    if (!registered) {
      RegisterTextFunctions();
      RegisterGraphicsDrawFunctions();
    }
    registered = true;
    DrawResetState();
    TextResetState();
    Errors.Reset();
    block = Fonts.AddNew(BlockFont());
    TextSetFont(block);
  }
  void TearDown() override {
    for (int i = 0; i < Fonts.Count(); ++i) FontDelete(i);
    Fonts.Clear();
    Sprites.Clear();
    TextResetState();
    DrawResetState();
  }
  static uint8_t R(uint32_t p) { return (p >> 16) & 0xFF; }
  static uint8_t G(uint32_t p) { return (p >> 8) & 0xFF; }
  static uint8_t B(uint32_t p) { return p & 0xFF; }
  int block = -1;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) s += (i ? "|" : "") + lines[i];
  return s;
}

TEST_F(TextTest, EveryFunctionOfTheFamilyIsRegistered) {
  int count = 0;
  for (int i = 0; i < BuiltinCount(); ++i) {
    std::string_view name = BuiltinAt(i)->name;
    bool text = name.starts_with("font_") || name.starts_with("draw_text") ||
                name.starts_with("string_width") || name.starts_with("string_height") ||
                name == "draw_set_font" || name == "draw_set_halign" || name == "draw_set_valign";
    if (!text) continue;
    ++count;
    EXPECT_TRUE(BuiltinIsBuilt(i)) << name;
  }
  EXPECT_EQ(count, 29);
}

TEST_F(TextTest, PreparedTexturesReplaceStaleIds) {
  CFont& f = *Fonts.Get(block);
  EXPECT_EQ(f.textureId, -1);  // as loaded: no texture yet
  PrepareFontTextures();
  ASSERT_GE(f.textureId, 0);
  const RTexture* t = TextureGet(f.textureId);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 16);
  EXPECT_EQ(t->height, 10);
  // After a new device the old id may name another texture: preparing
  // again forgets it instead of freeing someone else's.
  int other = TextureCreate(4, 4, false);
  f.textureId = other;
  PrepareFontTextures();
  EXPECT_NE(f.textureId, other);
  EXPECT_TRUE(TextureExists(other));
  TextureFree(other);
  // A sprite font has no sheet and gets none.
  CFont sprite;
  sprite.sprite = 0;
  EXPECT_EQ(FontTexture(sprite), -1);
}

TEST_F(TextTest, LinesSplitAndWrap) {
  const CFont& f = *Fonts.Get(block);
  struct Case {
    const char* text;
    int64_t width;
    const char* lines;
    size_t count;
  };
  const Case cases[] = {
      {"A#B", -1, "A|B", 2},
      {"A\\#B", -1, "A#B", 1},
      {"", -1, "", 0},
      {"A#", -1, "A|", 2},
      {"##", -1, "||", 3},
      {"A\r\nB\nC\rD", -1, "A|B|C\rD", 3},
      {"A\\B", -1, "A\\B", 1},
      // Words of 24 pixels with their space at a 50 pixel limit: two fit.
      {"ab cd ef ", 50, "ab cd |ef ", 2},
      // A hyphen ends a word.
      {"aaa-bbb", 40, "aaa-|bbb", 2},
      // A word wider than the limit takes a line of its own.
      {"a verylongword b", 40, "a |verylongword |b", 3},
      {"ab#cd ef", 40, "ab|cd ef", 2},  // 24 + 16 reaches the limit exactly
      {"ab cd", 1000, "ab cd", 1},
      {"", 40, "", 0},
      {"A##B", 40, "A||B", 3},
  };
  for (const Case& c : cases) {
    auto lines = TextLines(f, c.text, c.width);
    EXPECT_EQ(Joined(lines), c.lines) << c.text << " @" << c.width;
    EXPECT_EQ(lines.size(), c.count) << c.text;
  }
}

TEST_F(TextTest, SizesAndAdvances) {
  EXPECT_EQ(Call("string_width", {""}), 1);
  EXPECT_EQ(Call("string_height", {""}), 1);
  EXPECT_EQ(Call("string_height", {"A#B"}), 20);
  EXPECT_EQ(Call("string_width", {"AB#ABCD"}), 32);
  EXPECT_EQ(Call("string_height_ext", {"A#B#C", 25.0, -1.0}), 10 + 2 * 25);
  EXPECT_EQ(Call("string_height_ext", {"ab cd ef ", -1.0, 50.0}), 20);
  EXPECT_EQ(Call("string_width_ext", {"ab cd ef ", -1.0, 50.0}), 48);
  // Reals are written as the game shows them.
  EXPECT_EQ(Call("string_width", {3.0}), 8);
  EXPECT_EQ(Call("string_width", {1.0 / 3.0}), 32);  // "0.33"
  EXPECT_EQ(Call("string_width", {2.5}), 32);        // "2.50"

  // Outside the range: the space's advance, else the first character's.
  CFont f = *Fonts.Get(block);
  f.glyphs[' '].advance = 3;
  EXPECT_EQ(TextLineWidth(f, "\xC8"), 3);
  f.first = 65;
  f.last = 90;
  f.glyphs['A'].advance = 5;
  EXPECT_EQ(TextLineWidth(f, " a"), 10);
  f.first = 300;  // a damaged record measures without reading past the table
  EXPECT_EQ(TextLineWidth(f, "x"), 0);
  EXPECT_EQ(TextLineHeight(f), 0);
}

TEST_F(TextTest, StateRules) {
  Call("draw_set_halign", {5.0});
  EXPECT_EQ(TextHAlign(), kAlignLeft);
  Call("draw_set_halign", {2.0});
  EXPECT_EQ(TextHAlign(), kAlignRight);
  Call("draw_set_valign", {-1.0});
  EXPECT_EQ(TextVAlign(), kAlignTop);
  Call("draw_set_font", {42.0});
  EXPECT_EQ(TextFont(), -1);
  EXPECT_EQ(&TextCurrentFont(), &DefaultFont());
  Call("draw_set_font", {double(block)});
  EXPECT_EQ(TextFont(), block);
  Call("font_delete", {double(block)});
  EXPECT_EQ(&TextCurrentFont(), &DefaultFont());  // a deleted font falls back
}

TEST_F(TextTest, FontResourceFunctions) {
  EXPECT_EQ(Call("font_exists", {double(block)}), 1);
  EXPECT_EQ(CallValue("font_get_name", {double(block)}).str.str(), "__newfont" + std::to_string(block));
  EXPECT_EQ(CallValue("font_name", {double(block)}).str.str(), "__newfont" + std::to_string(block));
  EXPECT_EQ(CallValue("font_get_fontname", {double(block)}).str.str(), "Block");
  EXPECT_EQ(Call("font_get_size", {double(block)}), 12);
  EXPECT_EQ(Call("font_get_first", {double(block)}), 32);
  EXPECT_EQ(Call("font_get_last", {double(block)}), 127);
  const double missing = 99;
  EXPECT_EQ(Call("font_exists", {missing}), 0);
  EXPECT_EQ(CallValue("font_get_name", {missing}).str.str(), "<undefined>");
  EXPECT_EQ(CallValue("font_get_fontname", {missing}).str.str(), "");
  for (const char* name : {"font_get_size", "font_get_bold", "font_get_italic", "font_get_first",
                           "font_get_last"})
    EXPECT_EQ(Call(name, {missing}), -1) << name;

  struct Failing {
    const char* name;
    std::initializer_list<RValue> args;
    const char* message;
  };
  const Failing failing[] = {
      {"font_delete", {missing}, "Trying to delete non-existing font."},
      {"font_replace", {missing, "Arial", 12.0, 0.0, 0.0, 32.0, 127.0}, "Trying to replace non-existing font."},
      {"font_add_sprite", {7.0, 32.0, 1.0, 0.0}, "Trying to create font from non-existing sprite."},
      {"font_replace_sprite", {missing, 0.0, 32.0, 1.0, 0.0}, "Trying to replace non-existing font."},
      {"font_replace_sprite", {double(block), 7.0, 32.0, 1.0, 0.0},
       "Trying to replace font from non-existing sprite."},
  };
  for (const Failing& f : failing) {
    Errors.Reset();
    EXPECT_EQ(Call(f.name, f.args), 0) << f.name;
    EXPECT_NE(Errors.lastText.find(f.message), std::string::npos) << f.name << ": " << Errors.lastText;
  }
  Errors.Reset();
  Call("font_delete", {double(block)});
  EXPECT_FALSE(Errors.occurred);
  EXPECT_EQ(Call("font_exists", {double(block)}), 0);
}

// ---- faces through fontconfig and FreeType ----------------------------------------------

const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

TEST_F(TextTest, ArialResolvesToLiberationSans) {
  if (!std::filesystem::exists(kLiberationSans)) GTEST_SKIP() << "fonts-liberation2 missing";
  EXPECT_EQ(FontFamilyFor("arial"), "Liberation Sans");
  EXPECT_EQ(FontFamilyFor("Courier New"), "Liberation Mono");
  EXPECT_EQ(FontFileFor("Arial", false, false), kLiberationSans);
  EXPECT_NE(FontFileFor("Arial", true, false).find("LiberationSans-Bold"), std::string::npos);

  int f = int(Call("font_add", {"Arial", 12.0, 0.0, 0.0, -5.0, 300.0}));
  ASSERT_GE(f, 0);
  EXPECT_EQ(Call("font_get_first", {double(f)}), 0);
  EXPECT_EQ(Call("font_get_last", {double(f)}), 255);
  CFont& font = *Fonts.Get(f);
  // 12 points at 96 dpi is a 16 pixel em; the advances are the face's
  // widths at that size (in 2048 units: A 1366, i 455, W 1933, space 569).
  const std::pair<char, int> advances[] = {{'A', 11}, {'i', 4}, {'W', 15}, {' ', 4}};
  for (auto [c, advance] : advances) EXPECT_EQ(font.glyphs[size_t(c)].advance, advance) << c;
  int h = font.glyphs['A'].height;
  EXPECT_GE(h, 18);
  EXPECT_LE(h, 19);
  EXPECT_GE(font.textureWidth, font.textureHeight);
  EXPECT_EQ(font.texture.size(), size_t(font.textureWidth) * font.textureHeight);
  // Every glyph cell lies inside the sheet and 'W' has ink.
  for (int c = font.first; c <= font.last; ++c) {
    const RGlyph& g = font.glyphs[size_t(c)];
    EXPECT_LE(g.x + g.width, font.textureWidth) << c;
    EXPECT_LE(g.y + g.height, font.textureHeight) << c;
  }
  const RGlyph& w = font.glyphs['W'];
  int ink = 0;
  for (int y = w.y; y < w.y + w.height; ++y)
    for (int x = w.x; x < w.x + w.width; ++x) ink += font.texture[size_t(y) * font.textureWidth + x] > 128;
  EXPECT_GT(ink, 20);
  EXPECT_GE(font.textureId, 0);

  EXPECT_EQ(Call("font_get_bold", {double(f)}), 0);
  EXPECT_EQ(Call("font_replace", {double(f), "Arial", 24.0, 1.0, 1.0, 65.0, 90.0}), 1);
  EXPECT_EQ(Call("font_get_bold", {double(f)}), 1);
  EXPECT_EQ(Call("font_get_size", {double(f)}), 24);
  EXPECT_GT(Fonts.Get(f)->glyphs['W'].advance, 15);

  // An absurd size fails instead of building a giant sheet.
  EXPECT_EQ(Call("font_add", {"Arial", 100000.0, 0.0, 0.0, 32.0, 127.0}), -1);
}

TEST_F(TextTest, DefaultFontDrawsWithoutAnyFontSet) {
  if (FontFileFor("Arial", false, false).empty()) GTEST_SKIP() << "no fonts installed";
  Call("draw_set_font", {-1.0});
  EXPECT_EQ(DefaultFont().first, 32);
  EXPECT_EQ(DefaultFont().last, 127);
  EXPECT_GT(Call("string_width", {"WWW"}), Call("string_width", {"iii"}));
  EXPECT_GT(Call("string_height", {"A"}), 10);
  Call("draw_set_color", {kWhite});
  Call("draw_text", {10.0, 10.0, "WWWW"});
  int lit = 0;
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 70; ++x) lit += R(Pixel(x, y)) > 128;
  EXPECT_GT(lit, 30);
  EXPECT_EQ(Pixel(100, 100), 0xFF000000u);
}

// ---- drawing ------------------------------------------------------------------------------

TEST_F(TextTest, PlainTextInCurrentColourAndAlpha) {
  Call("draw_set_color", {kRed});
  Call("draw_text", {10.0, 10.0, "AB#BA"});
  EXPECT_EQ(Pixel(10, 10), 0xFFFF0000u);
  EXPECT_EQ(Pixel(17, 19), 0xFFFF0000u);
  EXPECT_EQ(Pixel(18, 15), 0xFF000000u);  // 'B' is transparent
  EXPECT_EQ(Pixel(9, 15), 0xFF000000u);
  EXPECT_EQ(Pixel(20, 25), 0xFFFF0000u);  // second line: 'A' after 'B'
  EXPECT_EQ(Pixel(12, 25), 0xFF000000u);

  Graphics::Clear(true, false, 0xFF000000);
  Call("draw_set_alpha", {0.5});
  Call("draw_text", {10.0, 10.0, "A"});
  EXPECT_NEAR(R(Pixel(13, 14)), 128, 2);

  // Centre and bottom: (2 lines × 10) moves up 20, the 16-wide line left 8.
  Graphics::Clear(true, false, 0xFF000000);
  Call("draw_set_alpha", {1.0});
  Call("draw_set_halign", {1.0});
  Call("draw_set_valign", {2.0});
  Call("draw_text", {60.0, 60.0, "AA#A"});
  EXPECT_EQ(Pixel(52, 40), 0xFFFF0000u);
  EXPECT_EQ(Pixel(67, 49), 0xFFFF0000u);
  EXPECT_EQ(Pixel(51, 45), 0xFF000000u);
  EXPECT_EQ(Pixel(56, 50), 0xFFFF0000u);  // second line, 8 wide: from 56
  EXPECT_EQ(Pixel(55, 55), 0xFF000000u);
  EXPECT_EQ(Pixel(60, 60), 0xFF000000u);

  // Middle with a separation of 15: 2 × 15 div 2 = 15 up.
  Graphics::Clear(true, false, 0xFF000000);
  Call("draw_set_halign", {0.0});
  Call("draw_set_valign", {1.0});
  Call("draw_text_ext", {10.0, 60.0, "A#A", 15.0, -1.0});
  EXPECT_EQ(Pixel(12, 45), 0xFFFF0000u);
  EXPECT_EQ(Pixel(12, 44), 0xFF000000u);
  EXPECT_EQ(Pixel(12, 56), 0xFF000000u);
  EXPECT_EQ(Pixel(12, 60), 0xFFFF0000u);
}

TEST_F(TextTest, TransformedText) {
  Call("draw_set_color", {kLime});
  // Scale 2: the 8×10 cell covers 16×20.
  Call("draw_text_transformed", {10.0, 10.0, "A", 2.0, 2.0, 0.0});
  EXPECT_EQ(Pixel(24, 28), 0xFF00FF00u);
  EXPECT_EQ(Pixel(26, 15), 0xFF000000u);
  // A quarter turn counter-clockwise: the line runs upward from (60, 60),
  // the glyph's height extends to the right.
  Graphics::Clear(true, false, 0xFF000000);
  Call("draw_text_transformed", {60.0, 60.0, "BA", 1.0, 1.0, 90.0});
  EXPECT_EQ(Pixel(65, 50), 0xFF00FF00u);  // 'A' is the second glyph: 8..15 up
  EXPECT_EQ(Pixel(65, 57), 0xFF000000u);
  EXPECT_EQ(Pixel(65, 62), 0xFF000000u);
  // Right alignment moves the start back along the line by round(sx × width).
  Graphics::Clear(true, false, 0xFF000000);
  Call("draw_set_halign", {2.0});
  Call("draw_text_ext_transformed", {60.0, 10.0, "A", -1.0, -1.0, 1.5, 1.0, 0.0});
  EXPECT_EQ(Pixel(48, 12), 0xFF00FF00u);
  EXPECT_EQ(Pixel(58, 12), 0xFF00FF00u);
  EXPECT_EQ(Pixel(61, 12), 0xFF000000u);
  EXPECT_EQ(Pixel(46, 12), 0xFF000000u);
}

TEST_F(TextTest, GradientCorners) {
  // Colour 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left.
  Call("draw_text_color", {20.0, 20.0, "A", kRed, kLime, kBlue, kWhite, 1.0});
  uint32_t tl = Pixel(20, 20), tr = Pixel(27, 20), br = Pixel(27, 29), bl = Pixel(20, 29);
  EXPECT_GT(R(tl), 200);
  EXPECT_LT(G(tl), 60);
  EXPECT_LT(B(tl), 60);
  EXPECT_GT(G(tr), 200);
  EXPECT_LT(R(tr), 60);
  EXPECT_GT(B(br), 200);
  EXPECT_LT(R(br), 60);
  EXPECT_GT(R(bl), 200);
  EXPECT_GT(G(bl), 200);
  EXPECT_GT(B(bl), 200);

  // Each glyph takes its share of the line: the first 'A' of "AA" ends at
  // the middle colour, the second starts there.
  Graphics::Clear(true, false, 0xFF000000);
  Call("draw_text_ext_color", {20.0, 40.0, "AA#A", -1.0, -1.0, kRed, kLime, kLime, kRed, 0.5});
  uint32_t left = Pixel(20, 45), middle = Pixel(28, 45), right = Pixel(35, 45);
  EXPECT_GT(R(left), 100);
  EXPECT_LT(G(left), 20);
  EXPECT_NEAR(R(middle), G(middle), 20);
  EXPECT_GT(G(right), 100);
  EXPECT_LT(R(right), 20);
  EXPECT_LT(R(left), 140);  // alpha 0.5
  // Every line gets the full gradient: the one-glyph line spans both ends.
  EXPECT_GT(R(Pixel(20, 55)), 100);
  EXPECT_GT(G(Pixel(27, 55)), 100);

  // A line that measures 0 wide does not divide by zero.
  CFont zero = *Fonts.Get(block);
  for (auto& g : zero.glyphs) g.advance = 0;
  int z = Fonts.AddNew(std::make_unique<CFont>(zero));
  Call("draw_set_font", {double(z)});
  Graphics::Clear(true, false, 0xFF000000);
  Call("draw_text_color", {20.0, 20.0, "AA", kRed, kLime, kBlue, kWhite, 1.0});
  EXPECT_GT(R(Pixel(21, 21)), 200);
}

// ---- sprite fonts -----------------------------------------------------------------------

// Frame 0: ink in columns 1..2; frame 1: empty; frame 2: full. 4 × 6 each.
std::unique_ptr<CSprite> GlyphSprite() {
  auto s = std::make_unique<CSprite>();
  for (int f = 0; f < 3; ++f) {
    RBitmapRecord frame;
    frame.width = 4;
    frame.height = 6;
    frame.pixels.assign(4 * 6 * 4, 0);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 4; ++x) {
        bool ink = f == 2 || (f == 0 && (x == 1 || x == 2));
        if (ink) frame.pixels[(size_t(y) * 4 + x) * 4 + 3] = 255;
        frame.pixels[(size_t(y) * 4 + x) * 4 + 0] = 255;
        frame.pixels[(size_t(y) * 4 + x) * 4 + 1] = 255;
        frame.pixels[(size_t(y) * 4 + x) * 4 + 2] = 255;
      }
    s->frames.push_back(std::move(frame));
  }
  return s;
}

TEST_F(TextTest, SpriteFontDrawsTheSpritesFrames) {
  int sprite = Sprites.AddNew(GlyphSprite());
  SpriteCreateTextures(*Sprites.Get(sprite));

  int f = int(Call("font_add_sprite", {double(sprite), 65.0, 1.0, 1.0}));
  ASSERT_GE(f, 0);
  const CFont& font = *Fonts.Get(f);
  EXPECT_EQ(font.first, 65);
  EXPECT_EQ(font.last, 67);
  EXPECT_EQ(CallValue("font_get_fontname", {double(f)}).str.str(), "");
  // Proportional: advance = right + separation - left, offset = -left;
  // the empty frame's box runs from 3 to 0.
  EXPECT_EQ(font.glyphs['A'].advance, 2);
  EXPECT_EQ(font.glyphs['A'].offset, -1);
  EXPECT_EQ(font.glyphs['B'].advance, -2);
  EXPECT_EQ(font.glyphs['C'].advance, 4);
  EXPECT_EQ(TextLineHeight(font), 6);

  Call("draw_set_font", {double(f)});
  Call("draw_set_color", {kBlue});
  Call("draw_text", {20.0, 20.0, "AC"});
  // 'A' ink starts at the pen; 'C' follows 2 pixels later, 4 wide.
  EXPECT_EQ(Pixel(20, 22), 0xFF0000FFu);
  EXPECT_EQ(Pixel(21, 25), 0xFF0000FFu);
  EXPECT_EQ(Pixel(19, 22), 0xFF000000u);
  EXPECT_EQ(Pixel(22, 22), 0xFF0000FFu);
  EXPECT_EQ(Pixel(25, 22), 0xFF0000FFu);
  EXPECT_EQ(Pixel(26, 22), 0xFF000000u);
  EXPECT_EQ(Pixel(22, 26), 0xFF000000u);

  // Fixed width: the frame's full width plus the separation.
  EXPECT_EQ(Call("font_replace_sprite", {double(f), double(sprite), 65.0, 0.0, 2.0}), 1);
  EXPECT_EQ(Fonts.Get(f)->glyphs['A'].advance, 6);
  EXPECT_EQ(Fonts.Get(f)->glyphs['A'].offset, 0);
  EXPECT_EQ(Call("string_width", {"AAA"}), 18);

  // Frames that went away are skipped, not read.
  Sprites.Get(sprite)->frames.resize(1);
  Graphics::Clear(true, false, 0xFF000000);
  Call("draw_text", {20.0, 20.0, "CA"});
  EXPECT_EQ(Pixel(21, 22), 0xFF000000u);
  EXPECT_EQ(Pixel(27, 22), 0xFF0000FFu);  // 'A' after the 6-pixel advance of 'C'
  SpriteFreeTextures(*Sprites.Get(sprite));
}

}  // namespace
