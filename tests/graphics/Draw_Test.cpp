/*
 * Drives the drawing and surface builtins by name through a small call helper and checks the
 * results by reading pixels back from a 128×128 target cleared to opaque black before each test.
 * Colour arguments keep red in the low byte, so kRed = 255 reads back through Pixel as 0xFFFF0000.
 * Each test starts from DrawResetState and ends by freeing the surfaces and resetting the state
 * again, so a surface target or a blend mode set in one test does not carry into the next.
 */
#include "Gfx_Fixture.h"

#include <filesystem>

#include "code/Code_Function.h"
#include "graphics/render/Function_Graphics_Draw.h"
#include "graphics/render/Graphics_Draw.h"
#include "image/Image_Bitmap.h"
#include "image/Image_Load.h"
#include "graphics/render/Graphics_Surface.h"
#include "graphics/render/Graphics_Texture.h"

namespace {

// Wraps each number in an RValue (at most 16 fit in the array), finds the builtin by name, expects
// it to exist and be built, calls it with the two leading pointers null and hands back only the
// real part of the result.
double Call(const char* name, std::initializer_list<double> args) {
  RValue a[16];
  int n = 0;
  for (double v : args) a[n++] = RValue(v);
  RValue r;
  int index = FindBuiltin(name);
  EXPECT_GE(index, 0) << name;
  EXPECT_TRUE(BuiltinIsBuilt(index)) << name;
  CallBuiltin(index, nullptr, nullptr, n, a, r);
  return r.real;
}

// Colours in the builtins' order, red in the low byte, so kBlue is 0xFF0000 and kLime is 0x00FF00.
constexpr double kRed = 255, kBlue = 16711680, kWhite = 16777215, kLime = 65280;

class DrawTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    // The static flag outlives each fixture, so registration runs once per process while the draw
    // state is still reset for every test.
    static bool registered = false;
    if (!registered) RegisterGraphicsDrawFunctions();
    registered = true;
    DrawResetState();
  }
  void TearDown() override {
    // Surfaces are freed before the state reset so that a surface left as the target cannot catch
    // the next test's drawing.
    SurfaceFreeAll();
    DrawResetState();
  }
};

TEST_F(DrawTest, StateRules) {
  // Alpha is clamped to 0..1, so 2 reads back as 1 and -1 as 0.
  Call("draw_set_alpha", {2});
  EXPECT_EQ(Call("draw_get_alpha", {}), 1);
  Call("draw_set_alpha", {-1});
  EXPECT_EQ(Call("draw_get_alpha", {}), 0);
  Call("draw_set_color", {kBlue});
  EXPECT_EQ(Call("draw_get_color", {}), kBlue);
  // Each pair is {requested, expected}: the expectations round down to a multiple of 4 and hold
  // the result within 4..64, so 30 gives 28, 100 gives 64 and -5 gives 4.
  const int cases[][2] = {{30, 28}, {2, 4}, {100, 64}, {24, 24}, {-5, 4}};
  for (auto& c : cases) {
    Call("draw_set_circle_precision", {static_cast<double>(c[0])});
    EXPECT_EQ(DrawCirclePrecision(), c[1]) << c[0];
  }
  Call("draw_set_blend_mode_ext", {2, 2});
  Call("draw_set_blend_mode_ext", {99, 1});  // refused: the factors stay
  // Source factor 2 from the first call survives the refused one.
  EXPECT_EQ(Graphics::SourceBlend(), 2);
  Call("draw_set_blend_mode", {7});          // unknown modes act as normal
  // 5 and 6 are the pair the normal mode yields, the same pair each BlendModes case restores
  // before it draws.
  EXPECT_EQ(Graphics::SourceBlend(), 5);
  EXPECT_EQ(Graphics::DestinationBlend(), 6);
}

TEST_F(DrawTest, RectangleCoversBothEdgesOfIntegralCorners) {
  Call("draw_set_color", {kRed});
  Call("draw_rectangle", {20, 20, 10, 10, 0});  // corners sorted
  // Both edges at 10 and 20 are filled, so the rectangle is 11 pixels wide, while 9 and 21 just
  // outside stay black.
  for (int i : {10, 15, 20}) {
    EXPECT_EQ(Pixel(i, 10), 0xFFFF0000u) << i;
    EXPECT_EQ(Pixel(20, i), 0xFFFF0000u) << i;
  }
  EXPECT_EQ(Pixel(21, 15), 0xFF000000u);
  EXPECT_EQ(Pixel(15, 21), 0xFF000000u);
  EXPECT_EQ(Pixel(9, 15), 0xFF000000u);
  // Outline: the edges only.
  Call("draw_rectangle", {40, 40, 50, 50, 1});
  EXPECT_EQ(Pixel(45, 40), 0xFFFF0000u);
  EXPECT_EQ(Pixel(40, 45), 0xFFFF0000u);
  EXPECT_EQ(Pixel(45, 45), 0xFF000000u);
}

TEST_F(DrawTest, ShapesWithColoursAndAlpha) {
  Call("draw_set_alpha", {0.5});
  Call("draw_point_color", {3, 3, kWhite});
  // Half of white is 255 × 0.5 = 127.5, which lands as 0x80 on each channel over black.
  EXPECT_EQ(Pixel(3, 3), 0xFF808080u);
  Call("draw_set_alpha", {1});
  Call("draw_triangle_color", {60, 60, 80, 60, 60, 80, kLime, kLime, kLime, 0});
  EXPECT_EQ(Pixel(62, 62), 0xFF00FF00u);
  // (78, 78) lies past the hypotenuse x + y = 140, so it stays black.
  EXPECT_EQ(Pixel(78, 78), 0xFF000000u);
  Call("draw_set_color", {kWhite});
  Call("draw_circle", {100, 100, 10, 0});
  EXPECT_EQ(Pixel(100, 100), 0xFFFFFFFFu);
  // (108, 100) is 8 from the centre, inside radius 10, and (112, 100) at 12 is outside.
  EXPECT_EQ(Pixel(108, 100), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(112, 100), 0xFF000000u);
  EXPECT_EQ(Pixel(108, 108), 0xFF000000u);  // outside the radius
  Call("draw_line_width", {0, 120, 40, 120, 4});
  // Width 4 spreads about two pixels either side of y = 120: row 119 is covered, row 123 is not.
  EXPECT_EQ(Pixel(20, 119), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(20, 123), 0xFF000000u);
  Call("draw_line_width", {5, 5, 5, 5, 4});  // zero length: nothing
  EXPECT_EQ(Pixel(5, 5), 0xFF000000u);
}

TEST_F(DrawTest, RoundRectanglesAndOutlines) {
  Call("draw_set_color", {kWhite});
  // The box is 10..50 by 10..40, and the fill reaches the middle of each straight edge but not the
  // box corners.
  Call("draw_roundrect", {10, 10, 50, 40, 0});
  EXPECT_EQ(Pixel(30, 25), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(10, 25), 0xFFFFFFFFu);  // the straight edges reach the box
  EXPECT_EQ(Pixel(30, 40), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(10, 10), 0xFF000000u);  // the corners are cut
  EXPECT_EQ(Pixel(50, 40), 0xFF000000u);
  Call("draw_roundrect", {60, 10, 100, 40, 1});
  EXPECT_EQ(Pixel(80, 25), 0xFF000000u);  // hollow
  EXPECT_EQ(Pixel(60, 25), 0xFFFFFFFFu);
  Call("draw_circle", {30, 90, 10, 1});
  EXPECT_EQ(Pixel(30, 90), 0xFF000000u);
  EXPECT_EQ(Pixel(40, 90), 0xFFFFFFFFu);  // perimeter point at angle 0
  Call("draw_arrow", {60, 90, 100, 90, 12});
  EXPECT_EQ(Pixel(70, 90), 0xFFFFFFFFu);  // the shaft
  EXPECT_EQ(Pixel(92, 88), 0xFFFFFFFFu);  // the head (half-width 4 at its base) is wider
  // The same two-pixel offset beside the shaft stays black, so the shaft is narrower than the
  // head.
  EXPECT_EQ(Pixel(75, 88), 0xFF000000u);
}

TEST_F(DrawTest, HealthbarMergesTowardsTheMaxColour) {
  // Amount 150 is clamped to 100: the whole bar in the max colour.
  Call("draw_healthbar", {10, 10, 50, 20, 150, 0, kRed, kLime, 0, 0, 0});
  // Column 49 is the last inside the 10..50 bar, so the clamped amount fills it to its right end.
  EXPECT_EQ(Pixel(49, 15), 0xFF00FF00u);
  // Amount 25, from the left: a quarter of the box, colour between min and middle.
  Call("draw_healthbar", {10, 30, 50, 40, 25, 0, kRed, kLime, 0, 1, 0});
  EXPECT_EQ(Pixel(12, 35), 0xFFC04000u);  // merge(red, (128,128,0), 0.5)
  EXPECT_EQ(Pixel(40, 35), 0xFF000000u);  // back colour black
}

TEST_F(DrawTest, FreePrimitivesCountAndLimit) {
  Call("draw_set_color", {kWhite});
  // Seven vertices as a triangle list: two triangles, the seventh is dropped.
  Call("draw_primitive_begin", {4});
  const double pts[7][2] = {{0, 0}, {10, 0}, {0, 10}, {20, 0}, {30, 0}, {20, 10}, {60, 60}};
  for (auto& p : pts) Call("draw_vertex", {p[0], p[1]});
  Call("draw_primitive_end", {});
  // (2, 2) falls in the triangle from vertices 0..2 and (22, 2) in the one from vertices 3..5.
  EXPECT_EQ(Pixel(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(22, 2), 0xFFFFFFFFu);
  // Beyond 1001 vertices nothing more is stored.
  Call("draw_primitive_begin", {1});
  for (int i = 0; i < 1001; ++i) Call("draw_vertex", {-10, -10});
  Call("draw_vertex_color", {50, 50, kRed, 1});
  Call("draw_primitive_end", {});
  // The red vertex was the 1002nd, so no red point appears at (50, 50).
  EXPECT_EQ(Pixel(50, 50), 0xFF000000u);
  // Unknown kinds draw nothing.
  Call("draw_primitive_begin", {9});
  Call("draw_vertex", {52, 52});
  Call("draw_primitive_end", {});
  EXPECT_EQ(Pixel(52, 52), 0xFF000000u);
}

struct BlendModeCase {
  double mode;
  uint32_t background, expected;
};

TEST_F(DrawTest, BlendModes) {
  // A half-transparent (200, 100, 0) square drawn over each background.
  const BlendModeCase cases[] = {
      {0, 0xFF204080, 0xFF745240},  // normal: s·a + d·(1 - a)
      {1, 0xFF204080, 0xFF847280},  // add: s·a + d
      {2, 0xFF204080, 0xFF6B5980},  // max: s·a + d·(1 - s)
      {3, 0xFF204080, 0xFF072780},  // subtract: d·(1 - s)
  };
  // Red 200 at alpha 0.5 over background red 0x20 gives 200 × 0.5 + 32 × 0.5 = 116 = 0x74 in the
  // normal case, and blue gives 0 + 128 × 0.5 = 64 = 0x40.
  for (const BlendModeCase& c : cases) {
    // Restoring the normal factors and the background first keeps one case's blend mode from
    // leaking into the next.
    Graphics::SetBlendFactors(5, 6);
    Graphics::Clear(true, false, c.background);
    Call("draw_set_blend_mode", {c.mode});
    Call("draw_set_alpha", {0.5});
    // 100 * 256 + 200 puts red 200 in the low byte and green 100 above it, the same colour at all
    // four corners.
    Call("draw_rectangle_color", {0, 0, 5, 5, 100 * 256 + 200, 100 * 256 + 200, 100 * 256 + 200,
                                  100 * 256 + 200, 0});
    uint32_t p = Pixel(2, 2);
    // Only blue, green and red are compared, each within ±1 for rounding; alpha is not checked.
    for (int shift = 0; shift <= 16; shift += 8)
      EXPECT_NEAR(static_cast<int>((p >> shift) & 255), static_cast<int>((c.expected >> shift) & 255), 1)
          << c.mode << " shift " << shift;
  }
}

TEST_F(DrawTest, SurfacesKeepAlphaAndOrientation) {
  // A zero side or a side of 70000 is refused with -1.
  EXPECT_EQ(Call("surface_create", {0, 10}), -1);
  EXPECT_EQ(Call("surface_create", {70000, 70000}), -1);
  double s = Call("surface_create", {20, 10});
  ASSERT_GE(s, 0);
  EXPECT_EQ(Call("surface_get_width", {s}), 20);
  EXPECT_EQ(Call("surface_get_height", {s}), 10);
  // An id past the created surface answers -1 for its size and 0 for targeting, and resetting
  // while no surface is the target returns 0.
  EXPECT_EQ(Call("surface_get_width", {s + 5}), -1);
  EXPECT_EQ(Call("surface_set_target", {s + 5}), 0);
  EXPECT_EQ(Call("surface_reset_target", {}), 0);
  ASSERT_EQ(Call("surface_set_target", {s}), 1);
  EXPECT_EQ(Call("surface_set_target", {s}), 1);  // already the target
  Call("draw_clear_alpha", {0, 0});
  // Normal blending of alpha 0.5 onto transparent black: alpha a·a + d·(1 - a).
  Call("draw_set_alpha", {0.5});
  Call("draw_set_color", {kRed});
  Call("draw_rectangle", {0, 0, 19, 0, 0});  // the top row
  Call("draw_set_alpha", {1});
  // Red is 255 × 0.5 = 127.5, stored as 128 and read in the builtin colour order, while alpha is
  // 0.5 × 0.5 = 0.25 of 255, which is 64.
  EXPECT_EQ(Call("surface_getpixel", {s, 5, 0}), 128);
  uint8_t px[4];
  // ReadPixels reads the current target, still the surface here, so the raw alpha byte is visible.
  ASSERT_TRUE(Graphics::ReadPixels(5, 0, 1, 1, px));
  EXPECT_EQ(px[3], 64);
  // Row 9 is the bottom row and stays clear, which shows that row 0 really is the top.
  EXPECT_EQ(Call("surface_getpixel", {s, 5, 9}), 0);
  EXPECT_EQ(Call("surface_getpixel", {s, 25, 0}), 0);  // outside
  ASSERT_EQ(Call("surface_reset_target", {}), 1);

  // Drawn on the back buffer, the top row stays on top.
  Call("draw_surface_ext", {s, 30, 30, 1, 1, 0, kWhite, 1});
  EXPECT_EQ(Pixel(35, 30), 0xFF200000u);  // red 128 at alpha 64 over black: 128 × 64 / 255
  EXPECT_EQ(Pixel(35, 31), 0xFF000000u);

  // Copy with a negative destination: shortened, source start moved.
  double t = Call("surface_create", {8, 8});
  // Destination x -2 with width 10 drops the first two source columns, so source columns 2..9 land
  // on columns 0..7 of t, all from the red top row.
  Call("surface_copy_part", {t, -2, 0, s, 0, 0, 10, 1});
  EXPECT_EQ(Call("surface_getpixel", {t, 0, 0}), 128);
  EXPECT_EQ(Call("surface_getpixel", {t, 7, 0}), 128);
  // A copy within one surface onto an overlapping rectangle.
  Call("surface_copy_part", {s, 0, 1, s, 0, 0, 20, 5});
  EXPECT_EQ(Call("surface_getpixel", {s, 5, 1}), 128);
  // Row 2 stays 0 because it receives the old row 1, which was empty; copying row by row from the
  // top would have carried the red down.
  EXPECT_EQ(Call("surface_getpixel", {s, 5, 2}), 0);
  Call("surface_free", {s});
  EXPECT_EQ(Call("surface_exists", {s}), 0);
  EXPECT_EQ(Call("surface_create", {4, 4}), s);  // the free entry is reused
}

TEST_F(DrawTest, ResetInvalidatesSurfacesButKeepsTextures) {
  double s = Call("surface_create", {16, 16});
  Call("surface_set_target", {s});
  CImage b;
  b.CreateFilled(2, 2, 0xFFFFFFFF);
  int texture = TextureCreateFromBitmap(b);
  // After the reset the surface is reported gone and the target falls back to -1, while the
  // texture still exists and can be drawn.
  ASSERT_TRUE(Graphics::ResetDevice(false));
  EXPECT_EQ(Call("surface_exists", {s}), 0);
  EXPECT_EQ(SurfaceTarget(), -1);
  EXPECT_TRUE(TextureExists(texture));
  // The 2×2 white texture placed at (3, 3) covers (4, 4).
  TextureDrawPlain(texture, 3, 3);
  EXPECT_EQ(Pixel(4, 4), 0xFFFFFFFFu);  // drawing goes to the back buffer again
  TextureFree(texture);
}

TEST_F(DrawTest, SavedSurfacesKeepAlphaInPng) {
  int s = SurfaceCreate(4, 2);
  SurfaceSetTarget(s);
  // 0x40FF0000 gives alpha 0x40 with full red, and the PNG round trip must keep that alpha.
  Graphics::Clear(true, false, 0x40FF0000);
  SurfaceResetTarget();
  auto dir = std::filesystem::temp_directory_path() / "ludora_surface_test";
  std::filesystem::create_directories(dir);
  std::string png = (dir / "s.PNG").string(), bmp = (dir / "s.bmp").string();
  ASSERT_TRUE(SurfaceSave(s, png, 1, 0, 10, 10));  // clipped to 3 × 2
  ASSERT_TRUE(SurfaceSave(s, bmp, 0, 0, 4, 2));
  EXPECT_FALSE(SurfaceSave(s, png, 4, 0, 1, 1));   // nothing left after clipping
  CImage back;
  ASSERT_TRUE(LoadBitmapFile(png, back));
  EXPECT_EQ(back.Width(), 3);
  // The clipped copy starts at source column 1, and every pixel there holds the cleared colour,
  // alpha included.
  EXPECT_EQ(back.Pixel(0, 0), 0x40FF0000u);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeFile(bmp, bytes));
  // A BMP file starts with the B of its signature.
  EXPECT_EQ(bytes[0], 'B');
  std::filesystem::remove_all(dir);
}

TEST_F(DrawTest, FreeingTheTargetReturnsToTheBackBuffer) {
  double s = Call("surface_create", {16, 16});
  Call("surface_set_target", {s});
  Call("surface_free", {s});
  // Freeing the surface that is the target drops the target to -1, so the point below lands on the
  // back buffer.
  EXPECT_EQ(SurfaceTarget(), -1);
  Call("draw_set_color", {kWhite});
  Call("draw_point", {7, 7});
  EXPECT_EQ(Pixel(7, 7), 0xFFFFFFFFu);
  // DrawGetPixel returns the colour without alpha, and outside the target it returns 0.
  EXPECT_EQ(DrawGetPixel(7, 7), 0xFFFFFF);
  EXPECT_EQ(DrawGetPixel(-1, 7), 0);
}

}  // namespace

namespace {

TEST_F(DrawTest, TexturedPrimitivesFollowTheRepeatSetting) {
  CImage b;
  // A 2×1 texture with a red texel at u 0 and a blue one at u 1.
  b.Create(2, 1);
  b.SetPixel(0, 0, 0xFFFF0000);
  b.SetPixel(1, 0, 0xFF0000FF);
  g_texturePowerOfTwo = true;
  int id = TextureCreateFromBitmap(b);
  ASSERT_GE(id, 0);
  // With interpolation off each pixel takes a single texel's colour.
  TextureSetInterpolation(false);
  // Draws one textured strip one pixel high at row y; u runs 0..4 across x -0.5..7.5, and the
  // checks fit u = (x + 0.5) / 2 at pixel x.
  auto strip = [&](double y) {
    Call("draw_primitive_begin_texture", {5, static_cast<double>(id)});
    Call("draw_vertex_texture", {-0.5, y - 0.5, 0, 0});
    Call("draw_vertex_texture", {7.5, y - 0.5, 4, 0});
    Call("draw_vertex_texture", {-0.5, y + 0.5, 0, 1});
    Call("draw_vertex_texture", {7.5, y + 0.5, 4, 1});
    Call("draw_primitive_end", {});
  };
  Call("draw_set_color", {16777215});
  TextureSetRepeat(true);
  strip(0);
  TextureSetRepeat(false);
  strip(1);
  // u 0..4 over 8 pixels: with wrap the two texels repeat, with clamp the last one stays.
  EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(2, 0), 0xFFFF0000u);
  // Pixel 5 has u = 2.75; wrapping leaves 0.75, which picks the blue texel.
  EXPECT_EQ(Pixel(5, 0), 0xFF0000FFu);
  // Clamped, u 3.25 and 3.75 at pixels 6 and 7 stay on the last, blue texel.
  EXPECT_EQ(Pixel(7, 1), 0xFF0000FFu);
  EXPECT_EQ(Pixel(6, 1), 0xFF0000FFu);
  TextureFree(id);
}

}  // namespace
