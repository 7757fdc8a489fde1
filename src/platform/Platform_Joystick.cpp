// Joysticks through SDL. Devices the game-controller database knows are read
// through their mapping, laid out as a classic pad (left stick X and Y,
// triggers on Z, right stick on U and R, the face buttons first, the d-pad
// as the hat); others are read raw: axes 0..5, buttons, hat 0.
#include <sys/stat.h>

#include <cmath>
#include <string>

#include "platform/Platform_Input.h"
#include "platform/Platform_Internal.h"

namespace Platform {

namespace {

// True only between a successful InitJoysticks and ShutdownJoysticks; while false, Device returns
// null and every query fails.
bool g_joysticks = false;

// The id is SDL's instance id, which tells whether the device at an index is still the same one.
// For a controller, `joystick` is the controller's own joystick and is not closed on its own.
struct OpenDevice {
  SDL_JoystickID id = -1;
  SDL_Joystick* joystick = nullptr;
  SDL_GameController* controller = nullptr;
};
// Only system indices 0 and 1 are kept open.
OpenDevice g_open[2];

// Closing the controller also covers its joystick, so the joystick is closed only when there is no
// controller. The slot then goes back to empty (id -1).
void Close(OpenDevice& d) {
  if (d.controller) SDL_GameControllerClose(d.controller);
  else if (d.joystick) SDL_JoystickClose(d.joystick);
  d = OpenDevice{};
}

// The open device at a system index, reopened when another device took its
// place. Null when there is none.
OpenDevice* Device(int index) {
  if (!g_joysticks || index < 0 || index > 1) return nullptr;
  // Refreshes device state, including attach and detach, before the count and the ids are read.
  SDL_JoystickUpdate();
  OpenDevice& d = g_open[index];
  if (index >= SDL_NumJoysticks()) {
    Close(d);
    return nullptr;
  }
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  // The open device is reused only while it keeps the same instance id and is attached. If device
  // 0 is unplugged and device 1 moves to index 0, the slot is closed and the new device opened.
  if (d.joystick && d.id == id && SDL_JoystickGetAttached(d.joystick)) return &d;
  Close(d);
  if (SDL_IsGameController(index)) {
    d.controller = SDL_GameControllerOpen(index);
    if (d.controller) d.joystick = SDL_GameControllerGetJoystick(d.controller);
  } else {
    d.joystick = SDL_JoystickOpen(index);
  }
  // A controller that fails to open leaves `joystick` null as well, so both paths end here.
  if (!d.joystick) {
    Close(d);
    return nullptr;
  }
  d.id = id;
  return &d;
}

// SDL's -32768..32767 becomes 0..65535: -32768 gives 0 and 0 gives 32768.
uint32_t AxisPosition(int v) { return static_cast<uint32_t>(v + 32768); }

// Maps the hat bits to hundredths of a degree clockwise from up. Centred, or any combination not
// listed (up with down, bits 1|4), gives 65535.
uint32_t HatDegrees(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 65535;
  }
}

// The position here is the bit number: A is bit 0 (button 1) and Start is bit 7 (button 8).
constexpr SDL_GameControllerButton kPadButtons[] = {
    SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};
constexpr int kPadButtonCount = sizeof(kPadButtons) / sizeof(kPadButtons[0]);

void ReadPad(SDL_GameController* c, JoystickState& s) {
  auto axis = [c](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(c, a); };
  s.axes[0] = AxisPosition(axis(SDL_CONTROLLER_AXIS_LEFTX));
  s.axes[1] = AxisPosition(axis(SDL_CONTROLLER_AXIS_LEFTY));
  // Both triggers share Z: the left one pushes it up, the right one down.
  int z = (axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) - axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) / 2;
  s.axes[2] = AxisPosition(z);
  // The right stick's Y goes on axis 3 (R) and its X on axis 4 (U).
  s.axes[3] = AxisPosition(axis(SDL_CONTROLLER_AXIS_RIGHTY));
  s.axes[4] = AxisPosition(axis(SDL_CONTROLLER_AXIS_RIGHTX));
  s.axes[5] = 32767;
  s.buttons = 0;
  for (int i = 0; i < kPadButtonCount; ++i)
    if (SDL_GameControllerGetButton(c, kPadButtons[i])) s.buttons |= 1u << i;
  // D-pad buttons are OR'd into hat bits, so up with right becomes 4500.
  Uint8 hat = 0;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) hat |= SDL_HAT_UP;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) hat |= SDL_HAT_DOWN;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) hat |= SDL_HAT_LEFT;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) hat |= SDL_HAT_RIGHT;
  s.pov = HatDegrees(hat);
}

void ReadRaw(SDL_Joystick* j, JoystickState& s) {
  int axes = SDL_JoystickNumAxes(j);
  // Axes the device lacks read as centred.
  for (int i = 0; i < 6; ++i) s.axes[i] = i < axes ? AxisPosition(SDL_JoystickGetAxis(j, i)) : 32767;
  int buttons = SDL_JoystickNumButtons(j);
  s.buttons = 0;
  // Only 32 buttons fit in the mask.
  for (int i = 0; i < buttons && i < 32; ++i)
    if (SDL_JoystickGetButton(j, i)) s.buttons |= 1u << i;
  s.pov = SDL_JoystickNumHats(j) > 0 ? HatDegrees(SDL_JoystickGetHat(j, 0)) : 65535;
}

}  // namespace

bool ReadJoystick(int index, JoystickState& state) {
  OpenDevice* d = Device(index);
  if (!d) return false;
  if (d->controller)
    ReadPad(d->controller, state);
  else
    ReadRaw(d->joystick, state);
  return true;
}

bool JoystickCapabilities(int index, JoystickCaps& caps) {
  OpenDevice* d = Device(index);
  if (!d) return false;
  const char* name = d->controller ? SDL_GameControllerName(d->controller) : SDL_JoystickName(d->joystick);
  // Cut to 32 bytes after the conversion to 8-bit text.
  caps.name = Utf8ToText8(name ? name : "");
  if (caps.name.size() > 32) caps.name.resize(32);
  if (d->controller) {
    // These five axes match what ReadPad fills: X, Y, Z, R and U.
    caps.axes = 5;
    caps.buttons = kPadButtonCount;
    caps.hasPov = true;
  } else {
    int axes = SDL_JoystickNumAxes(d->joystick);
    int buttons = SDL_JoystickNumButtons(d->joystick);
    // SDL gives a negative count on error, which becomes 0; higher counts are clamped to what
    // JoystickState can hold.
    caps.axes = axes < 0 ? 0 : axes > 6 ? 6 : axes;
    caps.buttons = buttons < 0 ? 0 : buttons > 32 ? 32 : buttons;
    caps.hasPov = SDL_JoystickNumHats(d->joystick) > 0;
  }
  return true;
}

namespace Internal {

void InitJoysticks() {
  if (g_joysticks) return;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return;
  g_joysticks = true;
  // A newer controller database beside the program adds to SDL's own.
  if (char* base = SDL_GetBasePath()) {
    std::string file = std::string(base) + "gamecontrollerdb.txt";
    SDL_free(base);
    struct stat st;
    if (stat(file.c_str(), &st) == 0) SDL_GameControllerAddMappingsFromFile(file.c_str());
  }
}

void ShutdownJoysticks() {
  if (!g_joysticks) return;
  // Devices are closed before their subsystem quits.
  Close(g_open[0]);
  Close(g_open[1]);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  g_joysticks = false;
}

}  // namespace Internal

}  // namespace Platform
