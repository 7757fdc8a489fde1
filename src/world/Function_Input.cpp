// The input group's built-in functions: keyboard, mouse, io and joysticks.
#include <cstdint>

#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "platform/Platform.h"
#include "platform/Platform_Input.h"
#include "world/World_Input.h"

namespace {

// Applies pending platform events to the input state. The clear and wait functions call it first,
// so events already queued are in place before they act.
void Pump() { Platform::PumpEvents(); }

// Waits 50 ms while handling events.
void Pause50() { Platform::WaitUntilMicros(Platform::ClockMicros() + 50000); }

// ---- keyboard -----------------------------------------------------------------

BUILTIN(F_KeyboardCheck) { result = BoolReal(KeyboardCheck(InputTable::Down, ArgInt64(args, 0))); }
BUILTIN(F_KeyboardCheckPressed) { result = BoolReal(KeyboardCheck(InputTable::Pressed, ArgInt64(args, 0))); }
BUILTIN(F_KeyboardCheckReleased) {
  result = BoolReal(KeyboardCheck(InputTable::Released, ArgInt64(args, 0)));
}
// Keys outside 0..255 read as not held without asking the platform. This reads the platform's key
// state, not the input tables used by keyboard_check.
BUILTIN(F_KeyboardCheckDirect) {
  int64_t k = ArgInt64(args, 0);
  result = BoolReal(k >= 0 && k <= 255 && Platform::KeyHeldDirect(static_cast<int>(k)));
}
BUILTIN(F_KeyboardGetNumlock) { result = BoolReal(Platform::NumLockOn()); }
BUILTIN(F_KeyboardSetNumlock) {
  bool want = ArgBool(args, 0);
  // Nothing happens when the state already matches.
  if (Platform::NumLockOn() == want) return;
  Platform::SetNumLock(want);
  // The injected press is followed by a release, so the key is not left held.
  Platform::InjectKey(144, true);
  Platform::InjectKey(144, false);
}
// Injected keys reach this runner only, never other programs.
BUILTIN(F_KeyboardKeyPress) {
  // Zero and anything outside 1..255 are ignored.
  int64_t k = ArgInt64(args, 0);
  if (k > 0 && k <= 255) Platform::InjectKey(static_cast<int>(k), true);
}
BUILTIN(F_KeyboardKeyRelease) {
  int64_t k = ArgInt64(args, 0);
  if (k > 0 && k <= 255) Platform::InjectKey(static_cast<int>(k), false);
}
BUILTIN(F_KeyboardSetMap) { KeyMapSet(ArgInt64(args, 0), ArgInt64(args, 1)); }
BUILTIN(F_KeyboardGetMap) { result = KeyMapGet(ArgInt64(args, 0)); }
// Resets the whole map; it takes no key.
BUILTIN(F_KeyboardUnsetMap) { KeyMapReset(); }

BUILTIN(F_KeyboardClear) {
  Pump();
  int64_t k = ArgInt64(args, 0);
  // Keys outside 0..255 are ignored, after events have still been pumped.
  if (k < 0 || k > 255) return;
  ClearKey(static_cast<int>(k));
}

BUILTIN(F_KeyboardWait) {
  // Zeroed first so a key pressed before the call does not end the wait at once.
  SetKeyboardLastKey(0);
  // A request to quit the program ends the wait (nothing else would).
  while (!Platform::QuitRequested()) {
    Pump();
    if (KeyboardLastKey() != 0) {
      result = KeyboardLastKey();
      return;
    }
    // Polls about every 50 ms until a key arrives.
    Pause50();
  }
}

// ---- mouse -----------------------------------------------------------------------

BUILTIN(F_MouseCheckButton) { result = BoolReal(MouseCheckButton(InputTable::Down, ArgInt64(args, 0))); }
BUILTIN(F_MouseCheckButtonPressed) {
  result = BoolReal(MouseCheckButton(InputTable::Pressed, ArgInt64(args, 0)));
}
BUILTIN(F_MouseCheckButtonReleased) {
  result = BoolReal(MouseCheckButton(InputTable::Released, ArgInt64(args, 0)));
}
BUILTIN(F_MouseWheelUp) { result = BoolReal(InputWheelUp()); }
BUILTIN(F_MouseWheelDown) { result = BoolReal(InputWheelDown()); }

BUILTIN(F_MouseClear) {
  Pump();
  int64_t b = ArgInt64(args, 0);
  // Only buttons 1 to 3 can be cleared.
  if (b >= 1 && b <= 3) ClearButton(static_cast<int>(b));
}

// The last button is cleared first, as keyboard_wait clears the last key;
// otherwise one click early in the game would end every later wait at once.
BUILTIN(F_MouseWait) {
  ClearMouseLastButton();
  while (!Platform::QuitRequested()) {
    Pump();
    if (MouseLastButton() != 0) {
      result = MouseLastButton();
      return;
    }
    Pause50();
  }
}

BUILTIN(F_IoClear) {
  Pump();
  IoClear();
}
// Only applies pending events.
BUILTIN(F_IoHandle) { Pump(); }

// ---- joysticks --------------------------------------------------------------------

// Joystick 2 is the system's second device; any other id the first.
int Device(const RValue* args) { return ArgInt64(args, 0) == 2 ? 1 : 0; }

BUILTIN(F_JoystickExists) {
  Platform::JoystickState s;
  // True when the device can be read.
  result = BoolReal(Platform::ReadJoystick(Device(args), s));
}

BUILTIN(F_JoystickDirection) {
  Platform::JoystickState s;
  if (!Platform::ReadJoystick(Device(args), s)) {
    // No device gives 101, the same value as a centred stick.
    result = 101.0;
    return;
  }
  // Readings between 20000 and 44000 count as centred. The sums run from 97 to 105; for example, x
  // 10000 and y 50000 give 1 + 0 + 96 = 97.
  int vertical = s.axes[1] < 20000 ? 6 : s.axes[1] > 44000 ? 0 : 3;
  int horizontal = s.axes[0] < 20000 ? 1 : s.axes[0] > 44000 ? 3 : 2;
  result = static_cast<double>(vertical + horizontal + 96);
}

BUILTIN(F_JoystickName) {
  Platform::JoystickCaps c;
  // Without capabilities the name is empty, and the axis and button counts below are 0.
  result = Platform::JoystickCapabilities(Device(args), c) ? RValue(c.name) : RValue("");
}
BUILTIN(F_JoystickAxes) {
  Platform::JoystickCaps c;
  result = Platform::JoystickCapabilities(Device(args), c) ? c.axes : 0;
}
BUILTIN(F_JoystickButtons) {
  Platform::JoystickCaps c;
  result = Platform::JoystickCapabilities(Device(args), c) ? c.buttons : 0;
}
BUILTIN(F_JoystickHasPov) {
  Platform::JoystickCaps c;
  result = BoolReal(Platform::JoystickCapabilities(Device(args), c) && c.hasPov);
}

BUILTIN(F_JoystickCheckButton) {
  Platform::JoystickState s;
  int64_t n = ArgInt64(args, 1);
  // Numbers outside 1..32, or an unreadable device, leave the result unset.
  if (n < 1 || n > 32 || !Platform::ReadJoystick(Device(args), s)) return;
  // Button n is bit n-1, so button 3 tests bit 2.
  result = BoolReal((s.buttons >> (n - 1)) & 1u);
}

template <int Axis>
BUILTIN(F_JoystickPos) {
  Platform::JoystickState s;
  // Maps 0..65534 to -1..1, with 32767 giving 0; an unreadable device leaves the result unset.
  if (Platform::ReadJoystick(Device(args), s)) result = s.axes[Axis] / 32767.0 - 1.0;
}

BUILTIN(F_JoystickPov) {
  Platform::JoystickState s;
  if (!Platform::ReadJoystick(Device(args), s)) {
    result = -1.0;
    return;
  }
  // The reading is in hundredths of a degree, so 9000 is 90. Anything above 36000 gives -1, the
  // same as no device.
  double degrees = s.pov / 100.0;
  result = degrees > 360.0 ? -1.0 : degrees;
}

const BuiltinEntry kInputFunctions[] = {
    {"keyboard_check", F_KeyboardCheck},
    {"keyboard_check_pressed", F_KeyboardCheckPressed},
    {"keyboard_check_released", F_KeyboardCheckReleased},
    {"keyboard_check_direct", F_KeyboardCheckDirect},
    {"keyboard_get_numlock", F_KeyboardGetNumlock},
    {"keyboard_set_numlock", F_KeyboardSetNumlock},
    {"keyboard_key_press", F_KeyboardKeyPress},
    {"keyboard_key_release", F_KeyboardKeyRelease},
    {"keyboard_set_map", F_KeyboardSetMap},
    {"keyboard_get_map", F_KeyboardGetMap},
    {"keyboard_unset_map", F_KeyboardUnsetMap},
    {"keyboard_clear", F_KeyboardClear},
    {"keyboard_wait", F_KeyboardWait},
    {"mouse_check_button", F_MouseCheckButton},
    {"mouse_check_button_pressed", F_MouseCheckButtonPressed},
    {"mouse_check_button_released", F_MouseCheckButtonReleased},
    {"mouse_wheel_up", F_MouseWheelUp},
    {"mouse_wheel_down", F_MouseWheelDown},
    {"mouse_clear", F_MouseClear},
    {"mouse_wait", F_MouseWait},
    {"io_clear", F_IoClear},
    {"io_handle", F_IoHandle},
    {"joystick_exists", F_JoystickExists},
    {"joystick_direction", F_JoystickDirection},
    {"joystick_name", F_JoystickName},
    {"joystick_axes", F_JoystickAxes},
    {"joystick_buttons", F_JoystickButtons},
    {"joystick_has_pov", F_JoystickHasPov},
    {"joystick_check_button", F_JoystickCheckButton},
    {"joystick_xpos", F_JoystickPos<0>},
    {"joystick_ypos", F_JoystickPos<1>},
    {"joystick_zpos", F_JoystickPos<2>},
    {"joystick_rpos", F_JoystickPos<3>},
    {"joystick_upos", F_JoystickPos<4>},
    {"joystick_vpos", F_JoystickPos<5>},
    {"joystick_pov", F_JoystickPov},
};

}  // namespace

void RegisterInputFunctions() {
  // The count comes from the array size, so adding an entry needs no other change.
  RegisterFunctions(kInputFunctions, sizeof(kInputFunctions) / sizeof(kInputFunctions[0]));
}
