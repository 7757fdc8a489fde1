// event_perform and its variants, and the object resource functions.
#include <memory>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Event_Context.h"
#include "world/Event_Main.h"
#include "code/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Room_Main.h"

namespace {

// Runs the handler of the given event type and number for self, with other passed through as the
// other instance.
BUILTIN(EventPerform) { PerformEvent(self, other, ArgInt(args, 0), ArgInt(args, 1)); }

// Like event_perform, but the handler is looked up in the object given as the first argument,
// while self and other stay the caller's.
BUILTIN(EventPerformObject) {
  PerformEventObject(self, other, ArgInt(args, 0), ArgInt(args, 1), ArgInt(args, 2));
}

// The user event number is added to kOtherUser0 inside the Other event type, so event_user(2)
// performs Other event kOtherUser0 + 2.
BUILTIN(EventUser) { PerformEvent(self, other, kEventOther, ArgInt(args, 0) + kOtherUser0); }

BUILTIN(EventInherited) {
  // A copy of the running event's context, so the type and number passed below are the ones read
  // before the nested event starts.
  const REventContext ctx = CurrentEvent;
  const CObject* o = Objects.Get(ctx.object);
  // Nothing happens when the running event's object is gone or has no existing parent; otherwise
  // the parent's handler for the same type and number runs on self.
  if (!o || !Objects.Exists(o->parent)) return;
  PerformEventObject(self, other, o->parent, ctx.type, ctx.number);
}

// ---- object resources ----

BUILTIN(ObjectExists) { result.SetReal(BoolReal(Objects.Exists(ArgInt(args, 0)))); }

BUILTIN(ObjectName) { result.SetString(Objects.Name(ArgInt(args, 0))); }

// A stored field, -1 for a missing object.
template <auto Field>
BUILTIN(GetField) {
  // The member pointer picks the field; booleans read as 1 or 0 and a missing object reads as -1.
  const CObject* o = Objects.Get(ArgInt(args, 0));
  result.SetReal(o ? double(o->*Field) : -1.0);
}

// True when anc is among the ancestors of o (bounded against cycles).
bool IsAncestor(int o, int anc) {
  // Walks up the parent chain; the step limit of Count()+1 makes a cycle end in false. Example:
  // A's parent B, B's parent C; IsAncestor(A, C) checks B, moves to B, then finds C and returns
  // true. An object is never counted as its own ancestor unless a cycle leads back to it.
  const CObject* obj = Objects.Get(o);
  for (int steps = 0; obj && steps <= Objects.Count(); ++steps) {
    if (!Objects.Exists(obj->parent)) return false;
    if (obj->parent == anc) return true;
    obj = Objects.Get(obj->parent);
  }
  return false;
}

BUILTIN(ObjectIsAncestor) {
  const int o = ArgInt(args, 0);
  // A missing object gives -1, which keeps it apart from the 0 of an existing object with no such
  // ancestor.
  if (!Objects.Exists(o)) {
    result.SetReal(-1);
    return;
  }
  result.SetReal(BoolReal(IsAncestor(o, ArgInt(args, 1))));
}

// Index fields take the rounded argument, flags its truth.
template <int32_t CObject::*Field>
BUILTIN(SetIndexField) {
  // A missing object is ignored without an error.
  if (CObject* o = Objects.Get(ArgInt(args, 0))) o->*Field = ArgInt(args, 1);
}
template <bool CObject::*Field>
BUILTIN(SetFlagField) {
  if (CObject* o = Objects.Get(ArgInt(args, 0))) o->*Field = ArgBool(args, 1);
}

// The dispatch lists and the live rooms' ancestry lists follow a change of
// the object tree or of its events.
void ObjectsChanged() {
  // Both lists are rebuilt, but the room's lists only when a room is live.
  BuildDispatchLists();
  if (CLiveRoom* room = CurrentRoom()) room->RebuildLists();
}

BUILTIN(ObjectSetParent) {
  CObject* o = Objects.Get(ArgInt(args, 0));
  if (!o) return;
  // ind is the same argument that found o above, read again as an int for the cycle test.
  const int ind = ArgInt(args, 0), parent = ArgInt(args, 1);
  if (parent >= 0) {
    if (!Objects.Exists(parent)) {
      GameError("Setting a non-existing parent.");
      return;
    }
    // Refuses any parent that would close a loop: with B's parent A, setting A's parent to B finds
    // IsAncestor(B, A) true and reports the error.
    if (parent == ind || IsAncestor(parent, ind)) {
      GameError("Creating a cycle in the parent relation.");
      return;
    }
    o->parent = parent;
  } else {
    o->parent = -1;
  }
  ObjectsChanged();
}

BUILTIN(ObjectAdd) {
  // The new index is the result; only the live room's lists are rebuilt here, not the dispatch
  // lists.
  result.SetReal(Objects.AddNew(std::make_unique<CObject>()));
  if (CLiveRoom* room = CurrentRoom()) room->RebuildLists();
}

// Instances of a deleted object keep its index; they find no events.
BUILTIN(ObjectDelete) {
  // ArgResource reports the error; the result is then left unset.
  if (!ArgResource(Objects, args, 0, "Trying to delete non-existing object.")) return;
  const int o = ArgInt(args, 0);
  Objects.Delete(o);
  DeleteObjectEvents(o);
  ObjectsChanged();
  result.SetReal(1);
}

BUILTIN(ObjectEventClear) {
  const int o = ArgInt(args, 0), t = ArgInt(args, 1), n = ArgInt(args, 2);
  if (!Objects.Exists(o) || !ObjectEvent(o, t, n)) return;
  // A running list keeps its own reference and finishes.
  SetObjectEvent(o, t, n, nullptr);
  CObject* obj = Objects.Get(o);
  // t is cast to size_t, so a negative type becomes a huge index, fails the bound test and erases
  // nothing.
  if (size_t(t) < obj->events.size()) obj->events[size_t(t)].erase(n);
  ObjectsChanged();
}

BUILTIN(ObjectEventAdd) {
  const int o = ArgInt(args, 0), t = ArgInt(args, 1), n = ArgInt(args, 2);
  // Only the event type is range-checked; any number is accepted.
  if (!Objects.Exists(o) || t < 0 || t >= kEventTypeCount) return;
  RRunAction action;
  if (!MakeCodeAction(ArgText(args, 3).str(), action)) {
    // The compile error text is copied out before ClearCodeError, which would otherwise discard it
    // before it is reported.
    std::string message = Errors.codeText;
    ClearCodeError();
    GameError("COMPILATION ERROR in code action\r" + message, true);
    return;
  }
  // Copy on write: a running list of this event is left untouched.
  auto list = std::make_shared<RActionList>();
  // The existing actions are copied first, so the new action always lands at the end of the
  // event's list.
  if (RActionListPtr old = ObjectEvent(o, t, n)) *list = *old;
  list->push_back(std::move(action));
  SetObjectEvent(o, t, n, std::move(list));
  ObjectsChanged();
}

// object_name and object_get_name share one handler; setters of int fields round their value,
// setters of flags take its truth.
const BuiltinEntry kObjectFunctions[] = {
    {"event_perform", EventPerform},
    {"event_perform_object", EventPerformObject},
    {"event_user", EventUser},
    {"event_inherited", EventInherited},
    {"object_exists", ObjectExists},
    {"object_name", ObjectName},
    {"object_get_name", ObjectName},
    {"object_get_sprite", GetField<&CObject::sprite>},
    {"object_get_solid", GetField<&CObject::solid>},
    {"object_get_visible", GetField<&CObject::visible>},
    {"object_get_depth", GetField<&CObject::depth>},
    {"object_get_persistent", GetField<&CObject::persistent>},
    {"object_get_mask", GetField<&CObject::mask>},
    {"object_get_parent", GetField<&CObject::parent>},
    {"object_is_ancestor", ObjectIsAncestor},
    {"object_set_sprite", SetIndexField<&CObject::sprite>},
    {"object_set_depth", SetIndexField<&CObject::depth>},
    {"object_set_mask", SetIndexField<&CObject::mask>},
    {"object_set_solid", SetFlagField<&CObject::solid>},
    {"object_set_visible", SetFlagField<&CObject::visible>},
    {"object_set_persistent", SetFlagField<&CObject::persistent>},
    {"object_set_parent", ObjectSetParent},
    {"object_add", ObjectAdd},
    {"object_delete", ObjectDelete},
    {"object_event_clear", ObjectEventClear},
    {"object_event_add", ObjectEventAdd},
};

}  // namespace

void RegisterObjectFunctions() {
  RegisterFunctions(kObjectFunctions, int(std::size(kObjectFunctions)));
}
