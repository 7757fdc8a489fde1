// The input group's built-in functions: keyboard, mouse, io and joysticks.
#include <cstdint>

#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "platform/Platform.h"
#include "platform/Platform_Input.h"
#include "world/World_Input.h"

namespace {

int64_t Arg(const RValue* args, int i) { return RoundToInt64(args[i].real); }

void Pump() { Platform::PumpEvents(); }

// Waits 50 ms while handling events.
void Pause50() { Platform::WaitUntilMicros(Platform::ClockMicros() + 50000); }

// ---- keyboard -----------------------------------------------------------------

void F_KeyboardCheck(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  r = BoolReal(KeyboardCheck(InputTable::Down, Arg(a, 0)));
}
void F_KeyboardCheckPressed(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  r = BoolReal(KeyboardCheck(InputTable::Pressed, Arg(a, 0)));
}
void F_KeyboardCheckReleased(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  r = BoolReal(KeyboardCheck(InputTable::Released, Arg(a, 0)));
}
void F_KeyboardCheckDirect(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  int64_t k = Arg(a, 0);
  r = BoolReal(k >= 0 && k <= 255 && Platform::KeyHeldDirect(static_cast<int>(k)));
}
void F_KeyboardGetNumlock(CInstance*, CInstance*, int, RValue*, RValue& r) {
  r = BoolReal(Platform::NumLockOn());
}
void F_KeyboardSetNumlock(CInstance*, CInstance*, int, RValue* a, RValue&) {
  bool want = IsTrue(a[0]);
  if (Platform::NumLockOn() == want) return;
  Platform::SetNumLock(want);
  Platform::InjectKey(144, true);
  Platform::InjectKey(144, false);
}
// Injected keys reach this runner only, never other programs.
void F_KeyboardKeyPress(CInstance*, CInstance*, int, RValue* a, RValue&) {
  int64_t k = Arg(a, 0);
  if (k > 0 && k <= 255) Platform::InjectKey(static_cast<int>(k), true);
}
void F_KeyboardKeyRelease(CInstance*, CInstance*, int, RValue* a, RValue&) {
  int64_t k = Arg(a, 0);
  if (k > 0 && k <= 255) Platform::InjectKey(static_cast<int>(k), false);
}
void F_KeyboardSetMap(CInstance*, CInstance*, int, RValue* a, RValue&) { KeyMapSet(Arg(a, 0), Arg(a, 1)); }
void F_KeyboardGetMap(CInstance*, CInstance*, int, RValue* a, RValue& r) { r = KeyMapGet(Arg(a, 0)); }
void F_KeyboardUnsetMap(CInstance*, CInstance*, int, RValue*, RValue&) { KeyMapReset(); }

void F_KeyboardClear(CInstance*, CInstance*, int, RValue* a, RValue&) {
  Pump();
  int64_t k = Arg(a, 0);
  if (k < 0 || k > 255) return;
  ClearKey(static_cast<int>(k));
}

void F_KeyboardWait(CInstance*, CInstance*, int, RValue*, RValue& r) {
  SetKeyboardLastKey(0);
  // A request to quit the program ends the wait (nothing else would).
  while (!Platform::QuitRequested()) {
    Pump();
    if (KeyboardLastKey() != 0) {
      r = KeyboardLastKey();
      return;
    }
    Pause50();
  }
}

// ---- mouse -----------------------------------------------------------------------

void F_MouseCheckButton(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  r = BoolReal(MouseCheckButton(InputTable::Down, Arg(a, 0)));
}
void F_MouseCheckButtonPressed(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  r = BoolReal(MouseCheckButton(InputTable::Pressed, Arg(a, 0)));
}
void F_MouseCheckButtonReleased(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  r = BoolReal(MouseCheckButton(InputTable::Released, Arg(a, 0)));
}
void F_MouseWheelUp(CInstance*, CInstance*, int, RValue*, RValue& r) { r = BoolReal(InputWheelUp()); }
void F_MouseWheelDown(CInstance*, CInstance*, int, RValue*, RValue& r) { r = BoolReal(InputWheelDown()); }

void F_MouseClear(CInstance*, CInstance*, int, RValue* a, RValue&) {
  Pump();
  int64_t b = Arg(a, 0);
  if (b >= 1 && b <= 3) ClearButton(static_cast<int>(b));
}

// The last button is cleared first, as keyboard_wait clears the last key;
// otherwise one click early in the game would end every later wait at once.
void F_MouseWait(CInstance*, CInstance*, int, RValue*, RValue& r) {
  ClearMouseLastButton();
  while (!Platform::QuitRequested()) {
    Pump();
    if (MouseLastButton() != 0) {
      r = MouseLastButton();
      return;
    }
    Pause50();
  }
}

void F_IoClear(CInstance*, CInstance*, int, RValue*, RValue&) {
  Pump();
  IoClear();
}
void F_IoHandle(CInstance*, CInstance*, int, RValue*, RValue&) { Pump(); }

// ---- joysticks --------------------------------------------------------------------

// Joystick 2 is the system's second device; any other id the first.
int Device(const RValue* a) { return Arg(a, 0) == 2 ? 1 : 0; }

void F_JoystickExists(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  Platform::JoystickState s;
  r = BoolReal(Platform::ReadJoystick(Device(a), s));
}

void F_JoystickDirection(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  Platform::JoystickState s;
  if (!Platform::ReadJoystick(Device(a), s)) {
    r = 101.0;
    return;
  }
  int vertical = s.axes[1] < 20000 ? 6 : s.axes[1] > 44000 ? 0 : 3;
  int horizontal = s.axes[0] < 20000 ? 1 : s.axes[0] > 44000 ? 3 : 2;
  r = static_cast<double>(vertical + horizontal + 96);
}

void F_JoystickName(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  Platform::JoystickCaps c;
  r = Platform::JoystickCapabilities(Device(a), c) ? RValue(c.name) : RValue("");
}
void F_JoystickAxes(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  Platform::JoystickCaps c;
  r = Platform::JoystickCapabilities(Device(a), c) ? c.axes : 0;
}
void F_JoystickButtons(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  Platform::JoystickCaps c;
  r = Platform::JoystickCapabilities(Device(a), c) ? c.buttons : 0;
}
void F_JoystickHasPov(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  Platform::JoystickCaps c;
  r = BoolReal(Platform::JoystickCapabilities(Device(a), c) && c.hasPov);
}

void F_JoystickCheckButton(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  Platform::JoystickState s;
  int64_t n = Arg(a, 1);
  if (n < 1 || n > 32 || !Platform::ReadJoystick(Device(a), s)) return;
  r = BoolReal((s.buttons >> (n - 1)) & 1u);
}

template <int Axis>
void F_JoystickPos(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  Platform::JoystickState s;
  if (Platform::ReadJoystick(Device(a), s)) r = s.axes[Axis] / 32767.0 - 1.0;
}

void F_JoystickPov(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  Platform::JoystickState s;
  if (!Platform::ReadJoystick(Device(a), s)) {
    r = -1.0;
    return;
  }
  double degrees = s.pov / 100.0;
  r = degrees > 360.0 ? -1.0 : degrees;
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
  RegisterFunctions(kInputFunctions, sizeof(kInputFunctions) / sizeof(kInputFunctions[0]));
}
