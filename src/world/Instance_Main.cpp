/*
 * Creates, copies, changes, destroys and (de)activates instances of the current room, and
 * registers the instance, room and game functions that call them. Creation and copying add a
 * record through the room and then run Create. Destruction runs Destroy and only marks the record.
 * Room and game functions only record a request, through RequestRoom or Game.pendingRoom, and
 * return. Deactivation changes flags and then asks the room to update its lists.
 */
#include "world/Instance_Main.h"
#include "world/Instance_Setters.h"

#include <memory>
#include <string>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Memory.h"
#include "code/Variable_Main.h"
#include "platform/Platform.h"
#include "world/Event_Main.h"
#include "code/Instance_Class.h"
#include "graphics/sprite/Sprite_Class.h"
#include "world/Object_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"

// The value returned for no instance, the header's noone.
constexpr int kNoone = -4;

CInstance* CreateInstance(int object, double x, double y) {
  if (!Objects.Exists(object)) {
    GameError("Creating instance for non-existing object: " + std::to_string(object));
    return nullptr;
  }
  CLiveRoom* room = CurrentRoom();
  if (!room) return nullptr;
  MemoryReserve(int64_t(sizeof(CInstance)), "an instance");
  CInstance* inst = room->AddInstance(object, x, y);
  // Create runs with the new record as both self and other, after the room already holds it.
  PerformEvent(inst, inst, kEventCreate, 0);
  return inst;
}

void DestroyInstance(CInstance* inst) {
  if (!inst || inst->destroyed) return;
  // Destroy runs before the mark is set, so the event still sees a live instance.
  PerformEvent(inst, inst, kEventDestroy, 0);
  inst->destroyed = true;
}

int CopyInstance(CInstance* inst, bool performCreate) {
  CLiveRoom* room = CurrentRoom();
  if (!inst || !room) return kNoone;
  CInstance* copy = room->AddInstance(inst->objectIndex, inst->x, inst->y);
  // CopyFields overwrites every field including id, so the fresh id is saved and put back.
  const int id = copy->id;
  CopyFields(*copy, *inst);
  copy->id = id;
  if (performCreate) PerformEvent(copy, copy, kEventCreate, 0);
  return id;
}

void ChangeInstance(CInstance* inst, int object, bool performEvents) {
  if (!Objects.Exists(object)) {
    GameError("Asking to change into non-existing object: " + std::to_string(object));
    return;
  }
  if (!inst) return;
  if (performEvents) PerformEvent(inst, inst, kEventDestroy, 0);
  CLiveRoom* room = CurrentRoom();
  if (!room) return;
  CInstance* changed = room->AddInstance(object, inst->x, inst->y);
  // Here the id is not put back: the new record takes the old id and the old record is marked
  // destroyed, so the instance keeps its id and variables under the new object.
  CopyFields(*changed, *inst);
  SetInstanceObject(*changed, object);
  inst->destroyed = true;
  room->RebuildLists();  // the changed instance is listed under its new object
  if (performEvents) PerformEvent(changed, changed, kEventCreate, 0);
}

bool SetExistingSprite(CInstance* inst, int sprite) {
  if (!Sprites.Exists(sprite)) {
    GameError("Setting instance to non-existing sprite: " + std::to_string(sprite));
    return false;
  }
  if (!inst) return false;
  SetInstanceSprite(*inst, sprite);
  return true;
}

void SetDeactivated(CInstance* inst, bool deactivated) {
  // Only the flag changes here; the callers follow with UpdateRoomLists so the room's lists match.
  if (!inst || inst->deactivated == deactivated) return;
  inst->deactivated = deactivated;
}

// The instances an object argument names: all, an object with its
// descendants, or one instance id.
std::vector<CInstance*> DesignatedInstances(int obj, CInstance* self, CInstance* other) {
  if (obj == kAllDesignator) return RoomAllInstances();
  if (obj == kSelfDesignator) return {self};
  if (obj == kOtherDesignator) return {other};
  // Numbers 0 to 99999 name objects and larger ones instance ids; any other non-designator value
  // is also looked up as an id and gives an empty list when missing.
  if (obj >= 0 && obj < 100000) return RoomAncestryInstances(obj);
  if (CInstance* inst = FindInstance(obj)) return {inst};
  return {};
}

namespace {

void UpdateRoomLists() {
  if (CLiveRoom* room = CurrentRoom()) room->UpdateDeactivated();
}


BUILTIN(FnCreate) {
  // Arguments are x, y and object; the result is the new id or -4.
  CInstance* inst = CreateInstance(ArgInt(args, 2), ArgReal(args, 0), ArgReal(args, 1));
  result.SetReal(inst ? inst->id : kNoone);
}

BUILTIN(FnDestroy) { DestroyInstance(self); }

BUILTIN(FnCopy) { result.SetReal(CopyInstance(self, ArgBool(args, 0))); }

BUILTIN(FnChange) { ChangeInstance(self, ArgInt(args, 0), ArgBool(args, 1)); }

bool AnyExists(int obj, CInstance* self, CInstance* other) {
  for (CInstance* inst : DesignatedInstances(obj, self, other))
    if (inst && !inst->destroyed && !inst->deactivated) return true;
  return false;
}

BUILTIN(FnExists) { result.SetReal(BoolReal(AnyExists(ArgInt(args, 0), self, other))); }

// All and objects count their sets; self, other and an instance id count
// 0 or 1, by existence.
BUILTIN(FnNumber) {
  const int obj = ArgInt(args, 0);
  if (obj != kAllDesignator && !(obj >= 0 && obj < 100000)) {
    result.SetReal(BoolReal(AnyExists(obj, self, other)));
    return;
  }
  int count = 0;
  for (CInstance* inst : DesignatedInstances(obj, self, other))
    if (!inst->destroyed) ++count;
  result.SetReal(count);
}

BUILTIN(FnFind) {
  int n = ArgInt(args, 1);
  result.SetReal(kNoone);
  for (CInstance* inst : DesignatedInstances(ArgInt(args, 0), self, other)) {
    if (!inst || inst->destroyed) continue;
    // n counts down over live instances: n = 0 returns the first and n = 2 the third; a negative n
    // or too few instances leaves -4.
    if (n-- == 0) {
      result.SetReal(inst->id);
      return;
    }
  }
}

void Deactivate(CInstance* self, CInstance* other, int obj, bool on, bool notme) {
  for (CInstance* inst : DesignatedInstances(obj, self, other))
    if (inst && !(notme && inst == self)) SetDeactivated(inst, on);
  UpdateRoomLists();
}

// Deactivated instances are looked up in the room's deactivated list.
std::vector<CInstance*> Sleeping(int obj) {
  std::vector<CInstance*> out;
  CLiveRoom* room = CurrentRoom();
  if (!room) return out;
  for (auto& p : room->deactivated) {
    const int o = p->objectIndex;
    bool match = obj == kAllDesignator || p->id == obj;
    // An instance matches all, its own id, or an object in its parent chain; the step count ends
    // the walk after one more step than there are objects, so a cycle of parents cannot loop
    // forever.
    for (int a = o, steps = 0; !match && Objects.Exists(a) && steps <= Objects.Count(); ++steps) {
      if (a == obj) match = true;
      a = Objects.Get(a)->parent;
    }
    if (match) out.push_back(p.get());
  }
  return out;
}

BUILTIN(FnDeactivateAll) { Deactivate(self, other, kAllDesignator, true, ArgBool(args, 0)); }
BUILTIN(FnDeactivateObject) { Deactivate(self, other, ArgInt(args, 0), true, false); }
BUILTIN(FnActivateAll) {
  for (CInstance* inst : Sleeping(kAllDesignator)) SetDeactivated(inst, false);
  UpdateRoomLists();
}
BUILTIN(FnActivateObject) {
  for (CInstance* inst : Sleeping(ArgInt(args, 0))) SetDeactivated(inst, false);
  UpdateRoomLists();
}

BUILTIN(FnRoomGoto) { RequestRoom(ArgInt(args, 0)); }

BUILTIN(FnRoomGotoNext) {
  const int next = RoomNext(Game.room);
  // A negative neighbour means there is none: the error is reported and the request is set to
  // abort instead of naming a room.
  if (next < 0) {
    GameError("Moving to next room after the last room.", true);
    Game.pendingRoom = kRequestAbort;
    return;
  }
  RequestRoom(next);
}

BUILTIN(FnRoomGotoPrevious) {
  const int previous = RoomPrevious(Game.room);
  if (previous < 0) {
    GameError("Moving to previous room before the first room.", true);
    Game.pendingRoom = kRequestAbort;
    return;
  }
  RequestRoom(previous);
}

BUILTIN(FnRoomRestart) { RequestRoom(Game.room); }
BUILTIN(FnRoomPrevious) { result.SetReal(RoomPrevious(ArgInt(args, 0))); }
BUILTIN(FnRoomNext) { result.SetReal(RoomNext(ArgInt(args, 0))); }
BUILTIN(FnGameEnd) { Game.pendingRoom = kRequestEnd; }
BUILTIN(FnGameRestart) { Game.pendingRoom = kRequestRestart; }

// Window events keep being handled while it waits. Automated runs
// (LUDORA_FAST) do not wait, like the loop's pacing.
BUILTIN(FnSleep) {
  const double ms = ArgReal(args, 0);
  if (!(ms > 0) || Platform::GetAutomation().fast) return;
  // Milliseconds become microseconds, capped at 2147483647 ms: 2.5 ms waits 2500 µs. NaN, zero and
  // negative values return at once.
  const int64_t us = ms >= 2147483647.0 ? int64_t(2147483647) * 1000 : RoundToInt64(ms * 1000);
  Platform::WaitUntilMicros(Platform::ClockMicros() + us);
}

// Names the code language calls, each bound to its handler; RegisterInstanceFunctions hands the
// whole table over.
const BuiltinEntry kInstanceFunctions[] = {
    {"instance_create", FnCreate},
    {"instance_destroy", FnDestroy},
    {"instance_copy", FnCopy},
    {"instance_change", FnChange},
    {"instance_exists", FnExists},
    {"instance_number", FnNumber},
    {"instance_find", FnFind},
    {"instance_deactivate_all", FnDeactivateAll},
    {"instance_deactivate_object", FnDeactivateObject},
    {"instance_activate_all", FnActivateAll},
    {"instance_activate_object", FnActivateObject},
    {"room_goto", FnRoomGoto},
    {"room_goto_next", FnRoomGotoNext},
    {"room_goto_previous", FnRoomGotoPrevious},
    {"room_restart", FnRoomRestart},
    {"room_previous", FnRoomPrevious},
    {"room_next", FnRoomNext},
    {"game_end", FnGameEnd},
    {"game_restart", FnGameRestart},
    {"sleep", FnSleep},
};

}  // namespace

void RegisterInstanceFunctions() {
  RegisterFunctions(kInstanceFunctions, int(std::size(kInstanceFunctions)));
}
