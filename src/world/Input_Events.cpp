#include "world/Input_Events.h"

#include <algorithm>
#include <vector>

#include "code/Code_Error.h"
#include "world/Event_Main.h"
#include "world/Instance_Mask.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "world/World_Input.h"

namespace {

// Mouse position of the previous step, for enter and leave.
double g_previousX = 0, g_previousY = 0;

// Performs (type, key) for every key of the table, then <no key> (number 0)
// or <any key> (number 1).
void KeyEvents(int type, const std::vector<int>& keys) {
  for (int key : keys) PerformEventForList(type, key);
  PerformEventForList(type, keys.empty() ? 0 : 1);
}

// The live instances whose shape is at the point; a snapshot, so events
// that create or destroy instances do not disturb the walk.
std::vector<int> InstancesAt(double x, double y) {
  std::vector<int> ids;
  for (CInstance* inst : RoomAllInstances())
    if (!inst->destroyed && InstanceAtPoint(*inst, x, y)) ids.push_back(inst->id);
  return ids;
}

void PerformFor(const std::vector<int>& ids, int number) {
  for (int id : ids)
    if (CInstance* inst = FindInstance(id); inst && !inst->destroyed)
      PerformEvent(inst, inst, kEventMouse, number);
}

bool Contains(const std::vector<int>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Whether any object has a mouse event aimed at the instances under the
// mouse (numbers 0 to 11); without one the room need not be searched.
bool AnyInstanceMouseEvent() {
  for (int number = 0; number <= 11; ++number)
    if (!DispatchList(kEventMouse, number).empty()) return true;
  return false;
}

}  // namespace

void KeyboardStage() {
  std::vector<int> held = KeysIn(InputTable::Down);
  for (int key : KeysIn(InputTable::Pressed))
    if (!Contains(held, key)) held.push_back(key);
  std::sort(held.begin(), held.end());
  KeyEvents(kEventKeyboard, held);
  KeyEvents(kEventKeyPress, KeysIn(InputTable::Pressed));
  KeyEvents(kEventKeyRelease, KeysIn(InputTable::Released));
}

void JoystickStage() {
  for (int number : JoystickEventNumbers()) PerformEventForList(kEventMouse, number);
}

void MouseStage() {
  const double mx = MouseRoomX(), my = MouseRoomY();
  const double px = g_previousX, py = g_previousY;
  g_previousX = mx;
  g_previousY = my;
  const bool search = AnyInstanceMouseEvent();
  const std::vector<int> under = search ? InstancesAt(mx, my) : std::vector<int>();

  bool anyButton = false;
  for (int button = 1; button <= 3; ++button) {
    if (!InputButtonDown(button) && !InputButtonPressed(button)) continue;
    anyButton = true;
    PerformFor(under, button - 1);
    PerformEventForList(kEventMouse, 49 + button);
  }
  if (!anyButton) PerformFor(under, 3);
  for (int button = 1; button <= 3; ++button) {
    if (!InputButtonPressed(button)) continue;
    PerformFor(under, button + 3);
    PerformEventForList(kEventMouse, 12);
    PerformEventForList(kEventMouse, 52 + button);
  }
  for (int button = 1; button <= 3; ++button) {
    if (!InputButtonReleased(button)) continue;
    PerformFor(under, button + 6);
    PerformEventForList(kEventMouse, 13);
    PerformEventForList(kEventMouse, 55 + button);
  }
  const std::vector<int> before = search ? InstancesAt(px, py) : std::vector<int>();
  std::vector<int> entered, left;
  for (int id : under)
    if (!Contains(before, id)) entered.push_back(id);
  for (int id : before)
    if (!Contains(under, id)) left.push_back(id);
  PerformFor(entered, 10);
  PerformFor(left, 11);
  if (InputWheelUp()) PerformEventForList(kEventMouse, 60);
  if (InputWheelDown()) PerformEventForList(kEventMouse, 61);
}
