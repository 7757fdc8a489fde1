/*
 * Turns SDL key events into the virtual key codes games see, answers "is this key held" from SDL's
 * live keyboard and mouse state, and carries injected keys through SDL's queue. Both VirtualKeyOf
 * and KeyHeldDirect read the same lazily built scancode table, and both swap in the navigation
 * codes for keypad keys while Num Lock is off, so a key reads the same way in events and in direct
 * polls. InjectKey pushes an event of a registered user type, which InjectedKeyEvent turns back
 * into a key event when the queue is dispatched.
 */
#include "platform/Platform_Input.h"

#include <array>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/Platform_Internal.h"

namespace Platform {

namespace {

// Physical keys (scancodes) to virtual keys; letters and digits are
// overridden by the layout below.
struct ScanKey {
  SDL_Scancode scancode;
  int vk;
};

// Several physical keys share a code (Return and keypad Enter give 13, both Shifts 16, Mute and
// AudioMute 173), so the table cannot be inverted one to one; KeyHeldDirect scans the held keys
// instead.
constexpr ScanKey kScanKeys[] = {
    {SDL_SCANCODE_RETURN, 13}, {SDL_SCANCODE_ESCAPE, 27}, {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9}, {SDL_SCANCODE_SPACE, 32}, {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_EQUALS, 187}, {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_BACKSLASH, 220}, {SDL_SCANCODE_NONUSHASH, 222}, {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_APOSTROPHE, 222}, {SDL_SCANCODE_GRAVE, 192}, {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_PERIOD, 190}, {SDL_SCANCODE_SLASH, 191}, {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_PRINTSCREEN, 44}, {SDL_SCANCODE_SCROLLLOCK, 145}, {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_INSERT, 45}, {SDL_SCANCODE_HOME, 36}, {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_DELETE, 46}, {SDL_SCANCODE_END, 35}, {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_RIGHT, 39}, {SDL_SCANCODE_LEFT, 37}, {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_UP, 38}, {SDL_SCANCODE_NUMLOCKCLEAR, 144}, {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_MINUS, 109}, {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_ENTER, 13}, {SDL_SCANCODE_KP_1, 97}, {SDL_SCANCODE_KP_2, 98},
    {SDL_SCANCODE_KP_3, 99}, {SDL_SCANCODE_KP_4, 100}, {SDL_SCANCODE_KP_5, 101},
    {SDL_SCANCODE_KP_6, 102}, {SDL_SCANCODE_KP_7, 103}, {SDL_SCANCODE_KP_8, 104},
    {SDL_SCANCODE_KP_9, 105}, {SDL_SCANCODE_KP_0, 96}, {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_NONUSBACKSLASH, 226}, {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_KP_COMMA, 108}, {SDL_SCANCODE_HELP, 47}, {SDL_SCANCODE_SELECT, 41},
    {SDL_SCANCODE_MUTE, 173}, {SDL_SCANCODE_VOLUMEDOWN, 174}, {SDL_SCANCODE_VOLUMEUP, 175},
    {SDL_SCANCODE_AUDIONEXT, 176}, {SDL_SCANCODE_AUDIOPREV, 177}, {SDL_SCANCODE_AUDIOSTOP, 178},
    {SDL_SCANCODE_AUDIOPLAY, 179}, {SDL_SCANCODE_AUDIOMUTE, 173}, {SDL_SCANCODE_SLEEP, 95},
    {SDL_SCANCODE_LCTRL, 17}, {SDL_SCANCODE_LSHIFT, 16}, {SDL_SCANCODE_LALT, 18},
    {SDL_SCANCODE_LGUI, 91}, {SDL_SCANCODE_RCTRL, 17}, {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_RALT, 18}, {SDL_SCANCODE_RGUI, 92},
};

// Keypad keys while Num Lock is off: the navigation keys printed on them.
constexpr ScanKey kKeypadNavigation[] = {
    {SDL_SCANCODE_KP_1, 35}, {SDL_SCANCODE_KP_2, 40}, {SDL_SCANCODE_KP_3, 34},
    {SDL_SCANCODE_KP_4, 37}, {SDL_SCANCODE_KP_5, 12}, {SDL_SCANCODE_KP_6, 39},
    {SDL_SCANCODE_KP_7, 36}, {SDL_SCANCODE_KP_8, 38}, {SDL_SCANCODE_KP_9, 33},
    {SDL_SCANCODE_KP_0, 45}, {SDL_SCANCODE_KP_PERIOD, 46},
};

// Built on the first call and kept; any scancode no loop or entry sets stays 0, the "game cannot
// see it" value.
const std::array<uint8_t, SDL_NUM_SCANCODES>& ScanTable() {
  static const std::array<uint8_t, SDL_NUM_SCANCODES> table = [] {
    std::array<uint8_t, SDL_NUM_SCANCODES> t{};
    for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = static_cast<uint8_t>('A' + i);
    // SDL numbers the digit row 1..9 and then 0, so 0 is set apart.
    for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_1 + i] = static_cast<uint8_t>('1' + i);
    t[SDL_SCANCODE_0] = '0';
    // For example, F5 is SDL_SCANCODE_F1 + 4, which gives 116.
    for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(112 + i);
    // F13..F24 are a separate SDL range that continues the numbering: F13 gives 124.
    for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F13 + i] = static_cast<uint8_t>(124 + i);
    for (const ScanKey& k : kScanKeys) t[k.scancode] = static_cast<uint8_t>(k.vk);
    return t;
  }();
  return table;
}

// The left and right variants of the modifiers (direct state only).
bool ModifierSide(int vk, SDL_Scancode& sc) {
  switch (vk) {
    case 160: sc = SDL_SCANCODE_LSHIFT; return true;
    case 161: sc = SDL_SCANCODE_RSHIFT; return true;
    case 162: sc = SDL_SCANCODE_LCTRL; return true;
    case 163: sc = SDL_SCANCODE_RCTRL; return true;
    case 164: sc = SDL_SCANCODE_LALT; return true;
    case 165: sc = SDL_SCANCODE_RALT; return true;
    default: return false;
  }
}

Uint32 InjectEventType() {
  // Registered once, on first use; SDL gives (Uint32)-1 when no user types are left, and InjectKey
  // then drops the key.
  static Uint32 type = SDL_RegisterEvents(1);
  return type;
}

}  // namespace

// For example, keycode 'q' gives 81 ('Q') whatever its scancode. The scancode bounds check keeps
// the ScanTable index inside the array.
int VirtualKeyOf(int key, int scancode, int modifiers) {
  // The layout decides letters and digits, as on the system games were made for.
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  if (key >= '0' && key <= '9') return key;
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  // Without Num Lock, keypad 8 gives 38 instead of 104.
  if (!(modifiers & KMOD_NUM))
    for (const ScanKey& k : kKeypadNavigation)
      if (k.scancode == scancode) return k.vk;
  return ScanTable()[scancode];
}

bool KeyHeldDirect(int vk) {
  // Codes outside 1..255 are never held.
  if (!IsInitialised() || vk <= 0 || vk > 255) return false;
  if (vk == 1 || vk == 2 || vk == 4) {
    Uint32 mouse = SDL_GetMouseState(nullptr, nullptr);
    int button = vk == 1 ? SDL_BUTTON_LEFT : vk == 2 ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE;
    return (mouse & SDL_BUTTON(button)) != 0;
  }
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  SDL_Scancode side;
  // The state array holds `count` entries, so an index past it is read as not held.
  if (ModifierSide(vk, side)) return side < count && state[side];
  // Letters and digits go through the current layout; when no key makes that character, the
  // general scan below still runs.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
    SDL_Keycode k = vk >= 'A' ? vk - 'A' + 'a' : vk;
    SDL_Scancode sc = SDL_GetScancodeFromKey(k);
    if (sc != SDL_SCANCODE_UNKNOWN) return sc < count && state[sc];
  }
  const bool numLock = (SDL_GetModState() & KMOD_NUM) != 0;
  const auto& table = ScanTable();
  // Each held key is mapped exactly as VirtualKeyOf would map it, so 13 matches either Enter.
  // Index 0 is SDL_SCANCODE_UNKNOWN and is skipped.
  for (int sc = 1; sc < count && sc < SDL_NUM_SCANCODES; ++sc) {
    if (!state[sc]) continue;
    int mapped = table[sc];
    if (!numLock)
      for (const ScanKey& k : kKeypadNavigation)
        if (k.scancode == sc) mapped = k.vk;
    if (mapped == vk) return true;
  }
  return false;
}

bool NumLockOn() { return IsInitialised() && (SDL_GetModState() & KMOD_NUM) != 0; }

void SetNumLock(bool on) {
  if (!IsInitialised()) return;
  SDL_Keymod mod = SDL_GetModState();
  // Only the Num Lock bit changes; the other modifier bits are written back as read.
  SDL_SetModState(static_cast<SDL_Keymod>(on ? (mod | KMOD_NUM) : (mod & ~KMOD_NUM)));
}

void InjectKey(int vk, bool down) {
  if (!IsInitialised() || vk <= 0 || vk > 255) return;
  Uint32 type = InjectEventType();
  // Registration failed: there is no type to push.
  if (type == static_cast<Uint32>(-1)) return;
  SDL_Event s{};
  s.type = type;
  s.user.code = vk;
  s.user.data1 = down ? &s : nullptr;  // only tested for null
  SDL_PushEvent(&s);
}

namespace Internal {

bool InjectedKeyEvent(const SDL_Event& s, Event& e) {
  // Built-in events are turned away before InjectEventType is consulted, so reading the queue
  // registers no type until a user event appears.
  if (s.type < SDL_USEREVENT || s.type != InjectEventType()) return false;
  e.type = s.user.data1 ? EventType::KeyDown : EventType::KeyUp;
  e.virtualKey = s.user.code;
  return true;
}

}  // namespace Internal

}  // namespace Platform
