// Room transitions through real room changes: the frames shown, read back
// from the back buffer at each presentation.
#include <cstdlib>
#include <string>
#include <vector>

#include "World_Fixture.h"

#include "code/Code_Error.h"
#include "code/Script_Main.h"
#include "image/Image_Bitmap.h"
#include "graphics/Gfx_Fixture.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/render/Graphics_Surface.h"
#include "graphics/transition/Graphics_Transition.h"
#include "graphics/window/Graphics_Window.h"
#include "world/Event_Main.h"
#include "world/Game_State.h"
#include "world/Room_Class.h"
#include "world/Run_Main.h"

namespace {

// Each room is four flat quarters of 40 × 30; room 0 is the old picture,
// every other room the new one. Colours are 0xRRGGBB.
enum Quarter { TL, TR, BL, BR };
constexpr uint32_t kOld[4] = {0xFF0000, 0xFFFF00, 0x00FF00, 0xFFFFFF};
constexpr uint32_t kNew[4] = {0x0000FF, 0x00FFFF, 0xFF00FF, 0x808080};
constexpr uint32_t kBlack = 0x000000;
constexpr int kW = 80, kH = 60;

uint32_t O(Quarter q) { return kOld[q]; }
uint32_t N(Quarter q) { return kNew[q]; }
// a·(1 − t) + b·t per channel.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double v = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
    out |= uint32_t(v + 0.5) << shift;
  }
  return out;
}

bool Near(uint32_t a, uint32_t b, int tolerance = 2) {
  for (int shift = 0; shift <= 16; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

std::vector<CImage> g_frames;

void RecordFrame() {
  CImage b;
  Graphics::GrabBackBuffer(0, 0, Graphics::UsedWidth(), Graphics::UsedHeight(), b);
  g_frames.push_back(std::move(b));
}

uint32_t FramePixel(size_t frame, int x, int y) { return g_frames.at(frame).Pixel(x, y) & 0xFFFFFF; }

std::string GameColour(uint32_t rgb) {
  return std::to_string(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

std::string QuarterCode(const uint32_t (&colours)[4]) {
  const char* boxes[4] = {"0, 0, 39, 29", "40, 0, 79, 29", "0, 30, 39, 59", "40, 30, 79, 59"};
  std::string code;
  for (int q = 0; q < 4; ++q)
    code += "draw_set_color(" + GameColour(colours[q]) + "); draw_rectangle(" + boxes[q] + ", false);";
  return code;
}

class Transitions : public WorldTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartHeadlessDevice());
    WorldTest::SetUp();
    TransitionReset();
    GraphicsHooks.transitionFrame = RecordFrame;
    g_frames.clear();
  }
  void TearDown() override {
    WorldTest::TearDown();
    TransitionReset();
    GraphicsHooks.transitionFrame = nullptr;
    AutomaticDraw = true;
    g_frames.clear();
  }

  // Rooms 0, 1 and 2 of 80 × 60, each with a painter of its quarters;
  // roomStart runs in the Room Start event.
  void StartRooms(const std::string& roomStart = "") {
    const int painter = AddObject("painter");
    On(painter, kEventDraw, 0, "if (room == 0) {" + QuarterCode(kOld) + "} else {" + QuarterCode(kNew) + "}");
    if (!roomStart.empty()) On(painter, kEventOther, kOtherRoomStart, roomStart);
    for (int r = 0; r < 3; ++r) {
      AddRoom("r" + std::to_string(r), {{painter}});
      Rooms.Get(r)->width = kW;
      Rooms.Get(r)->height = kH;
    }
    Start();
    ASSERT_EQ(Graphics::UsedWidth(), kW);
    ASSERT_EQ(Graphics::UsedHeight(), kH);
  }

  // A room change with this kind and steps; the frames it showed are in g_frames.
  void Change(int kind, int steps, int room) {
    g_frames.clear();
    ASSERT_TRUE(Run("transition_kind = " + std::to_string(kind) + "; transition_steps = " +
                    std::to_string(steps) + "; room_goto(" + std::to_string(room) + ");"));
    Steps(1);
  }

  static bool NothingLeft() {
    return SurfaceTarget() == -1 && !TransitionPending() && !SurfaceExists(0) && !SurfaceExists(1);
  }
};

struct RProbe {
  int x, y;
  uint32_t rgb;
};
struct RFrameCase {
  int kind;
  int frame;  // of 8 steps: 4 is the middle
  std::vector<RProbe> probes;
};

TEST_F(Transitions, EachBuiltInKindShowsItsPictureAndEndsOnTheNewRoom) {
  const std::vector<RFrameCase> cases = {
      {1, 4, {{10, 10, N(TL)}, {70, 10, O(TR)}, {10, 50, N(BL)}, {70, 50, O(BR)}}},
      {2, 4, {{10, 10, O(TL)}, {70, 10, N(TR)}, {70, 50, N(BR)}}},
      {3, 4, {{10, 10, N(TL)}, {70, 10, N(TR)}, {10, 50, O(BL)}}},
      {4, 4, {{10, 10, O(TL)}, {10, 50, N(BL)}, {70, 50, N(BR)}}},
      // A 40 × 30 part of the new room at (20, 15).
      {5, 4, {{30, 20, N(TL)}, {50, 40, N(BR)}, {30, 10, O(TL)}, {70, 50, O(BR)}}},
      // Slides: the new room at (-40, 0), (40, 0), (0, -30), (0, 30).
      {6, 4, {{10, 10, N(TR)}, {10, 50, N(BR)}, {70, 10, O(TR)}}},
      {7, 4, {{70, 10, N(TL)}, {10, 10, O(TL)}}},
      {8, 4, {{10, 10, N(BL)}, {70, 10, N(BR)}, {10, 50, O(BL)}}},
      {9, 4, {{10, 50, N(TL)}, {10, 10, O(TL)}}},
      // Interlaced, a quarter in: stripes 10 wide every 20 (8 high every 15).
      {10, 2, {{5, 10, N(TL)}, {15, 10, O(TL)}, {45, 10, N(TR)}, {65, 10, O(TR)}}},
      {11, 2, {{5, 10, O(TL)}, {45, 10, N(TR)}, {65, 10, N(TR)}, {75, 10, O(TR)}}},
      {12, 2, {{10, 3, N(TL)}, {10, 10, O(TL)}, {10, 33, N(BL)}, {10, 48, O(BL)}}},
      {13, 2, {{10, 3, O(TL)}, {10, 33, N(BL)}, {10, 48, N(BL)}, {10, 40, O(BL)}}},
      // Three quarters in: a half wipe under all the stripes.
      {10, 6, {{15, 10, N(TL)}, {45, 10, N(TR)}, {55, 10, O(TR)}}},
      {13, 6, {{10, 3, N(TL)}, {10, 10, O(TL)}, {10, 40, N(BL)}}},
      // Pushes.
      {14, 4, {{10, 10, N(TR)}, {70, 10, O(TL)}}},
      {15, 4, {{10, 10, O(TR)}, {70, 10, N(TL)}}},
      {16, 4, {{10, 10, N(BL)}, {10, 50, O(TL)}}},
      {17, 4, {{10, 10, O(BL)}, {10, 50, N(TL)}}},
      // Half size, turned by ±254.6 degrees about the centre (40, 30): the
      // point 6 to the right of the centre shows the new room's top left
      // (18) or bottom left (19), 6 below it the top right (18) or top left (19).
      {18, 4, {{46, 30, N(TL)}, {40, 36, N(TR)}, {2, 2, O(TL)}, {77, 57, O(BR)}}},
      {19, 4, {{46, 30, N(BL)}, {40, 36, N(TL)}, {2, 2, O(TL)}}},
      {20, 4, {{10, 10, Mix(O(TL), N(TL), 0.5)}, {70, 50, Mix(O(BR), N(BR), 0.5)}}},
      {21, 4, {{10, 10, kBlack}, {70, 50, kBlack}}},
      {21, 2, {{10, 10, Mix(kBlack, O(TL), 0.5)}}},
      {21, 6, {{70, 10, Mix(kBlack, N(TR), 0.5)}}},
  };
  StartRooms();
  for (const RFrameCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ", frame " + std::to_string(c.frame));
    Change(0, 1, 0);
    Change(c.kind, 8, 1);
    ASSERT_EQ(g_frames.size(), 9u);
    for (const RProbe& p : c.probes) {
      const uint32_t got = FramePixel(size_t(c.frame), p.x, p.y);
      EXPECT_TRUE(Near(got, p.rgb)) << "at " << p.x << "," << p.y << std::hex << ": " << got
                                    << " expected " << p.rgb;
    }
    for (int q = 0; q < 4; ++q)
      EXPECT_EQ(FramePixel(8, 10 + (q & 1) * 60, 10 + (q >> 1) * 40), N(Quarter(q)));
    EXPECT_TRUE(NothingLeft());
    EXPECT_EQ(Real("transition_kind"), 0);
  }
}

TEST_F(Transitions, StepsBelowOneActAsOneAndAnUndefinedKindIsNotAnimated) {
  StartRooms();
  for (int steps : {0, -5}) {
    Change(1, steps, 1);
    EXPECT_EQ(Real("transition_steps"), 1);
    ASSERT_EQ(g_frames.size(), 2u) << steps;
    EXPECT_EQ(FramePixel(0, 10, 10), O(TL));
    EXPECT_EQ(FramePixel(1, 10, 10), N(TL));
    Change(0, 1, 0);
  }
  EXPECT_EQ(Real("transition_exists(22) + 2 * transition_exists(21) + 4 * transition_exists(0)"), 2);
  Change(22, 8, 1);
  EXPECT_EQ(Real("room"), 1);
  ASSERT_EQ(g_frames.size(), 1u);  // the new room's first picture only
  EXPECT_EQ(FramePixel(0, 10, 10), N(TL));
  EXPECT_TRUE(NothingLeft());
}

TEST_F(Transitions, ACrossFadeOfEightyStepsShowsEightyOneFramesLinearly) {
  StartRooms();
  Change(20, 80, 1);
  ASSERT_EQ(g_frames.size(), 81u);
  for (size_t k = 0; k < g_frames.size(); ++k)
    EXPECT_TRUE(Near(FramePixel(k, 10, 10), Mix(O(TL), N(TL), k / 80.0))) << k;
}

TEST_F(Transitions, ADefinedKindRunsTheGameFunctionInsteadOfTheBuiltIn) {
  ScriptAdd("trans_user",
            "global.log += string(surface_exists(argument0) && surface_exists(argument1) && argument0 != argument1)"
            " + ' ' + string(argument2) + ' ' + string(argument3) + ' ' + string(argument4)"
            " + ' ' + string(id) + ' ' + string(x) + ';';"
            "draw_set_color(" + GameColour(0xFF8000) + "); draw_rectangle(0, 0, 79, 59, false);");
  StartRooms();
  EXPECT_EQ(Real("transition_define(1, 'trans_user')"), 1);
  EXPECT_EQ(Real("transition_define(1, 'no_such_name')"), 0);  // the definition stays
  EXPECT_EQ(Real("transition_define(0, 'trans_user') + transition_define(1000000, 'trans_user')"), 0);
  EXPECT_EQ(Real("transition_define(999999, 'trans_user') + transition_exists(999999)"), 2);
  Change(1, 2, 1);
  ASSERT_EQ(g_frames.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(FramePixel(k, 10, 10), 0xFF8000u) << k;
  EXPECT_EQ(Text("global.log"), "1 80 60 0 0 0;1 80 60 0.50 0 0;1 80 60 1 0 0;");
  EXPECT_TRUE(NothingLeft());
}

TEST_F(Transitions, AFunctionThatCannotRunIsReportedAndTheFramesStillRun) {
  const int gone = ScriptAdd("trans_gone", "");
  ScriptAdd("trans_bad", "a = 'text' - 1;");
  StartRooms();
  ASSERT_EQ(Real("transition_define(30, 'abs') + transition_define(31, 'trans_gone')"
                 " + transition_define(32, 'trans_bad')"),
            3);
  ScriptDelete(gone);
  struct RCase {
    int kind;
    std::string errorStart;
  };
  const RCase cases[] = {
      {30, "Transition Function does not exist."},  // built-in functions never run
      {31, "Transition Function does not exist."},  // deleted after the definition
      {32, "ERROR in transition function trans_bad\r\n"},
  };
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.kind);
    Errors.lastText.clear();
    Change(c.kind, 2, 1);
    EXPECT_EQ(g_frames.size(), 3u);
    EXPECT_EQ(Errors.lastText.substr(0, c.errorStart.size()), c.errorStart);
    EXPECT_TRUE(NothingLeft());
    Change(0, 1, 0);
  }
}

// A room change that does not draw the new room (a new request in Room
// Start, automatic drawing off) must not leave the pictures or the target
// behind: later frames would all land in a surface nobody shows.
TEST_F(Transitions, AChangeWithoutDrawingDropsTheCapture) {
  StartRooms("if (room == 1 && global.redirect) room_goto(2);");
  ASSERT_TRUE(Run("global.redirect = true;"));
  Change(1, 2, 1);
  EXPECT_TRUE(g_frames.empty());
  EXPECT_TRUE(NothingLeft());
  Steps(1);  // the change to room 2 is animated from room 1
  EXPECT_EQ(Real("room"), 2);
  ASSERT_EQ(g_frames.size(), 3u);
  EXPECT_EQ(FramePixel(2, 10, 10), N(TL));
  EXPECT_TRUE(NothingLeft());

  ASSERT_TRUE(Run("global.redirect = false; set_automatic_draw(false);"));
  Change(1, 2, 0);
  EXPECT_TRUE(g_frames.empty());
  EXPECT_TRUE(NothingLeft());
}

// A device reset between capture and play frees both pictures; the game's
// next surface then takes one of their ids and must survive the transition.
TEST_F(Transitions, ADeviceResetDuringTheChangeLosesOnlyThePictures) {
  StartRooms("if (room == 1) { display_reset(); global.mine = surface_create(8, 8); }");
  Change(1, 2, 1);
  EXPECT_EQ(g_frames.size(), 3u);
  EXPECT_EQ(Real("global.mine"), 0);
  EXPECT_EQ(Real("surface_exists(global.mine)"), 1);
  EXPECT_EQ(SurfaceTarget(), -1);
  EXPECT_FALSE(TransitionPending());
}

}  // namespace
