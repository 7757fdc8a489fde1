// The game window: region placement and its bands, the mouse mapped back
// through the region and the views, display modes, full screen, and the
// screen saved from the back buffer.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "Gfx_Fixture.h"
#include "image/Image_Bitmap.h"
#include "image/Image_Load.h"
#include "graphics/window/Graphics_Display.h"
#include "graphics/window/Graphics_Window.h"
#include "graphics/render/Graphics_Texture.h"
#include "graphics/sprite/Sprite_Main.h"
#include "gamefile/Option_Main.h"
#include "support/BuiltinCall.h"

namespace {

// Each test may rewrite the global window state at will. SetUp copies WindowState into saved_ and
// TearDown copies it back, and both clear the mouse views, so view entries set by one test never
// map the mouse in the next.
class WindowTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    // Cleared so that LastErrorMessage, as read by the screen-save test, reports only an error
    // raised in this test.
    ClearLastError();
    saved_ = WindowState;
    ClearMouseViews();
  }
  void TearDown() override {
    WindowState = saved_;
    ClearMouseViews();
  }
  // A whole copy of the global state taken before the test. It undoes any change to the region
  // size, region scale, saved size, colour or full-screen flag.
  RWindowState saved_;
};

TEST_F(WindowTest, RegionPlacementByScale) {
  // Worked case for scale -1 with a 320 × 240 region in a 1000 × 500 client: the factor is
  // min(1000/320, 500/240) = 2.0833, so the region is expected 667 wide and 500 high, with 166
  // left over as a band on the left. Scale 2 gives 640 × 480, centred at ((1000 − 640)/2, (500 −
  // 480)/2) = (180, 10).
  struct Case {
    double scale;
    int cw, ch;
    RRect want;
  } cases[] = {
      {-1, 1000, 500, {166, 0, 667, 500}},  // keeps the aspect: bands left and right
      {0, 1000, 500, {0, 0, 1000, 500}},    // stretched over the whole client
      {2, 1000, 500, {180, 10, 640, 480}},  // a fixed factor, centred
      {1, 320, 240, {0, 0, 320, 240}},
  };
  // All cases share one region size, and only the scale and the client size change per case.
  WindowState.regionWidth = 320;
  WindowState.regionHeight = 240;
  for (const Case& c : cases) {
    WindowState.regionScale = c.scale;
    // RegionDestination gives the client rectangle that the region is drawn into. Any client area
    // outside it is band.
    RRect r = RegionDestination(c.cw, c.ch);
    EXPECT_EQ(r.x, c.want.x) << c.scale;
    EXPECT_EQ(r.y, c.want.y) << c.scale;
    EXPECT_EQ(r.width, c.want.width) << c.scale;
    EXPECT_EQ(r.height, c.want.height) << c.scale;
  }
}

TEST_F(WindowTest, MouseMapsIntoTheRegionAndBack) {
  WindowState.regionWidth = 320;
  WindowState.regionHeight = 240;
  // Round trips are allowed one pixel of error, because each direction rounds to whole pixels. The
  // list covers aspect-kept, fixed-factor and stretched placements.
  for (double scale : {-1.0, 2.0, 0.0}) {
    WindowState.regionScale = scale;
    int rx, ry, wx, wy;
    RegionToWindow(1000, 500, 100, 50, wx, wy);
    WindowToRegion(1000, 500, wx, wy, rx, ry);
    EXPECT_NEAR(rx, 100, 1) << scale;
    EXPECT_NEAR(ry, 50, 1) << scale;
  }
  // The left band lies outside the region: negative region x.
  WindowState.regionScale = -1;
  int rx, ry;
  // Window pixel 0 lies inside the 166-pixel left band, so mapping it back through the 2.0833
  // factor lands before region x 0.
  WindowToRegion(1000, 500, 0, 0, rx, ry);
  EXPECT_EQ(rx, -80);  // round(-166 / 2.0833)
  EXPECT_EQ(ry, 0);
}

// Both views use the same port, so a point inside it matches both. The higher index, 1, wins, and
// 30 maps to its viewX 1000 + 30 = 1030.
TEST_F(WindowTest, OverlappingViewsFollowTheHigherIndex) {
  int x, y;
  RegionToRoomViews(30, 40, x, y);  // no views: the region point
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  RMouseView v0;
  v0.active = true;
  v0.viewX = 0, v0.viewY = 0, v0.viewWidth = 100, v0.viewHeight = 100;
  v0.portX = 0, v0.portY = 0, v0.portWidth = 100, v0.portHeight = 100;
  RMouseView v1 = v0;
  v1.viewX = 1000;  // same port, another part of the room
  SetMouseView(0, v0);
  SetMouseView(1, v1);
  RegionToRoomViews(30, 40, x, y);
  EXPECT_EQ(x, 1030);
  EXPECT_EQ(y, 40);
  // Outside every view rectangle: the lowest active entry maps it.
  RegionToRoomViews(150, 40, x, y);
  // The point is outside both ports. v0 has viewX 0 and a 1:1 scale, so 150 stays 150, while v1
  // would have given 1150.
  EXPECT_EQ(x, 150);
}

// The 160 × 120 view is shown in a 320 × 240 port, so one room pixel covers two region pixels, and
// the view is turned 90 degrees.
TEST_F(WindowTest, RotatedViewRoundTrip) {
  RMouseView v;
  v.active = true;
  v.viewX = 200, v.viewY = 100, v.viewWidth = 160, v.viewHeight = 120;
  v.portX = 10, v.portY = 20, v.portWidth = 320, v.portHeight = 240;
  v.angle = 90;
  SetMouseView(3, v);
  for (auto [px, py] : {std::pair{250, 130}, {300, 200}, {210, 105}}) {
    int rx, ry, x, y;
    ASSERT_TRUE(RoomToRegion(3, px, py, rx, ry));
    ASSERT_TRUE(RegionToRoom(3, rx, ry, x, y));
    EXPECT_NEAR(x, px, 1);
    EXPECT_NEAR(y, py, 1);
  }
  // The view's centre stays put whatever the angle.
  int x, y;
  // The port centre is (10 + 160, 20 + 120). It maps to the view centre (200 + 160/2, 100 + 120/2)
  // = (280, 160), which rotation about that centre leaves in place.
  ASSERT_TRUE(RegionToRoom(3, 10 + 160, 20 + 120, x, y));
  EXPECT_EQ(x, 280);
  EXPECT_EQ(y, 160);
  // Entry 4 was never set and is still inactive after ClearMouseViews, so the mapping reports
  // failure.
  EXPECT_FALSE(RegionToRoom(4, 0, 0, x, y));  // inactive entry
}

TEST_F(WindowTest, RegionScaleAdaptsTheClientSize) {
  // A 320 × 240 region at a fixed factor 2 needs at least 640 × 480 of client area. The client is
  // grown to that size.
  CallFn("window_set_region_size", {320, 240, 1});
  CallFn("window_set_region_scale", {2, 1});
  EXPECT_EQ(CallFn("window_get_width").real, 640);
  EXPECT_EQ(CallFn("window_get_height").real, 480);
  // Smaller than the scaled region is raised to it.
  CallFn("window_set_size", {300, 200});
  EXPECT_EQ(CallFn("window_get_width").real, 640);
  EXPECT_EQ(CallFn("window_get_height").real, 480);
  // A huge factor gives no failure. The width is held to twice the largest of the display width,
  // the display height and 640, and never more than 16384.
  CallFn("window_set_region_scale", {1e9, 1});  // bounded, no failure
  EXPECT_EQ(CallFn("window_get_width").real,
            std::min(16384, 2 * std::max({DisplayWidth(), DisplayHeight(), 640})));
  CallFn("window_set_region_scale", {1, 1});  // a smaller minimum lets the size shrink
  EXPECT_EQ(CallFn("window_get_width").real, 320);
  // With scale -1 the region keeps its aspect inside any client, so a 300 × 200 request is taken
  // as given.
  CallFn("window_set_region_scale", {-1, 0.0});  // no minimum without a fixed factor
  CallFn("window_set_size", {300, 200});
  EXPECT_EQ(CallFn("window_get_width").real, 300);
  EXPECT_EQ(CallFn("window_get_region_scale").real, -1);
}

TEST_F(WindowTest, FullScreenRestoresTheWindowedGeometry) {
  CallFn("window_set_region_scale", {0.0, 0.0});
  CallFn("window_set_rectangle", {50, 60, 200, 150});
  // The window is already windowed, so asking for windowed again leaves the rectangle just set
  // untouched.
  CallFn("window_set_fullscreen", {0.0});  // unchanged: nothing happens
  EXPECT_EQ(CallFn("window_get_fullscreen").real, 0);
  CallFn("window_set_fullscreen", {1});
  EXPECT_EQ(CallFn("window_get_fullscreen").real, 1);
  EXPECT_EQ(CallFn("window_get_x").real, 0);
  // Leaving full screen brings back the rectangle set before entering it, not the full-screen one
  // whose x was 0.
  CallFn("window_set_fullscreen", {0.0});
  EXPECT_EQ(CallFn("window_get_x").real, 50);
  EXPECT_EQ(CallFn("window_get_y").real, 60);
  EXPECT_EQ(CallFn("window_get_width").real, 200);
  EXPECT_EQ(CallFn("window_get_height").real, 150);
}

TEST_F(WindowTest, DisplayModesAreEmulated) {
  int width = int(CallFn("display_get_width").real);
  // A -1 argument keeps the current value, so only the frequency changes and the width stays as it
  // was read.
  EXPECT_EQ(CallFn("display_set_all", {-1, -1, 75, -1}).real, 1);
  EXPECT_EQ(CallFn("display_get_frequency").real, 75);
  EXPECT_EQ(CallFn("display_get_width").real, width);
  EXPECT_EQ(CallFn("display_get_colordepth").real, 32);
  // A 12-bit colour depth is refused by the test call, even with a plain 640 × 480 mode.
  EXPECT_EQ(CallFn("display_test_all", {640, 480, 60, 12}).real, 0);
  // A mode change resets the device: surfaces are gone.
  int s = int(CallFn("surface_create", {8, 8}).real);
  ASSERT_GE(s, 0);
  // The size change resets the device, so the surface created above no longer exists afterwards.
  CallFn("display_set_size", {800, 600});
  EXPECT_EQ(CallFn("display_get_width").real, 800);
  EXPECT_EQ(CallFn("surface_exists", {double(s)}).real, 0);
  CallFn("display_reset");
  EXPECT_EQ(CallFn("display_get_width").real, width);
  GfxTest::SetUp();  // the reset cleared the back buffer and its state
}

TEST_F(WindowTest, ScreenSaveWritesTheUsedArea) {
  Quad(0, 0, 128, 128, 0xFF112233);
  // The half-alpha red is blended over the blue-grey. The saved pixel at (0, 0) is still read back
  // as fully opaque.
  Quad(0, 0, 2, 2, 0x80FF0000);  // half alpha over the blue-grey
  CallFn("screen_save", {""});
  EXPECT_EQ(LastErrorMessage(), "Trying to save screen to empty image file name.");

  // The extension is in upper case, and the header check below shows a PNG is written anyway.
  std::string path = testing::TempDir() + "/shot.PNG";
  // Removes any file left by an earlier run, so a stale file cannot pass the load check.
  std::remove(path.c_str());
  CallFn("screen_save", {path});
  CImage b;
  ASSERT_TRUE(LoadBitmapFile(path, b));
  EXPECT_EQ(b.Width(), 128);
  EXPECT_EQ(b.Height(), 128);
  EXPECT_EQ(b.Pixel(5, 5), 0xFF112233u);
  EXPECT_EQ(b.Pixel(0, 0) >> 24, 255u);
  std::ifstream f(path, std::ios::binary);
  std::string head(4, '\0');
  f.read(head.data(), 4);
  EXPECT_EQ(head, "\x89PNG");

  std::string part = testing::TempDir() + "/part.bmp";
  // The part starts at (120, 120) and asks for 50 × 50. The used area ends at 128, so only 8 × 8
  // is saved.
  CallFn("screen_save_part", {part, 120, 120, 50, 50});  // cut to the used area
  ASSERT_TRUE(LoadBitmapFile(part, b));
  EXPECT_EQ(b.Width(), 8);
  EXPECT_EQ(b.Height(), 8);
}

TEST_F(WindowTest, ScreenshotKeyTakesTheFirstFreeNumber) {
  std::string dir = testing::TempDir() + "/shots";
  mkdir(dir.c_str(), 0755);
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  // KeySaveScreenshot names its file relative to the working directory, so the test moves into its
  // own directory and returns afterwards.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  for (const char* n : {"screenshot100.png", "screenshot101.png", "screenshot102.png"})
    std::remove(n);
  // Numbers 100 and 101 are taken, so the first free number is 102.
  std::ofstream("screenshot100.png") << "x";
  std::ofstream("screenshot101.png") << "x";
  EXPECT_EQ(KeySaveScreenshot(), "screenshot102.png");
  CImage b;
  EXPECT_TRUE(LoadBitmapFile("screenshot102.png", b));
  EXPECT_EQ(chdir(old), 0);

  // Toggling twice must land on the starting flag, whichever it was.
  bool was = WindowState.fullScreen;
  KeyToggleFullScreen();
  EXPECT_NE(WindowState.fullScreen, was);
  KeyToggleFullScreen();
  EXPECT_EQ(WindowState.fullScreen, was);
}

TEST_F(WindowTest, MouseThroughARotatedViewReadsBackTheSamePoint) {
  WindowState.regionWidth = 320;
  WindowState.regionHeight = 240;
  // A 320 × 240 region stretched over a 640 × 480 client gives two client pixels per region pixel
  // on each axis.
  WindowState.regionScale = 0;  // stretched over the whole client
  WindowState.savedWidth = 640;
  WindowState.savedHeight = 480;
  WindowApplyGeometry();
  RMouseView v;
  v.active = true;
  v.viewX = 100, v.viewY = 50, v.viewWidth = 160, v.viewHeight = 120;
  v.portX = 0, v.portY = 0, v.portWidth = 320, v.portHeight = 240;
  v.angle = 90;
  SetMouseView(2, v);
  // Setting through rotated view 2 and reading back through the same view, or through all views,
  // returns the room point within a pixel.
  CallFn("window_view_mouse_set", {2, 150, 90});
  EXPECT_NEAR(CallFn("window_view_mouse_get_x", {2}).real, 150, 1);
  EXPECT_NEAR(CallFn("window_view_mouse_get_y", {2}).real, 90, 1);
  EXPECT_NEAR(CallFn("window_views_mouse_get_x").real, 150, 1);
  CallFn("window_views_mouse_set", {120, 70});
  EXPECT_NEAR(CallFn("window_views_mouse_get_x").real, 120, 1);
  EXPECT_NEAR(CallFn("window_views_mouse_get_y").real, 70, 1);
  CallFn("window_mouse_set", {64, 32});
  EXPECT_EQ(CallFn("window_mouse_get_x").real, 64);
  EXPECT_EQ(CallFn("window_mouse_get_y").real, 32);
  int x, y;
  MouseRegionPosition(x, y);  // half the client size per region pixel
  EXPECT_EQ(x, 32);
  EXPECT_EQ(y, 16);
}

TEST_F(WindowTest, PreparingGraphicsAppliesTheSettings) {
  GameSettings keep = Settings;
  // A scaling of 200 is expected to become a region scale of 2.
  Settings.Scaling = 200;
  Settings.OutsideColor = 0x123456;
  Settings.Interpolate = true;
  Settings.AllowResize = true;
  auto sprite = std::make_unique<CSprite>();
  CImage frame;
  frame.CreateFilled(3, 3, 0xFFFF0000);
  sprite->frames.push_back(BitmapToRecord(frame));
  sprite->frames.push_back(BitmapToRecord(frame));
  int id = Sprites.Add(std::move(sprite), "spr_prepared");
  int bg = Backgrounds.Add(std::make_unique<CBackground>(), "bg_prepared");
  Backgrounds.Get(bg)->image = BitmapToRecord(frame);

  ASSERT_TRUE(PrepareGraphics());
  EXPECT_EQ(WindowState.regionScale, 2);
  EXPECT_EQ(WindowState.color, 0x123456);
  EXPECT_TRUE(WindowState.sizeable);
  EXPECT_EQ(CallFn("window_get_width").real, 16);  // the 8×8 start region, doubled
  EXPECT_TRUE(TextureInterpolation());
  // One texture is created for each frame of the sprite, and each texture keeps the frame's
  // 3-pixel width.
  ASSERT_EQ(Sprites.Get(id)->textures.size(), 2u);
  EXPECT_TRUE(TextureExists(Sprites.Get(id)->textures[1]));
  EXPECT_EQ(TextureGet(Sprites.Get(id)->textures[1])->width, 3);
  EXPECT_TRUE(TextureExists(Backgrounds.Get(bg)->texture));
  EXPECT_GE(Graphics::BackBufferWidth(), 640);

  // Restores the settings. Interpolation was switched on by PrepareGraphics, so it is switched off
  // again, and the fixture's back buffer is rebuilt.
  Settings = keep;
  TextureSetInterpolation(false);
  GfxTest::SetUp();
}

TEST_F(WindowTest, PresentingDrawsTheRegionAndTheBands) {
  Quad(0, 0, 128, 128, 0xFF00FF00);
  WindowState.regionWidth = 128;
  WindowState.regionHeight = 128;
  WindowState.regionScale = -1;
  WindowState.color = 0x0000FF;  // red in the game's byte order
  // A 128 × 128 region kept in aspect inside a 256 × 128 client is drawn at 1:1 from x 64 to 192.
  // Window x 10 lies in the left band and x 128 lies inside the region.
  WindowState.savedWidth = 256;
  WindowState.savedHeight = 128;
  WindowApplyGeometry();
  ScreenPresent();
  uint32_t band = 0, inside = 0;
  ASSERT_TRUE(Graphics::ReadWindowPixel(10, 64, band));
  ASSERT_TRUE(Graphics::ReadWindowPixel(128, 64, inside));
  EXPECT_EQ(band & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(inside & 0xFFFFFF, 0x00FF00u);
  // Puts the game window back to 256 × 256 after the 256 × 128 client used here.
  Platform::SetGameWindowSize(256, 256);
}

}  // namespace
