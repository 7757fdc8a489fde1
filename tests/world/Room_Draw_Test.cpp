#include <memory>

#include "graphics/sprite/Background_Class.h"
#include "graphics/Gfx_Fixture.h"
#include "graphics/window/Graphics_Window.h"
#include "world/Room_Draw.h"
#include "graphics/sprite/Sprite_Main.h"
#include "world/Event_Main.h"
#include "world/Object_Class.h"
#include "world/Room_Main.h"
#include "world/World_Fixture.h"

namespace {

// A solid picture of one colour (B, G, R, A bytes).
RBitmapRecord Solid(int w, int h, uint8_t b, uint8_t g, uint8_t r) {
  RBitmapRecord p;
  p.width = w;
  p.height = h;
  for (int i = 0; i < w * h; ++i) p.pixels.insert(p.pixels.end(), {b, g, r, 255});
  return p;
}

class RoomDrawing : public WorldTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartHeadlessDevice());
    WorldTest::SetUp();
  }
  int RedSprite() {
    auto s = std::make_unique<CSprite>();
    s->frames.push_back(Solid(4, 4, 0, 0, 255));
    return Sprites.Add(std::move(s), "red");
  }
  int BlueBackground() {
    auto b = std::make_unique<CBackground>();
    b->image = Solid(4, 4, 255, 0, 0);
    return Backgrounds.Add(std::move(b), "blue");
  }
  // Draws the current room into a 64 x 64 region and reads a pixel.
  uint32_t Draw(int x, int y) {
    CreateAllSpriteTextures();
    CreateAllBackgroundTextures();
    Graphics::SetRenderTarget(0);
    Graphics::SetUsedSize(64, 64);
    DrawRoom();
    uint8_t p[4] = {};
    EXPECT_TRUE(Graphics::ReadPixels(x, y, 1, 1, p));
    return p[0] | (p[1] << 8) | (p[2] << 16);  // 0xRRGGBB
  }
  CRoom& Room0() { return *Rooms.Get(0); }
};

TEST_F(RoomDrawing, InstanceBeforeTileOfEqualDepthAndAfterADeeperOne) {
  const int s = RedSprite();
  const int b = BlueBackground();
  const int o = AddObject("o");
  Objects.Get(o)->sprite = s;
  AddRoom("r", {{o, 10, 10}});
  Room0().width = Room0().height = 64;
  RTile t;
  t.background = b;
  t.width = t.height = 4;
  t.x = t.y = 10;
  t.depth = 0;
  Room0().tiles.push_back(t);
  Start();
  EXPECT_EQ(Draw(11, 11), 0x0000FFu);  // the tile lies over the instance
  CurrentRoom()->tiles[0].depth = 1;
  EXPECT_EQ(Draw(11, 11), 0xFF0000u);  // the deeper tile goes first
  EXPECT_EQ(Draw(30, 30), 0xC0C0C0u);  // the room's colour elsewhere
}

TEST_F(RoomDrawing, ViewsFillTheirPortsAndTheWindowColourTheRest) {
  const int s = RedSprite();
  const int o = AddObject("o");
  Objects.Get(o)->sprite = s;
  AddRoom("r", {{o, 0, 0}});
  CRoom& room = Room0();
  room.width = room.height = 64;
  room.viewsEnabled = true;
  room.views[0].visible = true;
  room.views[0].xview = room.views[0].yview = 0;
  room.views[0].wview = room.views[0].hview = 8;    // the instance fills half of it
  room.views[0].xport = room.views[0].yport = 0;
  room.views[0].wport = room.views[0].hport = 32;   // drawn four times as large
  Start();
  WindowState.color = 0x00FF00;  // game colour: green
  // The sprite's 4 room pixels become 16, less the half-pixel offset of the
  // quads, which the view scales to 2 pixels: red covers 0..13.
  EXPECT_EQ(Draw(13, 13), 0xFF0000u);
  EXPECT_EQ(Draw(14, 14), 0xC0C0C0u);
  EXPECT_EQ(Draw(20, 20), 0xC0C0C0u);  // the room beyond the instance
  EXPECT_EQ(Draw(50, 50), 0x00FF00u);  // outside every port
  EXPECT_EQ(Real("draw_getpixel(1, 1)"), 255);  // red as a game colour, through the view
}

TEST_F(RoomDrawing, DrawEventReplacesTheSpriteAndCaptionShowsScoreOnlyWhenAsked) {
  const int s = RedSprite();
  const int o = AddObject("o");
  Objects.Get(o)->sprite = s;
  On(o, kEventDraw, 0, "draw_set_color(c_lime); draw_rectangle(x, y, x + 3, y + 3, false);");
  AddRoom("r", {{o, 10, 10}});
  Room0().width = Room0().height = 64;
  Room0().caption = "Room";
  Start();
  EXPECT_EQ(Draw(11, 11), 0x00FF00u);
  EXPECT_EQ(ComposeCaption(), "Room");  // score 0 is not shown by default
  ASSERT_TRUE(Run("score = 5;"));
  EXPECT_EQ(ComposeCaption(), "Room Score: 5");
  ASSERT_TRUE(Run("score = 0; show_score = true; show_lives = true; lives = 3;"));
  EXPECT_EQ(ComposeCaption(), "Room Score: 0 Lives: 3");
}

}  // namespace
