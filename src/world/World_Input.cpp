/*
 * Keeps the game's keyboard and mouse state, fed by platform events and read by event checks and
 * built-in variables. InputHandleEvent routes each platform event to a handler. Key codes first
 * pass through a remappable key map, and typed text becomes 8-bit characters for the keyboard
 * string. InputEndStep must run after each step to clear the one-step flags and let go of an Esc
 * made by the close button. IoClear resets the state but keeps the key map, mouse position and
 * focus.
 */
#include "world/World_Input.h"

#include <array>
#include <cstdint>

#include "code/Code_Value.h"
#include "platform/Platform.h"
#include "platform/Platform_Input.h"
#include "gamefile/Option_Main.h"
#include "graphics/window/Graphics_Window.h"
#include "world/Event_Main.h"


namespace {

// The length the keyboard string is cut back to, from the front, before each typed character is
// handled.
constexpr size_t kKeyboardStringLimit = 1024;

// Tables are indexed by game key 0..255 after mapping. map sends an incoming key code to its game
// key and is the identity until KeyMapSet changes it. current is the key now counted as held, and
// last is the most recent key pressed.
struct KeyboardState {
  std::array<bool, 256> down{}, pressed{}, released{};
  std::array<int, 256> map{};
  int current = 0;
  int last = 0;
  unsigned char lastChar = 0;
  std::string text;
  // The close button pressed Esc for the game; it is let go after one step.
  bool escFromClose = false;
};

// Button tables use indices 1 to 3, leaving element 0 unused; the wheel flags last one step, like
// pressed.
struct MouseState {
  std::array<bool, 4> down{}, pressed{}, released{};  // index 1..3
  bool wheelUp = false, wheelDown = false;
  int current = 0;
  int last = 0;
  int x = 0, y = 0;  // window pixels
};

// A function-local static, built on first use with the identity key map, so the map is ready
// before any handler or check runs.
KeyboardState& Keys() {
  static KeyboardState k = [] {
    KeyboardState s;
    for (int i = 0; i < 256; ++i) s.map[i] = i;
    return s;
  }();
  return k;
}

MouseState g_mouse;
bool g_active = true;

bool ValidKey(int64_t k) { return k >= 0 && k <= 255; }
bool ValidButton(int64_t b) { return b >= 1 && b <= 3; }

const std::array<bool, 256>& KeyTable(InputTable t) {
  const KeyboardState& k = Keys();
  return t == InputTable::Down ? k.down : t == InputTable::Pressed ? k.pressed : k.released;
}

const std::array<bool, 4>& ButtonTable(InputTable t) {
  return t == InputTable::Down ? g_mouse.down : t == InputTable::Pressed ? g_mouse.pressed : g_mouse.released;
}

// The characters a key types by itself (the platform sends text only for
// printable characters): Backspace, Tab, Enter, Esc, and Ctrl with a letter
// (characters 1 to 26).
unsigned char ControlCharOf(int vk, bool control) {
  if (vk == kKeyBackspace || vk == kKeyTab || vk == kKeyEnter || vk == kKeyEscape) return static_cast<unsigned char>(vk);
  if (control && vk >= 'A' && vk <= 'Z') return static_cast<unsigned char>(vk - 'A' + 1);
  return 0;
}

// One UTF-8 sequence at a time into the 8-bit set; characters it lacks are dropped.
void HandleText(const std::string& utf8) {
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The sequence length comes from the lead byte: 0xC3 (top three bits 110) gives 2. A stray
    // continuation or invalid byte counts as 1, so the loop always moves on.
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
    if (i + len > utf8.size()) len = utf8.size() - i;
    std::string one = Platform::Utf8ToText8(std::string_view(utf8).substr(i, len));
    i += len;
    if (one.size() != 1) continue;
    // A '?' from the conversion stands for a character the 8-bit set lacks and is dropped, unless
    // the input itself was a plain '?'.
    if (one[0] == '?' && !(len == 1 && lead == '?')) continue;
    InputCharEvent(static_cast<unsigned char>(one[0]));
  }
}

// Platform button 2 (middle) becomes game button 3, and 3 (right) becomes 2. Anything else gives
// 0, which the button handlers ignore.
int GameButton(int platformButton) {
  switch (platformButton) {
    case 1: return 1;  // left
    case 2: return 3;  // middle
    case 3: return 2;  // right
    default: return 0;
  }
}

}  // namespace

// ---- handlers -----------------------------------------------------------------

void InputKeyDownEvent(int key) {
  // The key is mapped first. Codes outside 0..255 go through unmapped and are then dropped, as is
  // a key mapped to such a code.
  KeyboardState& k = Keys();
  int m = ValidKey(key) ? k.map[key] : key;
  if (!ValidKey(m)) return;
  k.current = k.last = m;
  if (!k.down[m]) k.pressed[m] = true;
  k.down[m] = true;
}

// current is cleared only when this key was it: hold A, press B (current becomes B), let go of A,
// and current stays B.
void InputKeyUpEvent(int key) {
  KeyboardState& k = Keys();
  int m = ValidKey(key) ? k.map[key] : key;
  if (!ValidKey(m)) return;
  if (m == k.current) k.current = 0;
  k.down[m] = false;
  k.released[m] = true;
}

// The text is trimmed to its last kKeyboardStringLimit characters before the new one is handled.
// Backspace (8) removes one character, other codes below 32 change only lastChar, and codes 32 and
// up, including 128 to 255, are appended.
void InputCharEvent(unsigned char c) {
  KeyboardState& k = Keys();
  k.lastChar = c;
  if (k.text.size() > kKeyboardStringLimit) k.text.erase(0, k.text.size() - kKeyboardStringLimit);
  if (c == 8) {
    if (!k.text.empty()) k.text.pop_back();
  } else if (c > 31) {
    k.text.push_back(static_cast<char>(c));
  }
}

// Unlike keys, pressed is set on every button-down event.
void InputButtonDownEvent(int b) {
  if (!ValidButton(b)) return;
  g_mouse.current = g_mouse.last = b;
  g_mouse.down[b] = true;
  g_mouse.pressed[b] = true;
}

// mouse_button becomes 0 on any release, even while another button is still held.
void InputButtonUpEvent(int b) {
  if (!ValidButton(b)) return;
  g_mouse.current = 0;
  g_mouse.down[b] = false;
  g_mouse.released[b] = true;
}

void InputWheelEvent(bool up) {
  (up ? g_mouse.wheelUp : g_mouse.wheelDown) = true;
}

void InputMouseMoveEvent(int x, int y) {
  g_mouse.x = x;
  g_mouse.y = y;
}

void InputCloseEvent() {
  if (!Settings.CloseAsEsc) {
    PerformEventAll(kEventOther, kOtherCloseButton);
    return;
  }
  // A press of Esc that is let go after the next step: left held, Esc
  // would keep firing Keyboard events until the player touched the key.
  KeyboardState& k = Keys();
  k.current = k.last = kKeyEscape;
  if (!k.down[kKeyEscape]) k.pressed[kKeyEscape] = true;
  k.down[kKeyEscape] = true;
  k.escFromClose = true;
}

void InputHandleEvent(const Platform::Event& e) {
  using Platform::EventType;
  switch (e.type) {
    case EventType::KeyDown:
      if (e.virtualKey <= 0) return;
      // Auto-repeat goes through the same handler: pressed is set only once.
      InputKeyDownEvent(e.virtualKey);
      // Keys the platform sends no text for still type their control character: Ctrl with C adds
      // character 3.
      if (unsigned char c = ControlCharOf(e.virtualKey, e.control)) InputCharEvent(c);
      break;
    case EventType::KeyUp:
      if (e.virtualKey > 0) InputKeyUpEvent(e.virtualKey);
      break;
    case EventType::TextInput:
      HandleText(e.text);
      break;
    case EventType::MouseMove:
      InputMouseMoveEvent(e.x, e.y);
      break;
    case EventType::MouseDown:
      // The position is updated first, so the press is seen where it happened.
      InputMouseMoveEvent(e.x, e.y);
      InputButtonDownEvent(GameButton(e.button));
      break;
    case EventType::MouseUp:
      InputMouseMoveEvent(e.x, e.y);
      InputButtonUpEvent(GameButton(e.button));
      break;
    case EventType::MouseWheel:
      if (e.wheel != 0) InputWheelEvent(e.wheel > 0);
      break;
    case EventType::CloseWindow:
      InputCloseEvent();
      break;
    case EventType::FocusGained:
      g_active = true;
      break;
    case EventType::FocusLost:
      g_active = false;
      break;
    default:
      break;
  }
}

// ---- reading -------------------------------------------------------------------

bool InputKeyDown(int key) { return ValidKey(key) && Keys().down[key]; }
bool InputKeyPressed(int key) { return ValidKey(key) && Keys().pressed[key]; }
bool InputKeyReleased(int key) { return ValidKey(key) && Keys().released[key]; }
bool InputButtonDown(int b) { return ValidButton(b) && g_mouse.down[b]; }
bool InputButtonPressed(int b) { return ValidButton(b) && g_mouse.pressed[b]; }
bool InputButtonReleased(int b) { return ValidButton(b) && g_mouse.released[b]; }
bool InputWheelUp() { return g_mouse.wheelUp; }
bool InputWheelDown() { return g_mouse.wheelDown; }

// Key 0 asks whether no key is set and key 1 whether any is, so with nothing held
// KeyboardCheck(Down, 0) is true. Keys 2..255 are looked up directly in the game-key tables;
// anything else is false.
bool KeyboardCheck(InputTable table, int64_t key) {
  const auto& t = KeyTable(table);
  if (key == 0 || key == 1) {
    bool any = false;
    for (int i = 0; i < 256 && !any; ++i) any = t[i];
    return key == 1 ? any : !any;
  }
  return key >= 2 && key <= 255 && t[key];
}

// Button -1 means any button and 0 means none, mirroring the key check.
bool MouseCheckButton(InputTable table, int64_t b) {
  const auto& t = ButtonTable(table);
  if (b == -1 || b == 0) {
    bool any = t[1] || t[2] || t[3];
    return b == -1 ? any : !any;
  }
  return ValidButton(b) && t[b];
}

void IoClear() {
  KeyboardState& k = Keys();
  k.text.clear();
  k.lastChar = 0;
  k.current = k.last = 0;
  k.down.fill(false);
  k.pressed.fill(false);
  k.released.fill(false);
  k.escFromClose = false;
  g_mouse.current = g_mouse.last = 0;
  g_mouse.down.fill(false);
  g_mouse.pressed.fill(false);
  g_mouse.released.fill(false);
  g_mouse.wheelUp = g_mouse.wheelDown = false;
}

// Clearing comes before the Esc release so the release lasts one step. The step after a close
// click sees Esc pressed and down. This call then clears pressed and down and sets released. The
// next step sees the release, and the following InputEndStep clears it.
void InputEndStep() {
  KeyboardState& k = Keys();
  k.pressed.fill(false);
  k.released.fill(false);
  g_mouse.pressed.fill(false);
  g_mouse.released.fill(false);
  g_mouse.wheelUp = g_mouse.wheelDown = false;
  if (k.escFromClose) {
    k.escFromClose = false;
    if (k.down[kKeyEscape]) {
      k.down[kKeyEscape] = false;
      k.released[kKeyEscape] = true;
      if (k.current == kKeyEscape) k.current = 0;
    }
  }
}

bool InputWindowActive() { return g_active; }

// Compares the last key pressed with the enabled function-key settings, in table order. The first
// match is consumed by zeroing last, so it fires once. available may veto a key, and null accepts
// all. F5 and F6 share one setting, and the result is 0 when nothing matches.
int TakeFunctionKey(bool (*available)(int key)) {
  struct FunctionKey {
    int key;
    bool GameSettings::*setting;
  };
  static constexpr FunctionKey kKeys[] = {
      {kKeyF1, &GameSettings::KeyF1Info},       {kKeyEscape, &GameSettings::KeyEscEnds},
      {kKeyF4, &GameSettings::KeyF4FullScreen}, {kKeyF5, &GameSettings::KeyF5SaveF6Load},
      {kKeyF6, &GameSettings::KeyF5SaveF6Load}, {kKeyF9, &GameSettings::KeyF9Screenshot},
  };
  KeyboardState& k = Keys();
  for (const FunctionKey& f : kKeys) {
    if (Settings.*f.setting && k.last == f.key && (!available || available(f.key))) {
      k.last = 0;
      return f.key;
    }
  }
  return 0;
}

std::vector<int> KeysIn(InputTable table) {
  const auto& t = KeyTable(table);
  std::vector<int> keys;
  // Only keys 8 to 255 are listed, in ascending order.
  for (int i = 8; i < 256; ++i)
    if (t[i]) keys.push_back(i);
  return keys;
}

// Reads up to two joysticks, skipping any that cannot be read. The second uses base 15: its axes
// give 31 to 34, and button b gives 15 + 20 + b, so button 3 is 38. Button b is bit b - 1 of the
// button mask.
std::vector<int> JoystickEventNumbers() {
  std::vector<int> events;
  for (int j = 0; j < 2; ++j) {
    Platform::JoystickState s;
    if (!Platform::ReadJoystick(j, s)) continue;
    const int base = j * 15;
    if (s.axes[0] < 20000) events.push_back(base + 16);
    if (s.axes[0] > 44000) events.push_back(base + 17);
    if (s.axes[1] < 20000) events.push_back(base + 18);
    if (s.axes[1] > 44000) events.push_back(base + 19);
    for (int b = 1; b <= 8; ++b)
      if (s.buttons & (1u << (b - 1))) events.push_back(base + 20 + b);
  }
  return events;
}

// ---- key map -------------------------------------------------------------------

int KeyMapGet(int64_t key) {
  // A key outside 0..255 maps to itself, clamped to the int range: 300 gives 300.
  return ValidKey(key) ? Keys().map[key] : static_cast<int>(key < INT32_MIN ? INT32_MIN : key > INT32_MAX ? INT32_MAX : key);
}

void KeyMapSet(int64_t key, int64_t to) {
  if (!ValidKey(key)) return;
  // Keys outside 0..255 are ignored; a target outside that range makes the handlers drop that
  // key's events.
  Keys().map[key] = static_cast<int>(to < INT32_MIN ? INT32_MIN : to > INT32_MAX ? INT32_MAX : to);
}

void KeyMapReset() {
  for (int i = 0; i < 256; ++i) Keys().map[i] = i;
}

// ---- variables -----------------------------------------------------------------

int KeyboardKey() { return Keys().current; }
void SetKeyboardKey(double v) {
  // These setters round, then ignore values outside the valid key or button range, leaving the old
  // value.
  int64_t k = RoundToInt64(v);
  if (ValidKey(k)) Keys().current = static_cast<int>(k);
}
int KeyboardLastKey() { return Keys().last; }
void SetKeyboardLastKey(double v) {
  int64_t k = RoundToInt64(v);
  if (ValidKey(k)) Keys().last = static_cast<int>(k);
}
std::string KeyboardLastChar() {
  // A lastChar of 0 reads as an empty string.
  unsigned char c = Keys().lastChar;
  return c ? std::string(1, static_cast<char>(c)) : std::string();
}
void SetKeyboardLastChar(const std::string& s) {
  // Only the first byte is kept; an empty string changes nothing.
  if (!s.empty()) Keys().lastChar = static_cast<unsigned char>(s[0]);
}
const std::string& KeyboardString() { return Keys().text; }
void SetKeyboardString(const std::string& s) { Keys().text = s; }
int MouseButton() { return g_mouse.current; }
void SetMouseButton(double v) {
  int64_t b = RoundToInt64(v);
  if (ValidButton(b)) g_mouse.current = static_cast<int>(b);
}
int MouseLastButton() { return g_mouse.last; }
void SetMouseLastButton(double v) {
  int64_t b = RoundToInt64(v);
  if (ValidButton(b)) g_mouse.last = static_cast<int>(b);
}
int MouseWindowX() { return g_mouse.x; }
int MouseWindowY() { return g_mouse.y; }

double MouseRoomX() {
  int x = 0, y = 0;
  // Converts the window position to room coordinates each time it is read.
  WindowToRoom(g_mouse.x, g_mouse.y, x, y);
  return x;
}

double MouseRoomY() {
  int x = 0, y = 0;
  WindowToRoom(g_mouse.x, g_mouse.y, x, y);
  return y;
}

void ClearMouseLastButton() { g_mouse.last = 0; }

void ClearKey(int key) {
  // Takes a game key, which is not passed through the key map.
  if (!ValidKey(key)) return;
  KeyboardState& k = Keys();
  k.down[key] = k.pressed[key] = k.released[key] = false;
}

void ClearButton(int b) {
  if (!ValidButton(b)) return;
  g_mouse.down[b] = g_mouse.pressed[b] = g_mouse.released[b] = false;
}

// ---- key names -----------------------------------------------------------------

std::string KeyName(int key) {
  struct Named {
    int key;
    const char* name;
  };
  static constexpr Named kNames[] = {
      {0, "<no key>"},     {1, "<any key>"},  {8, "<Backspace>"}, {9, "<Tab>"},
      {13, "<Enter>"},     {16, "<Shift>"},   {17, "<Ctrl>"},     {18, "<Alt>"},
      {27, "<Escape>"},    {32, "<Space>"},   {33, "<Page Up>"},  {34, "<Page Down>"},
      {35, "<End>"},       {36, "<Home>"},    {37, "<Left>"},     {38, "<Up>"},
      {39, "<Right>"},     {40, "<Down>"},    {45, "<Insert>"},   {46, "<Delete>"},
      {106, "Keypad *"},   {107, "Keypad +"}, {109, "Keypad -"},  {110, "Keypad ."},
      {111, "Keypad /"},
  };
  // The name table is checked first, so 0 and 1 get their names. Then digits and letters give
  // forms like "A-key", and 96 to 105 give keypad digits (101 gives "Keypad 5"). F keys count from
  // kKeyF1, and anything else is "<unknown>".
  for (const Named& n : kNames)
    if (n.key == key) return n.name;
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    return std::string(1, static_cast<char>(key)) + "-key";
  if (key >= 96 && key <= 105) return "Keypad " + std::to_string(key - 96);
  if (key >= kKeyF1 && key <= kKeyF12) return "F" + std::to_string(key - kKeyF1 + 1);
  return "<unknown>";
}
