// Keyboard, mouse and joystick services of the platform: the table from the
// platform's keys to the virtual key codes games see, direct key state,
// keys injected into the runner's own event queue, and joysticks.
#pragma once

#include <cstdint>
#include <string>

namespace Platform {

// The virtual key code (1..255) of a platform key event, or 0 for a key the
// game cannot see. Letters and digits follow the keyboard layout; the rest
// follows the physical key. Left and right Shift, Ctrl and Alt give 16, 17
// and 18; keypad keys without Num Lock give the navigation keys.
int VirtualKeyOf(int key, int scancode, int modifiers);

// Whether the key (a virtual key code; 1, 2 and 4 are the mouse buttons) is
// held right now, as far as the window system tells this program.
bool KeyHeldDirect(int virtualKey);
bool NumLockOn();
// Flips Num Lock as this program sees it.
void SetNumLock(bool on);

// Queues a key-down or key-up of a virtual key on the runner's own event
// queue; it reaches the listener at the next pump. Other programs never see it.
void InjectKey(int virtualKey, bool down);

// Joysticks, numbered from 0 in the order the system lists them. Positions
// use the classic 0..65535 range with the centre near 32767; the hat is in
// hundredths of a degree, 65535 when centred.
struct JoystickState {
  uint32_t axes[6] = {32767, 32767, 32767, 32767, 32767, 32767};  // X Y Z R U V
  uint32_t buttons = 0;  // bit n: button n + 1
  uint32_t pov = 65535;
};
struct JoystickCaps {
  std::string name;  // at most 32 characters
  int axes = 0;
  int buttons = 0;
  bool hasPov = false;
};
// False when the joystick does not exist (or the joystick system is absent).
bool ReadJoystick(int index, JoystickState& state);
bool JoystickCapabilities(int index, JoystickCaps& caps);

}  // namespace Platform
