#include "Gfx_Fixture.h"

#include "image/Image_Bitmap.h"

namespace {

using Graphics::RVertex;

TEST_F(GfxTest, QuadWithHalfPixelCornersCoversExactlyItsPixels) {
  // Corners at x - 0.5 as the textured quads place them: pixels 10..13.
  Quad(9.5f, 9.5f, 13.5f, 13.5f, 0xFFFF0000);
  for (int y = 8; y <= 15; ++y)
    for (int x = 8; x <= 15; ++x) {
      bool inside = x >= 10 && x <= 13 && y >= 10 && y <= 13;
      EXPECT_EQ(Pixel(x, y), inside ? 0xFFFF0000u : 0xFF000000u) << x << "," << y;
    }
}

TEST_F(GfxTest, IntegerCornersCoverPixelsWhoseCentresAreInside) {
  // Pixel centres lie on integers: the quad 10..20 covers the centres 10..19
  // (top-left rule), so the rectangle rule's +0.01 is what adds pixel 20.
  Quad(10, 10, 20, 20, 0xFF00FF00);
  EXPECT_EQ(Pixel(10, 10), 0xFF00FF00u);
  EXPECT_EQ(Pixel(19, 19), 0xFF00FF00u);
  EXPECT_EQ(Pixel(20, 15), 0xFF000000u);
  EXPECT_EQ(Pixel(9, 15), 0xFF000000u);
  Quad(10, 30, 20.01f, 40.01f, 0xFF00FF00);
  EXPECT_EQ(Pixel(20, 40), 0xFF00FF00u);
  EXPECT_EQ(Pixel(21, 40), 0xFF000000u);
}

TEST_F(GfxTest, RoomYGrowsDownwardsAndPointsHitTheirPixel) {
  RVertex p[2] = {{5, 2, 0, 0xFFFFFFFF, 0, 0}, {100, 120, 0, 0xFF0000FF, 0, 0}};
  Graphics::DrawPrimitive(Graphics::kPointList, 2, p);
  EXPECT_EQ(Pixel(5, 2), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(100, 120), 0xFF0000FFu);
  EXPECT_EQ(Pixel(5, 125), 0xFF000000u);
}

TEST_F(GfxTest, ClearTouchesOnlyTheViewport) {
  Graphics::SetViewport(10, 20, 5, 5);
  Graphics::Clear(true, false, 0xFF123456);
  Graphics::SetViewport(0, 0, 128, 128);
  EXPECT_EQ(Pixel(10, 20), 0xFF123456u);
  EXPECT_EQ(Pixel(14, 24), 0xFF123456u);
  EXPECT_EQ(Pixel(15, 24), 0xFF000000u);
  EXPECT_EQ(Pixel(10, 19), 0xFF000000u);
}

struct BlendCase {
  int src, dst;
  uint32_t background, color, expected;
};

TEST_F(GfxTest, BlendFactorsOnTheBackBuffer) {
  // The back buffer has no alpha: destination alpha reads as one.
  const BlendCase cases[] = {
      {5, 6, 0xFF0000FF, 0x80FF0000, 0xFF80007F},  // normal: half red over blue
      {5, 2, 0xFF404040, 0x80804000, 0xFF806040},  // add
      {1, 4, 0xFFFFFFFF, 0xFF402000, 0xFFBFDFFF},  // subtract: d × (1 - s)
      {7, 1, 0xFF000000, 0x10FFFFFF, 0xFFFFFFFF},  // dest alpha is one
      {8, 2, 0xFF202020, 0x10FFFFFF, 0xFF202020},  // inverse dest alpha is zero
      {12, 1, 0xFF0000FF, 0x80FF0000, 0xFF80007F}, // both source alpha ignores the destination factor
      {5, 11, 0xFF808080, 0x80FF0000, 0xFF800000}, // saturate as destination: min(a, 1 - 1) = 0
      {3, 9, 0xFF808080, 0xFF808080, 0xFF808080},  // s·s + d·d
  };
  for (const BlendCase& c : cases) {
    Graphics::SetBlendFactors(5, 6);
    Graphics::Clear(true, false, c.background);
    ASSERT_TRUE(Graphics::SetBlendFactors(c.src, c.dst));
    Quad(0, 0, 8, 8, c.color);
    EXPECT_EQ(Pixel(3, 3), c.expected) << c.src << "/" << c.dst;
  }
}

TEST_F(GfxTest, InvalidBlendFactorsChangeNothing) {
  ASSERT_TRUE(Graphics::SetBlendFactors(2, 2));
  EXPECT_FALSE(Graphics::SetBlendFactors(0, 6));
  EXPECT_FALSE(Graphics::SetBlendFactors(5, 14));
  EXPECT_EQ(Graphics::SourceBlend(), 2);
  EXPECT_EQ(Graphics::DestinationBlend(), 2);
}

TEST_F(GfxTest, RenderTargetTextureKeepsAlphaAndRowOrder) {
  uint32_t target = Graphics::CreateTextureObject(16, 16, true);
  ASSERT_NE(target, 0u);
  ASSERT_TRUE(Graphics::SetRenderTarget(target));
  Graphics::SetViewport(0, 0, 16, 16);
  Graphics::SetProjection2D(0, 0, 16, 16, 0, false);
  Graphics::Clear(true, false, 0x00000000);
  // Normal blending onto transparent black: alpha becomes a × a.
  Quad(-0.5f, -0.5f, 15.5f, 0.5f, 0x80FF0000);  // the top row only
  EXPECT_EQ(Pixel(4, 0), 0x40800000u);
  EXPECT_EQ(Pixel(4, 15), 0x00000000u);

  // Drawn back as a texture, its top row comes out on top.
  Graphics::SetRenderTarget(0);
  Graphics::SetViewport(0, 0, 128, 128);
  Graphics::SetProjection2D(0, 0, 128, 128, 0, false);
  Graphics::SetBlendFactors(2, 1);  // copy
  Graphics::SetTexture(target);
  Graphics::SetTextureFilter(false);
  RVertex v[4] = {{39.5f, 39.5f, 0, 0xFFFFFFFF, 0, 0}, {55.5f, 39.5f, 0, 0xFFFFFFFF, 1, 0},
                  {55.5f, 55.5f, 0, 0xFFFFFFFF, 1, 1}, {39.5f, 55.5f, 0, 0xFFFFFFFF, 0, 1}};
  Graphics::DrawPrimitive(Graphics::kTriangleFan, 2, v);
  Graphics::SetTexture(0);
  EXPECT_EQ(Pixel(44, 40), 0xFF800000u);
  EXPECT_EQ(Pixel(44, 41), 0xFF000000u);
  Graphics::FreeTextureObject(target);
}

TEST_F(GfxTest, ConsecutiveQuadsWithEqualStateShareOneDrawCall) {
  Graphics::Flush();
  int64_t before = Graphics::DrawCallCount();
  for (int i = 0; i < 50; ++i) Quad(i, 0, i + 1, 1, 0xFFFFFFFF);
  RVertex strip[4] = {{0, 5, 0, 0xFFFFFFFF, 0, 0}, {4, 5, 0, 0xFFFFFFFF, 0, 0},
                      {0, 9, 0, 0xFFFFFFFF, 0, 0}, {4, 9, 0, 0xFFFFFFFF, 0, 0}};
  Graphics::DrawPrimitive(Graphics::kTriangleStrip, 2, strip);
  Graphics::Flush();
  EXPECT_EQ(Graphics::DrawCallCount() - before, 1);

  // A state change, a different topology or a read-back splits the batch.
  before = Graphics::DrawCallCount();
  Quad(0, 0, 1, 1, 0xFFFFFFFF);
  Graphics::SetBlendFactors(2, 2);
  Quad(0, 0, 1, 1, 0xFFFFFFFF);
  Graphics::DrawPrimitive(Graphics::kPointList, 1, strip);
  Pixel(0, 0);
  Quad(0, 0, 1, 1, 0xFFFFFFFF);
  Graphics::Flush();
  EXPECT_EQ(Graphics::DrawCallCount() - before, 4);
}

TEST_F(GfxTest, StripWindingSurvivesCulling) {
  // A strip's odd triangles are turned back so that culling treats the
  // whole strip alike: culling counter-clockwise removes all or nothing.
  RVertex strip[4] = {{20, 20, 0, 0xFFFFFFFF, 0, 0}, {30, 20, 0, 0xFFFFFFFF, 0, 0},
                      {20, 30, 0, 0xFFFFFFFF, 0, 0}, {30, 30, 0, 0xFFFFFFFF, 0, 0}};
  Graphics::SetCullMode(Graphics::kCullCounterClockwise);
  Graphics::DrawPrimitive(Graphics::kTriangleStrip, 2, strip);
  uint32_t a = Pixel(22, 22), b = Pixel(28, 28);
  Graphics::SetCullMode(Graphics::kCullClockwise);
  Graphics::Clear(true, false, 0xFF000000);
  Graphics::DrawPrimitive(Graphics::kTriangleStrip, 2, strip);
  uint32_t c = Pixel(22, 22), d = Pixel(28, 28);
  Graphics::SetCullMode(Graphics::kCullNone);
  EXPECT_EQ(a, b);
  EXPECT_EQ(c, d);
  EXPECT_NE(a, c);
  // Clockwise on a y-down screen (this strip) is kept when culling counter-clockwise.
  EXPECT_EQ(a, 0xFFFFFFFFu);
}

TEST_F(GfxTest, DepthTestPassesEqualDepth) {
  ASSERT_TRUE(Graphics::ResetDevice(true));
  Graphics::SetViewport(0, 0, 128, 128);
  Graphics::SetDepthTest(true, true);
  Graphics::Clear(true, true, 0xFF000000, 1.0f);
  auto quadAt = [](float z, uint32_t color) {
    RVertex v[4] = {{10, 10, z, color, 0, 0}, {20, 10, z, color, 0, 0},
                    {20, 20, z, color, 0, 0}, {10, 20, z, color, 0, 0}};
    Graphics::DrawPrimitive(Graphics::kTriangleFan, 2, v);
  };
  quadAt(0, 0xFFFF0000);
  quadAt(0, 0xFF00FF00);  // equal depth: the later one wins
  EXPECT_EQ(Pixel(15, 15), 0xFF00FF00u);
  quadAt(100, 0xFF0000FF);  // farther: hidden
  EXPECT_EQ(Pixel(15, 15), 0xFF00FF00u);
  quadAt(-100, 0xFFFFFFFF);  // nearer
  EXPECT_EQ(Pixel(15, 15), 0xFFFFFFFFu);
  Graphics::SetDepthTest(false, true);
  ASSERT_TRUE(Graphics::ResetDevice(false));
  EXPECT_FALSE(Graphics::HasDepthBuffer());
}

TEST_F(GfxTest, AlphaTestColourMaskFogAndFlatShading) {
  Graphics::SetBlendFactors(2, 1);  // plain copy, so only the test decides
  Graphics::SetAlphaTest(true, Graphics::kCmpGreater, 0);
  Quad(0, 0, 4, 4, 0x00FFFFFF);
  EXPECT_EQ(Pixel(1, 1), 0xFF000000u);  // alpha 0 is discarded
  Graphics::SetAlphaTest(false, Graphics::kCmpGreater, 0);
  Quad(0, 0, 4, 4, 0x00FFFFFF);
  EXPECT_EQ(Pixel(1, 1), 0xFFFFFFFFu);

  Graphics::Clear(true, false, 0xFF000000);
  Graphics::SetColorWriteMask(1);  // red only
  Quad(0, 0, 4, 4, 0xFFFFFFFF);
  Graphics::SetColorWriteMask(15);
  EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);

  // 2D vertices sit 16000 in front of the eye: fog from 15000 to 17000 is half.
  Graphics::SetFog(true, 0x000000, 15000, 17000);
  Quad(10, 0, 14, 4, 0xFFFFFFFF);
  Graphics::SetFog(false, 0, 0, 1);
  EXPECT_NEAR(static_cast<int>(Pixel(11, 1) & 255), 128, 1);

  // Flat shading: a fan's triangle i takes the colour of vertex i + 1.
  Graphics::SetFlatShading(true);
  RVertex fan[4] = {{40, 40, 0, 0xFFFF0000, 0, 0}, {60, 40, 0, 0xFF00FF00, 0, 0},
                    {60, 60, 0, 0xFF0000FF, 0, 0}, {40, 60, 0, 0xFFFFFFFF, 0, 0}};
  Graphics::DrawPrimitive(Graphics::kTriangleFan, 2, fan);
  RVertex strip[4] = {{70, 40, 0, 0xFFFF0000, 0, 0}, {90, 40, 0, 0xFF00FF00, 0, 0},
                      {70, 60, 0, 0xFF0000FF, 0, 0}, {90, 60, 0, 0xFFFFFFFF, 0, 0}};
  Graphics::DrawPrimitive(Graphics::kTriangleStrip, 2, strip);
  Graphics::SetFlatShading(false);
  EXPECT_EQ(Pixel(58, 42), 0xFF00FF00u);
  EXPECT_EQ(Pixel(42, 58), 0xFF0000FFu);
  EXPECT_EQ(Pixel(72, 42), 0xFFFF0000u);  // strip triangle 0: vertex 0
  EXPECT_EQ(Pixel(88, 58), 0xFF00FF00u);  // strip triangle 1: vertex 1
}

// A quad facing the 2D camera (normal towards it) around (cx, cy).
void FacingQuad(float cx, float cy, float half, uint32_t color, float nz = -1) {
  RVertex v[4] = {{cx - half, cy - half, 0, color, 0, 0, 0, 0, nz},
                  {cx + half, cy - half, 0, color, 0, 0, 0, 0, nz},
                  {cx + half, cy + half, 0, color, 0, 0, 0, 0, nz},
                  {cx - half, cy + half, 0, color, 0, 0, 0, 0, nz}};
  Graphics::DrawPrimitive(Graphics::kTriangleFan, 2, v);
}

TEST_F(GfxTest, LightingPerVertex) {
  Graphics::RLight sun;
  sun.type = Graphics::RLight::kDirectional;
  sun.r = 1, sun.g = 0.5f, sun.b = 0;
  sun.direction = {0, 0, 1};  // away from the camera, onto the scene
  Graphics::SetLight(-7, sun);  // any index
  Graphics::EnableLight(-7, true);
  Graphics::SetLighting(true);
  FacingQuad(10, 10, 4, 0xFFFFFFFF);
  Quad(20, 0, 30, 10, 0xFFFFFFFF);          // 2D drawing has no normal: black
  FacingQuad(40, 10, 4, 0xFFFFFFFF, 1);     // facing away: black
  EXPECT_EQ(Pixel(10, 10), 0xFFFF8000u);
  EXPECT_EQ(Pixel(25, 5), 0xFF000000u);
  EXPECT_EQ(Pixel(40, 10), 0xFF000000u);
  // Normals follow the world transform and are not normalised again: a
  // scale of 2 halves the light.
  Graphics::SetTransform(Graphics::kWorld, MatrixScaling(2, 2, 2));
  FacingQuad(10, 30, 4, 0xFFFFFFFF);
  Graphics::SetTransform(Graphics::kWorld, MatrixScaling(1, 1, -1));
  FacingQuad(40, 40, 4, 0xFFFFFFFF);  // mirrored in z: now facing away
  Graphics::SetTransform(Graphics::kWorld, MatrixIdentity());
  EXPECT_EQ(Pixel(20, 60), 0xFF804000u);
  EXPECT_EQ(Pixel(40, 40), 0xFF000000u);
  Graphics::EnableLight(-7, false);

  // A point light 10 in front of a small quad: N·L and 1 / (1 + 4d / range)
  // at the corners, about 0.68.
  Graphics::RLight bulb;
  bulb.type = Graphics::RLight::kPoint;
  bulb.position = {70, 10, -10};
  bulb.range = 100;
  bulb.attenuation0 = 1;
  bulb.attenuation1 = 4.0f / 100;
  Graphics::SetLight(3, bulb);
  Graphics::EnableLight(3, true);
  FacingQuad(70, 10, 2, 0xFFFFFFFF);
  EXPECT_NEAR(static_cast<int>(Pixel(70, 10) & 255), 173, 3);
  bulb.range = 5;  // the quad lies beyond the range: unlit
  Graphics::SetLight(3, bulb);
  FacingQuad(90, 10, 2, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(90, 10), 0xFF000000u);
  Graphics::EnableLight(3, false);

  // An index never set shines white along +z.
  Graphics::EnableLight(1000000, true);
  FacingQuad(110, 10, 4, 0xFF808080);
  EXPECT_EQ(Pixel(110, 10), 0xFF808080u);
  Graphics::EnableLight(1000000, false);
  Graphics::SetLighting(false);
  FacingQuad(110, 30, 4, 0xFF808080, 1);
  EXPECT_EQ(Pixel(110, 30), 0xFF808080u);  // unlit again
}

TEST_F(GfxTest, PresentLeavesTheBackBufferAlone) {
  Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0xFF445566);
  Graphics::Present(10, 10, 256, 256, 0x808080);
  Graphics::Present(0, 0, 0, 0, 0);  // an empty destination only fills the window
  EXPECT_EQ(Pixel(0, 0), 0xFF445566u);
  Quad(0.5f, -0.5f, 1.5f, 0.5f, 0xFF445566);  // drawing goes on into the back buffer
  EXPECT_EQ(Pixel(1, 0), 0xFF445566u);
}

TEST_F(GfxTest, GrabReadsTheUsedAreaOfTheBackBuffer) {
  Quad(-0.5f, -0.5f, 2.5f, 0.5f, 0xFF112233);
  CImage grab;
  ASSERT_TRUE(Graphics::GrabBackBuffer(-5, 0, 7, 2, grab));  // clipped to x 0..1
  EXPECT_EQ(grab.Width(), 2);
  EXPECT_EQ(grab.Height(), 2);
  EXPECT_EQ(grab.Pixel(1, 0), 0xFF112233u);
  EXPECT_EQ(grab.Pixel(1, 1), 0xFF000000u);
  EXPECT_FALSE(Graphics::GrabBackBuffer(128, 0, 5, 5, grab));  // beyond the used width
  EXPECT_TRUE(grab.Empty());
}

}  // namespace
