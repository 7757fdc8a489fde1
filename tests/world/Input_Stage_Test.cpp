#include <memory>

#include "graphics/sprite/Sprite_Class.h"
#include "world/World_Hooks.h"
#include "world/Event_Main.h"
#include "world/Runner_Control.h"
#include "world/Run_Main.h"
#include "graphics/sprite/Sprite_Mask.h"
#include "gamefile/Option_Main.h"
#include "world/World_Fixture.h"
#include "world/World_Input.h"

namespace {

using InputStages = WorldTest;

TEST_F(InputStages, KeyEventsInTheirOrderWithAnyAndNoKey) {
  const int o = AddObject("o");
  On(o, kEventKeyboard, 65, "global.log += 'k';");
  On(o, kEventKeyboard, 0, "global.log += '0';");
  On(o, kEventKeyboard, 1, "global.log += '1';");
  On(o, kEventKeyPress, 65, "global.log += 'p';");
  On(o, kEventKeyRelease, 65, "global.log += 'r';");
  On(o, kEventKeyRelease, 0, "global.log += 'n';");
  AddRoom("r", {{o}});
  Start();
  ASSERT_TRUE(Run("global.log = '';"));
  // Pressed and released between two steps: one of each in the next step.
  InputKeyDownEvent(65);
  InputKeyUpEvent(65);
  Steps(1);
  EXPECT_EQ(Text("global.log"), "k1pr");
  ASSERT_TRUE(Run("global.log = '';"));
  Steps(1);  // nothing held any more
  EXPECT_EQ(Text("global.log"), "0n");
}

TEST_F(InputStages, MouseButtonsOnInstancesUnderTheMouseAndGlobally) {
  // A 4 x 4 sprite, fully solid, for the instance at (10, 10).
  auto sprite = std::make_unique<CSprite>();
  RBitmapRecord frame;
  frame.width = frame.height = 4;
  frame.pixels.assign(4 * 4 * 4, 255);
  sprite->frames.push_back(frame);
  sprite->masks = MakeSpriteMasks(sprite->frames, false, RMaskSettings{});
  const int s = Sprites.Add(std::move(sprite), "spr");
  const int o = AddObject("o");
  On(o, kEventCreate, 0, "sprite_index = " + std::to_string(s) + ";");
  On(o, kEventMouse, 0, "global.log += 'L';");   // left button on me
  On(o, kEventMouse, 4, "global.log += 'P';");   // left pressed on me
  On(o, kEventMouse, 10, "global.log += 'E';");  // enter
  On(o, kEventMouse, 11, "global.log += 'X';");  // leave
  On(o, kEventMouse, 53, "global.log += 'g';");  // global left pressed
  On(o, kEventMouse, 3, "global.log += '_';");   // no button on me
  AddRoom("r", {{o, 10, 10}});
  Start();
  // No window here: window pixels are room pixels.
  ASSERT_TRUE(Run("global.log = '';"));
  InputMouseMoveEvent(12, 12);
  InputButtonDownEvent(1);
  Steps(1);
  EXPECT_EQ(Text("global.log"), "LPgE");
  ASSERT_TRUE(Run("global.log = '';"));
  InputButtonUpEvent(1);
  InputMouseMoveEvent(40, 40);
  Steps(1);
  EXPECT_EQ(Text("global.log"), "X");
}

TEST_F(InputStages, EscEndsTheGameThroughTheFunctionKeys) {
  AddRoom("r", {});
  Start();
  InputKeyDownEvent(27);
  Steps(1);
  EXPECT_FALSE(Game.running);
}

// The window's close button: the Close Button event when it does not count
// as Esc, else a press of Esc that ends the game.
TEST_F(InputStages, CloseButtonPerformsItsEventOrPressesEsc) {
  const int o = AddObject("o");
  On(o, kEventOther, kOtherCloseButton, "global.log += 'C';");
  AddRoom("r", {{o, 0, 0}});
  Start();
  ASSERT_TRUE(Run("global.log = '';"));
  Settings.CloseAsEsc = false;
  InputCloseEvent();
  EXPECT_EQ(Text("global.log"), "C");
  Steps(1);
  EXPECT_TRUE(Game.running);
  Settings.CloseAsEsc = true;
  InputCloseEvent();
  EXPECT_EQ(Text("global.log"), "C");
  Steps(1);
  EXPECT_FALSE(Game.running);
}

}  // namespace
