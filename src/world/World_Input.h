// Keyboard, mouse and joystick state: flat tables filled by the window's
// events between steps and read by the step's input stages and the game's
// code. Pressed and released mean "since the previous step": the main loop
// clears them at the end of every step (InputEndStep).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {
struct Event;
}

// ---- events -------------------------------------------------------------

// Every game-window event except Quit goes here (the shell forwards them).
void InputHandleEvent(const Platform::Event& e);

// The same handlers by virtual key, button (1 left, 2 right, 3 middle) and
// character; what the events above turn into.
void InputKeyDownEvent(int key);
void InputKeyUpEvent(int key);
void InputCharEvent(unsigned char c);
void InputButtonDownEvent(int button);
void InputButtonUpEvent(int button);
void InputWheelEvent(bool up);
void InputMouseMoveEvent(int windowX, int windowY);
void InputCloseEvent();

// ---- what the step and the code read ----------------------------------------

// Raw tables for keys 0..255 (false outside).
bool InputKeyDown(int key);
bool InputKeyPressed(int key);
bool InputKeyReleased(int key);
// Buttons 1..3 (false outside).
bool InputButtonDown(int button);
bool InputButtonPressed(int button);
bool InputButtonReleased(int button);
bool InputWheelUp();
bool InputWheelDown();

// Key codes the runner itself acts on (the game's vk_ values).
enum KeyCode : int {
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyEscape = 27,
  kKeyF1 = 112,
  kKeyF4 = 115,
  kKeyF5 = 116,
  kKeyF6 = 117,
  kKeyF9 = 120,
  kKeyF12 = 123,
};

// keyboard_check and mouse_check_button over one table: 0 = down,
// 1 = pressed, 2 = released.
enum class InputTable { Down = 0, Pressed = 1, Released = 2 };
// key 0: no key, 1: any key, 2..255 the key.
bool KeyboardCheck(InputTable table, int64_t key);
// button -1: any, 0: none, 1..3 the button.
bool MouseCheckButton(InputTable table, int64_t button);

// ClearInput (io_clear): every table, the keys, buttons, characters.
void IoClear();
// ClearPressedReleased: end of every step.
void InputEndStep();
// keyboard_clear and mouse_clear: down, pressed and released of one key or button.
void ClearKey(int key);
void ClearButton(int button);
// mouse_wait starts from no last button (its variable refuses 0).
void ClearMouseLastButton();

// Whether the game window has the focus (the step clears input while not).
bool InputWindowActive();

// The function key that fires this step (112 F1, 27 Esc, 115 F4, 116 F5,
// 117 F6, 120 F9) or 0: tested in that order against keyboard_lastkey,
// each only when its setting is on; the one that fires resets the last key.
// `available` (null: all) says which keys have an owner; a key without one
// does not fire and stays the last key.
int TakeFunctionKey(bool (*available)(int key) = nullptr);

// Keys 8..255 in ascending order with the given table set (the keyboard
// stage walks these).
std::vector<int> KeysIn(InputTable table);

// The joystick stage: Mouse-event numbers due this step, joystick 1 first
// then joystick 2 (which adds 15): 16 left, 17 right, 18 up, 19 down,
// 21..28 buttons 1..8.
std::vector<int> JoystickEventNumbers();

// ---- key map ---------------------------------------------------------------

int KeyMapGet(int64_t key);
void KeyMapSet(int64_t key, int64_t to);
void KeyMapReset();

// ---- built-in variables (getters and setters for the variable table) --------------

int KeyboardKey();
void SetKeyboardKey(double v);
int KeyboardLastKey();
void SetKeyboardLastKey(double v);
std::string KeyboardLastChar();  // one character, empty when none
void SetKeyboardLastChar(const std::string& s);
const std::string& KeyboardString();
void SetKeyboardString(const std::string& s);
int MouseButton();
void SetMouseButton(double v);
int MouseLastButton();
void SetMouseLastButton(double v);
// The mouse in window pixels, and in room coordinates through the display's
// mapping (the views); identity until the display installs it.
int MouseWindowX();
int MouseWindowY();
double MouseRoomX();
double MouseRoomY();

// ---- what others install (WorldHooks) ----------------------------------------------------

// The screens shown inside the game window (game information, splash): while
// one shows, keys and mouse go to it and the game's tables stay untouched.
// Display name of a key in event names.
std::string KeyName(int key);

// Registers the input group's built-in functions.
void RegisterInputFunctions();
