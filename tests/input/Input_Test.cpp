// Input arrives as SDL events through the platform's pump, as in the runner.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "code/Code_Function.h"
#include "world/World_Hooks.h"
#include "platform/Platform.h"
#include "platform/Platform_Input.h"
#include "gamefile/Option_Main.h"
#include "world/World_Input.h"

namespace {

// Input is fed as SDL events pushed onto SDL's queue, and Platform::PumpEvents hands them to
// InputHandleEvent. The platform is started once for the whole suite. Each test then starts with
// no key or button held and default settings.
class Input : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The third argument 1 overwrites any value already in the environment before the platform is
    // reloaded and initialised.
    setenv("LUDORA_HEADLESS", "1", 1);
    Platform::ReloadAutomation();
    ASSERT_TRUE(Platform::Init());
    // Registers the builtins so that Call can find them by name.
    RegisterInputFunctions();
  }
  void SetUp() override {
    Platform::SetEventListener(InputHandleEvent);
    // The listener is installed first, so events left over from an earlier test are delivered to
    // the input code. The three resets that follow then wipe what those events did.
    Platform::PumpEvents();
    ResetSettings();
    KeyMapReset();
    IoClear();
  }

  // The default modifier is KMOD_NUM, so keypad keys read as digits unless a test passes other
  // modifiers. repeat marks an auto-repeat key-down.
  static void PushKey(SDL_Keycode sym, SDL_Scancode sc, bool down, bool repeat = false,
                      Uint16 mod = KMOD_NUM) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  // Every button event is placed at (40, 30), the point the mouse position checks expect.
  static void PushButton(int sdlButton, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<Uint8>(sdlButton);
    e.button.x = 40;
    e.button.y = 30;
    SDL_PushEvent(&e);
  }
  // SDL_strlcpy cuts the text to the event's fixed buffer and always ends it with a terminator.
  static void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    SDL_PushEvent(&e);
  }
  static void PushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  }
  // Looks a builtin up by name and checks that it is built. It then calls it with null self and
  // other instances and returns the result value.
  static RValue Call(const char* name, std::initializer_list<RValue> args = {}) {
    RValue a[kMaxFunctionArgs];
    int n = 0;
    for (const RValue& v : args) a[n++] = v;
    RValue r;
    int index = FindBuiltin(name);
    EXPECT_TRUE(BuiltinIsBuilt(index)) << name;
    CallBuiltin(index, nullptr, nullptr, n, a, r);
    return r;
  }
  static void Pump() { Platform::PumpEvents(); }
};

// Both events arrive in one pump, so A is in both the pressed and the released tables but not
// held. keyboard_check with 0 is true because nothing is held. After InputEndStep both tables are
// empty, so checking the any-key code 1 for a release gives 0.
TEST_F(Input, PressAndReleaseBetweenTwoStepsShowInTheNextStep) {
  PushKey(SDLK_a, SDL_SCANCODE_A, true);
  PushKey(SDLK_a, SDL_SCANCODE_A, false);
  Pump();
  EXPECT_EQ(KeysIn(InputTable::Pressed), std::vector<int>{65});
  EXPECT_EQ(KeysIn(InputTable::Released), std::vector<int>{65});
  EXPECT_TRUE(KeysIn(InputTable::Down).empty());
  EXPECT_EQ(Call("keyboard_check_pressed", {65.0}).real, 1);
  EXPECT_EQ(Call("keyboard_check", {0.0}).real, 1);  // no key held
  EXPECT_EQ(KeyboardKey(), 0);
  EXPECT_EQ(KeyboardLastKey(), 65);
  InputEndStep();
  EXPECT_FALSE(InputKeyPressed(65));
  EXPECT_FALSE(InputKeyReleased(65));
  EXPECT_EQ(Call("keyboard_check_released", {1.0}).real, 0);
}

TEST_F(Input, HeldKeyIsPressedOnceAndStaysCurrent) {
  PushKey(SDLK_a, SDL_SCANCODE_A, true);
  Pump();
  EXPECT_TRUE(InputKeyPressed(65));
  InputEndStep();
  // A repeated key-down keeps A held but does not press it a second time.
  PushKey(SDLK_a, SDL_SCANCODE_A, true, true);  // auto-repeat
  Pump();
  EXPECT_TRUE(InputKeyDown(65));
  EXPECT_FALSE(InputKeyPressed(65));
  EXPECT_EQ(Call("keyboard_check", {1.0}).real, 1);
  // A, then B, then A let go: B stays current until it is let go too.
  PushKey(SDLK_b, SDL_SCANCODE_B, true);
  PushKey(SDLK_a, SDL_SCANCODE_A, false);
  Pump();
  // The current key follows the latest key still held. Letting A go while B is held leaves B
  // current, and letting B go leaves 0, with B as the last key.
  EXPECT_EQ(KeyboardKey(), 66);
  PushKey(SDLK_b, SDL_SCANCODE_B, false);
  Pump();
  EXPECT_EQ(KeyboardKey(), 0);
  EXPECT_EQ(KeyboardLastKey(), 66);
}

TEST_F(Input, TwoButtonsInOneStepAndTheWheel) {
  PushButton(SDL_BUTTON_LEFT, true);
  PushButton(SDL_BUTTON_RIGHT, true);
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = -1;
  SDL_PushEvent(&w);
  Pump();
  // SDL's right button is read as button 2 and the middle button as 3. With two buttons held, -1
  // (any) gives 1 and 0 (none) gives 0.
  EXPECT_TRUE(InputButtonPressed(1));
  EXPECT_TRUE(InputButtonPressed(2));  // the right button is button 2
  EXPECT_FALSE(InputButtonPressed(3));
  EXPECT_EQ(MouseButton(), 2);
  EXPECT_EQ(Call("mouse_check_button", {-1.0}).real, 1);
  EXPECT_EQ(Call("mouse_check_button", {0.0}).real, 0);
  // A wheel y of -1 counts as wheel down for the step only. After InputEndStep it reads 0.
  EXPECT_EQ(Call("mouse_wheel_down").real, 1);
  EXPECT_EQ(Call("mouse_wheel_up").real, 0);
  EXPECT_EQ(MouseWindowX(), 40);
  EXPECT_EQ(MouseRoomY(), 30);
  InputEndStep();
  PushButton(SDL_BUTTON_MIDDLE, true);
  PushButton(SDL_BUTTON_MIDDLE, false);
  Pump();
  EXPECT_EQ(Call("mouse_check_button_released", {3.0}).real, 1);
  EXPECT_EQ(MouseButton(), 0);
  EXPECT_EQ(MouseLastButton(), 3);
  EXPECT_EQ(Call("mouse_wheel_down").real, 0);
  // The variable refuses anything but 1..3.
  SetMouseButton(0);
  SetMouseLastButton(7);
  // Setting 7 reads back as 3, and 2.4 reads back as 2.
  EXPECT_EQ(MouseLastButton(), 3);
  SetMouseButton(2.4);
  EXPECT_EQ(MouseButton(), 2);
}

TEST_F(Input, TypedTextWithBackspaceTabAndForeignCharacters) {
  // A backspace on an empty string leaves it empty and does not fail.
  PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true);  // on an empty string
  PushText("ab\xE2\x82\xAC\xE4\xB8\xAD?");                // a b euro (8-bit 0x80), CJK dropped, ?
  Pump();
  EXPECT_EQ(KeyboardString(), "ab\x80?");
  EXPECT_EQ(KeyboardLastChar(), "?");
  PushKey(SDLK_TAB, SDL_SCANCODE_TAB, true);
  Pump();
  // Tab sets the last character but is kept out of the string.
  EXPECT_EQ(KeyboardString(), "ab\x80?");
  EXPECT_EQ(KeyboardLastChar(), "\t");
  PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true);
  PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true, true);  // repeats type too
  Pump();
  // Two backspaces, the second a repeat, remove '?' and the 0x80 byte, leaving "ab".
  EXPECT_EQ(KeyboardString(), "ab");
  EXPECT_EQ(KeyboardLastChar(), "\b");
  // Ctrl with a letter types a control character, which the string keeps out.
  PushKey(SDLK_c, SDL_SCANCODE_C, true, false, KMOD_NUM | KMOD_LCTRL);
  Pump();
  EXPECT_EQ(KeyboardLastChar(), "\x03");
  EXPECT_EQ(KeyboardString(), "ab");
  // The string is trimmed to 1024 before a character is added.
  SetKeyboardString(std::string(1030, 'x'));
  InputCharEvent('y');
  // 1030 characters are cut to 1024, and then 'y' is appended, which gives 1025.
  EXPECT_EQ(KeyboardString().size(), 1025u);
  EXPECT_EQ(KeyboardString().back(), 'y');
  SetKeyboardLastChar("");
  // Setting an empty last character still leaves "y" to read back.
  EXPECT_EQ(KeyboardLastChar(), "y");
}

TEST_F(Input, VirtualKeyTable) {
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode sc;
    int mod;
    int vk;
  };
  // Letters follow the layout's key code when it is a letter. A non-letter code falls back to the
  // physical key, as in the French digit row and the Cyrillic case. Left and right modifiers give
  // one code. Keypad keys depend on KMOD_NUM, and an unknown key gives 0.
  const Case cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 0, 65},
      {SDLK_z, SDL_SCANCODE_Z, KMOD_SHIFT, 90},
      {SDLK_a, SDL_SCANCODE_Q, 0, 65},         // a French layout: letters follow the layout
      {SDLK_AMPERSAND, SDL_SCANCODE_1, 0, 49}, // its digit row gives the digits
      {0x444, SDL_SCANCODE_A, 0, 65},          // a Cyrillic layout: the key's position
      {SDLK_0, SDL_SCANCODE_0, 0, 48},
      {SDLK_9, SDL_SCANCODE_9, 0, 57},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0, 16},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0, 16},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0, 17},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0, 17},
      {SDLK_LALT, SDL_SCANCODE_LALT, 0, 18},
      {SDLK_RALT, SDL_SCANCODE_RALT, 0, 18},
      {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, 103},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, 96},
      {SDLK_KP_7, SDL_SCANCODE_KP_7, 0, 36},   // Num Lock off: Home
      {SDLK_KP_5, SDL_SCANCODE_KP_5, 0, 12},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, 46},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, 110},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, 13},
      {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 0, 111},
      {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 0, 106},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0, 107},
      {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 0, 109},
      {SDLK_F1, SDL_SCANCODE_F1, 0, 112},
      {SDLK_F12, SDL_SCANCODE_F12, 0, 123},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, 27},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, 37},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 0, 40},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, 33},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0, 186},
      {SDLK_SLASH, SDL_SCANCODE_SLASH, 0, 191},
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Platform::VirtualKeyOf(c.sym, c.sc, c.mod), c.vk) << c.sym << " " << c.sc;
}

TEST_F(Input, KeyMapAppliesToEveryTable) {
  // Key 37 (Left) is mapped to 65. A mapping from 300 is outside 0..255 and is dropped, so reading
  // it gives 300 back.
  Call("keyboard_set_map", {37.0, 65.0});
  Call("keyboard_set_map", {300.0, 66.0});  // outside 0..255: ignored
  EXPECT_EQ(Call("keyboard_get_map", {37.0}).real, 65);
  EXPECT_EQ(Call("keyboard_get_map", {300.0}).real, 300);
  PushKey(SDLK_LEFT, SDL_SCANCODE_LEFT, true);
  Pump();
  // The mapped code replaces the real one in the pressed, held, released and current-key readings,
  // and 37 itself is never held.
  EXPECT_TRUE(InputKeyPressed(65));
  EXPECT_FALSE(InputKeyDown(37));
  EXPECT_EQ(KeyboardKey(), 65);
  PushKey(SDLK_LEFT, SDL_SCANCODE_LEFT, false);
  Pump();
  EXPECT_TRUE(InputKeyReleased(65));
  EXPECT_EQ(KeyboardKey(), 0);
  // Unsetting the map makes every key read as itself again.
  Call("keyboard_unset_map");
  EXPECT_EQ(Call("keyboard_get_map", {37.0}).real, 37);
}

TEST_F(Input, IoClearAndKeyboardClear) {
  PushKey(SDLK_a, SDL_SCANCODE_A, true);
  PushKey(SDLK_b, SDL_SCANCODE_B, true);
  PushText("ab");
  PushButton(SDL_BUTTON_LEFT, true);
  Pump();
  // Clearing key 66 removes it from the held and pressed tables, while A stays held.
  Call("keyboard_clear", {66.0});
  EXPECT_FALSE(InputKeyDown(66));
  EXPECT_FALSE(InputKeyPressed(66));
  EXPECT_TRUE(InputKeyDown(65));
  // io_clear empties the key tables, the typed string, the last character, the current and last
  // keys, the last button and the held buttons.
  Call("io_clear");
  EXPECT_TRUE(KeysIn(InputTable::Down).empty());
  EXPECT_TRUE(KeysIn(InputTable::Pressed).empty());
  EXPECT_EQ(KeyboardString(), "");
  EXPECT_EQ(KeyboardLastChar(), "");
  EXPECT_EQ(KeyboardKey(), 0);
  EXPECT_EQ(KeyboardLastKey(), 0);
  EXPECT_EQ(MouseLastButton(), 0);
  EXPECT_FALSE(InputButtonDown(1));
  // With no button left held, checking for no button (0) gives 1.
  EXPECT_EQ(Call("mouse_check_button", {0.0}).real, 1);
}

TEST_F(Input, InjectedKeysReachOnlyThisRunner) {
  SetKeyboardString("abc");
  // The injected key is queued as an event, so it is not held until the next pump. io_handle
  // pumps, and the key then backspaces "abc" to "ab" as a typed key would.
  Call("keyboard_key_press", {8.0});
  EXPECT_FALSE(InputKeyDown(8));  // arrives with the next pump
  Call("io_handle");
  EXPECT_TRUE(InputKeyPressed(8));
  EXPECT_EQ(KeyboardString(), "ab");  // the key types as a real one does
  Call("keyboard_key_release", {8.0});
  Pump();
  EXPECT_TRUE(InputKeyReleased(8));
  EXPECT_FALSE(InputKeyDown(8));
}

TEST_F(Input, CloseButtonPressesEscForOneStepOrRaisesTheEvent) {
  Settings.CloseAsEsc = true;
  PushWindow(SDL_WINDOWEVENT_CLOSE);
  Pump();
  // With CloseAsEsc on, a close request shows as Esc pressed and held in this step.
  EXPECT_TRUE(InputKeyPressed(27));
  EXPECT_TRUE(InputKeyDown(27));
  EXPECT_EQ(KeyboardLastKey(), 27);
  // TakeFunctionKey hands out Esc once and clears the last key, so a second call gets 0.
  EXPECT_EQ(TakeFunctionKey(), 27);
  EXPECT_EQ(KeyboardLastKey(), 0);
  EXPECT_EQ(TakeFunctionKey(), 0);  // one per key-down
  // The emulated Esc is let go at the end of the step, shows as released for one step, and then
  // clears.
  InputEndStep();                   // let go after the step
  EXPECT_FALSE(InputKeyDown(27));
  EXPECT_TRUE(InputKeyReleased(27));
  InputEndStep();
  EXPECT_FALSE(InputKeyReleased(27));

  // Otherwise no key: the Close Button event (the world's input stages
  // test that it is performed).
  Settings.CloseAsEsc = false;
  PushWindow(SDL_WINDOWEVENT_CLOSE);
  Pump();
  EXPECT_TRUE(KeysIn(InputTable::Pressed).empty());
}

TEST_F(Input, FunctionKeysFollowTheirSettings) {
  // 120 is handed out only while KeyF9Screenshot is on. With it off, 0 comes back and the last key
  // stays 120.
  SetKeyboardLastKey(120);
  Settings.KeyF9Screenshot = false;
  EXPECT_EQ(TakeFunctionKey(), 0);
  EXPECT_EQ(KeyboardLastKey(), 120);
  Settings.KeyF9Screenshot = true;
  EXPECT_EQ(TakeFunctionKey(), 120);
  SetKeyboardLastKey(117);
  EXPECT_EQ(TakeFunctionKey(), 117);
}

TEST_F(Input, FocusAndKeyNames) {
  // Losing focus makes the window inactive, and gaining focus makes it active again.
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  Pump();
  EXPECT_FALSE(InputWindowActive());
  PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  Pump();
  EXPECT_TRUE(InputWindowActive());
  EXPECT_EQ(KeyName(0), "<no key>");
  EXPECT_EQ(KeyName(65), "A-key");
  EXPECT_EQ(KeyName(48), "0-key");
  EXPECT_EQ(KeyName(96), "Keypad 0");
  EXPECT_EQ(KeyName(110), "Keypad .");
  EXPECT_EQ(KeyName(123), "F12");
  // Codes with no name, here 108 and -1, give "<unknown>", while 0 is named "<no key>".
  EXPECT_EQ(KeyName(108), "<unknown>");
  EXPECT_EQ(KeyName(-1), "<unknown>");
}

class Joystick : public Input {
 protected:
  void TearDown() override {
    // Detaches from the highest index down, because removing a device moves the indices of those
    // after it.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
  }
  // Attaches a raw stick (6 axes, 8 buttons, one hat) and returns it opened.
  static SDL_Joystick* Attach() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 6, 8, 1);
    EXPECT_GE(index, 0) << SDL_GetError();
    return SDL_JoystickOpen(index);
  }
};

// With no stick attached, every query gives its empty answer: 101 for direction, -1 for pov, an
// empty name and 0 axes.
TEST_F(Joystick, MissingJoystickFailsEveryQuery) {
  EXPECT_EQ(Call("joystick_exists", {1.0}).real, 0);
  EXPECT_EQ(Call("joystick_direction", {1.0}).real, 101);
  EXPECT_EQ(Call("joystick_pov", {1.0}).real, -1);
  EXPECT_EQ(Call("joystick_name", {1.0}).str.view(), "");
  EXPECT_EQ(Call("joystick_axes", {2.0}).real, 0);
  EXPECT_TRUE(JoystickEventNumbers().empty());
}

TEST_F(Joystick, VirtualStickDirectionsButtonsAndHat) {
  SDL_Joystick* j = Attach();
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(Call("joystick_exists", {1.0}).real, 1);
  EXPECT_EQ(Call("joystick_exists", {2.0}).real, 0);
  EXPECT_EQ(Call("joystick_direction", {1.0}).real, 101);  // centred
  EXPECT_EQ(Call("joystick_axes", {1.0}).real, 6);
  EXPECT_EQ(Call("joystick_buttons", {1.0}).real, 8);
  EXPECT_EQ(Call("joystick_has_pov", {1.0}).real, 1);
  EXPECT_EQ(Call("joystick_pov", {1.0}).real, -1);
  // Both axes at their minimum read as up-left (103), and x as exactly -1. Axis 2 is untouched and
  // reads near 0.
  SDL_JoystickSetVirtualAxis(j, 0, -32768);
  SDL_JoystickSetVirtualAxis(j, 1, -32768);
  SDL_JoystickSetVirtualButton(j, 1, SDL_PRESSED);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_RIGHT);
  EXPECT_EQ(Call("joystick_direction", {1.0}).real, 103);  // up-left
  EXPECT_EQ(Call("joystick_direction", {3.0}).real, 103);  // id 3 reads joystick 1
  EXPECT_DOUBLE_EQ(Call("joystick_xpos", {1.0}).real, -1.0);
  EXPECT_NEAR(Call("joystick_zpos", {1.0}).real, 0.0, 1e-4);
  // SDL button 1 is read as button 2. Button 33 is beyond the eight buttons and reads 0.
  EXPECT_EQ(Call("joystick_check_button", {1.0, 2.0}).real, 1);
  EXPECT_EQ(Call("joystick_check_button", {1.0, 1.0}).real, 0);
  EXPECT_EQ(Call("joystick_check_button", {1.0, 33.0}).real, 0);
  // The hat pushed right reads as 90 degrees.
  EXPECT_EQ(Call("joystick_pov", {1.0}).real, 90);
  EXPECT_EQ(JoystickEventNumbers(), (std::vector<int>{16, 18, 22}));
  SDL_JoystickSetVirtualAxis(j, 0, 32767);
  SDL_JoystickSetVirtualAxis(j, 1, 32767);
  EXPECT_EQ(Call("joystick_direction", {1.0}).real, 99);  // down-right
}

TEST_F(Joystick, SecondStickAddsFifteenToItsEvents) {
  SDL_Joystick* first = Attach();
  SDL_Joystick* second = Attach();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Pressing SDL button 1 on the second stick gives a single event number, 37, and checking button
  // 2 on stick 1 gives 0.
  SDL_JoystickSetVirtualButton(second, 1, SDL_PRESSED);
  EXPECT_EQ(JoystickEventNumbers(), std::vector<int>{37});
  EXPECT_EQ(Call("joystick_check_button", {2.0, 2.0}).real, 1);
  EXPECT_EQ(Call("joystick_check_button", {1.0, 2.0}).real, 0);
  // The same number comes back on a second read while the button is held.
  EXPECT_EQ(JoystickEventNumbers(), std::vector<int>{37});  // every step while held
}

}  // namespace

namespace {

// A device the controller database knows reads as a classic pad: left stick
// on X and Y, the face buttons first, the d-pad as the hat.
TEST_F(Joystick, ControllerReadsThroughItsMapping) {
  // A virtual game controller with every controller axis and button and no hat.
  // SDL_IsGameController confirms a mapping applies, so the buttons count as 10, the d-pad serves
  // as the hat, B reads as button 2, d-pad down reads as 180, left X at full right gives 102, and
  // right X at its minimum gives a u position of -1.
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(index));
  SDL_Joystick* j = SDL_JoystickOpen(index);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(Call("joystick_buttons", {1.0}).real, 10);
  EXPECT_EQ(Call("joystick_has_pov", {1.0}).real, 1);
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
  EXPECT_EQ(Call("joystick_check_button", {1.0, 2.0}).real, 1);
  EXPECT_EQ(Call("joystick_pov", {1.0}).real, 180);
  EXPECT_EQ(Call("joystick_direction", {1.0}).real, 102);  // right
  EXPECT_DOUBLE_EQ(Call("joystick_upos", {1.0}).real, -1.0);
  SDL_JoystickClose(j);
}

}  // namespace
