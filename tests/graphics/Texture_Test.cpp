#include "Gfx_Fixture.h"

#include "code/Code_Function.h"
#include "image/Image_Bitmap.h"
#include "graphics/render/Function_Graphics_Texture.h"
#include "graphics/render/Graphics_Texture.h"

namespace {

// An image whose column x has red = 10 × (x + 1) and row y green = 10 × (y + 1).
CImage Ramp(int w, int h) {
  CImage b;
  b.Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, 0xFF000000u | (10u * (x + 1) << 16) | (10u * (y + 1) << 8));
  return b;
}

class TextureTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    TextureSetInterpolation(false);
    TextureSetBlending(true);
  }
  void TearDown() override {
    for (int id : ids) TextureFree(id);
    Graphics::SetBlendFactors(5, 6);
  }
  int Make(const CImage& b) {
    int id = TextureCreateFromBitmap(b);
    ids.push_back(id);
    return id;
  }
  std::vector<int> ids;
};

TEST_F(TextureTest, SizeRuleAndEdgeDuplication) {
  int id = Make(Ramp(10, 10));
  ASSERT_GE(id, 0);
  const RTexture* t = TextureGet(id);
  EXPECT_EQ(t->textureWidth, 16);
  EXPECT_EQ(t->textureHeight, 16);
  EXPECT_DOUBLE_EQ(TextureWidthRatio(id), 0.625);
  int full = Make(Ramp(64, 64));
  EXPECT_DOUBLE_EQ(TextureWidthRatio(full), 1.0);
  EXPECT_DOUBLE_EQ(TextureHeightRatio(-1), 1.0);
  EXPECT_FALSE(TextureExists(-1));
  EXPECT_EQ(TextureCreate(0, 5, false), -1);

  // Draw the whole 16 × 16 texture at 1:1 to see what lies beyond the image.
  Graphics::SetBlendFactors(2, 1);
  TextureDrawPart(id, 0xFFFFFF, 0, 0, 16, 16, 20, 20, 1, 1, 0, 1);
  EXPECT_EQ(Pixel(29, 20), 0xFF640A00u);  // last image column
  EXPECT_EQ(Pixel(30, 20), 0xFF640A00u);  // the eleventh repeats it
  EXPECT_EQ(Pixel(20, 30), 0xFF0A6400u);  // and the eleventh row the last row
  EXPECT_EQ(Pixel(31, 20) & 0xFFFFFF, 0u);  // nothing uploaded there
}

TEST_F(TextureTest, ExactSizesAndOversizedImages) {
  g_texturePowerOfTwo = false;
  int exact = Make(Ramp(10, 10));
  g_texturePowerOfTwo = true;
  EXPECT_EQ(TextureGet(exact)->textureWidth, 10);
  EXPECT_DOUBLE_EQ(TextureWidthRatio(exact), 1.0);
  // Wider than the largest texture: the texture is the largest, the image is cut.
  CImage wide;
  wide.CreateFilled(Graphics::MaxTextureSize() + 100, 1, 0xFFFFFFFF);
  int cut = Make(wide);
  ASSERT_GE(cut, 0);
  EXPECT_EQ(TextureGet(cut)->textureWidth, Graphics::MaxTextureSize());
  EXPECT_EQ(TextureGet(cut)->width, Graphics::MaxTextureSize() + 100);
  EXPECT_GT(TextureWidthRatio(cut), 1.0);
}

TEST_F(TextureTest, BlendingOffIgnoresVertexColour) {
  int id = Make(Ramp(2, 2));
  TextureSetBlending(false);
  TextureDrawTransformed(id, 0x0000FF, 0, 0, 5, 5, 1, 1, 0, 1);
  TextureSetBlending(true);
  EXPECT_EQ(Pixel(5, 5), 0xFF0A0A00u);
}

TEST_F(TextureTest, FreedSlotsAreReused) {
  int a = Make(Ramp(2, 2)), b = Make(Ramp(2, 2));
  TextureFree(a);
  EXPECT_FALSE(TextureExists(a));
  int c = Make(Ramp(2, 2));
  EXPECT_EQ(c, a);
  EXPECT_TRUE(TextureExists(b));
}

TEST_F(TextureTest, PlainQuadCoversExactlyItsPixels) {
  int id = Make(Ramp(4, 4));
  TextureDrawPlain(id, 10, 10);
  EXPECT_EQ(Pixel(10, 10), 0xFF0A0A00u);
  EXPECT_EQ(Pixel(13, 13), 0xFF282800u);
  EXPECT_EQ(Pixel(14, 13), 0xFF000000u);
  EXPECT_EQ(Pixel(13, 9), 0xFF000000u);
}

TEST_F(TextureTest, TransformedQuadMirrorsAndTurns) {
  int id = Make(Ramp(4, 1));
  // x scale -1, origin 0: the image lies to the left of x, mirrored.
  TextureDrawTransformed(id, 0xFFFFFF, 0, 0, 40, 10, -1, 1, 0, 1);
  EXPECT_EQ(Pixel(39, 10) >> 16 & 255, 10u);
  EXPECT_EQ(Pixel(36, 10) >> 16 & 255, 40u);
  EXPECT_EQ(Pixel(40, 10), 0xFF000000u);
  // A positive angle turns counter-clockwise: at 90 degrees the row points up.
  TextureDrawTransformed(id, 0xFFFFFF, 0, 0, 60, 60, 1, 1, 3.14159265358979 / 2, 1);
  EXPECT_EQ(Pixel(60, 60) >> 16 & 255, 10u);
  EXPECT_EQ(Pixel(60, 57) >> 16 & 255, 40u);
  EXPECT_EQ(Pixel(61, 60), 0xFF000000u);
  // Colour and alpha modulate the texture.
  TextureDrawTransformed(id, 0x0000FF, 0, 0, 80, 80, 1, 1, 0, 1);  // game red
  EXPECT_EQ(Pixel(80, 80), 0xFF0A0000u);
}

TEST_F(TextureTest, TiledStartUsesTheTruncatingRemainder) {
  int id = Make(Ramp(4, 1));
  // x = -6: -6 mod 4 is -2, so columns start at -2 and pixel 0 shows image column 2.
  TextureDrawTiled(id, true, false, 0, 0, -6, 5, 1, 1, 0, 0, 20, 20, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(0, 5) >> 16 & 255, 30u);
  EXPECT_EQ(Pixel(2, 5) >> 16 & 255, 10u);
  EXPECT_EQ(Pixel(19, 5) >> 16 & 255, 10u * (((19 + 2) % 4) + 1));
  EXPECT_EQ(Pixel(20, 5) >> 16 & 255, 30u);  // the last column may run past the area
  EXPECT_EQ(Pixel(0, 6), 0xFF000000u);       // one row only
  // x = 6: remainder 2 is at least 1, so one tile is subtracted: the same start.
  Graphics::Clear(true, false, 0xFF000000);
  TextureDrawTiled(id, true, false, 0, 0, 6, 5, 1, 1, 0, 0, 20, 20, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(0, 5) >> 16 & 255, 30u);
}

TEST_F(TextureTest, AlphaTextureIsWhiteWithTheGivenAlpha) {
  const uint8_t alpha[4] = {0, 255, 128, 64};
  int id = TextureCreateAlpha(2, 2, alpha);
  ids.push_back(id);
  TextureDrawPlain(id, 0, 0);
  EXPECT_EQ(Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(Pixel(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(0, 1), 0xFF808080u);
}

double Call(const char* name, std::initializer_list<double> args) {
  RValue a[16];
  int n = 0;
  for (double v : args) a[n++] = RValue(v);
  RValue r;
  int index = FindBuiltin(name);
  EXPECT_GE(index, 0) << name;
  CallBuiltin(index, nullptr, nullptr, n, a, r);
  return r.real;
}

TEST_F(TextureTest, BuiltinFunctions) {
  RegisterGraphicsTextureFunctions();
  int id = Make(Ramp(10, 10));
  EXPECT_EQ(Call("texture_exists", {static_cast<double>(id)}), 1);
  EXPECT_EQ(Call("texture_exists", {-1}), 0);
  EXPECT_EQ(Call("texture_get_width", {static_cast<double>(id)}), 0.625);
  EXPECT_EQ(Call("texture_get_height", {-1}), 1);
  EXPECT_EQ(Call("make_color_rgb", {300, 0, 0}), 300);
  EXPECT_EQ(Call("make_color", {1, 2, 3}), 1 + 512 + 3 * 65536);
  EXPECT_EQ(Call("color_get_red", {300}), 44);
  EXPECT_EQ(Call("color_get_green", {0x123456}), 0x34);
  EXPECT_EQ(Call("color_get_blue", {0x123456}), 0x12);
  EXPECT_EQ(Call("merge_color", {255, 0xFF0000, 0.5}), 0x800080);
  EXPECT_EQ(Call("make_color_hsv", {0, 255, 255}), 255);
  EXPECT_EQ(Call("color_get_hue", {0x00FF00}), 85);
  EXPECT_EQ(Call("color_get_saturation", {0x808080}), 0);
  EXPECT_EQ(Call("color_get_value", {0x808080}), 128);
  Call("texture_set_repeat", {1});
  EXPECT_TRUE(TextureRepeat());
  Call("texture_set_repeat", {0.4});
  EXPECT_FALSE(TextureRepeat());
  Call("texture_set_interpolation", {1});
  EXPECT_TRUE(Graphics::TextureFilter());
}

}  // namespace
