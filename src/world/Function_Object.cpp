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

int Int(const RValue& v) { return RoundToInt32(v.real); }

void EventPerform(CInstance* self, CInstance* other, int, RValue* a, RValue&) {
  PerformEvent(self, other, Int(a[0]), Int(a[1]));
}

void EventPerformObject(CInstance* self, CInstance* other, int, RValue* a, RValue&) {
  PerformEventObject(self, other, Int(a[0]), Int(a[1]), Int(a[2]));
}

void EventUser(CInstance* self, CInstance* other, int, RValue* a, RValue&) {
  PerformEvent(self, other, kEventOther, Int(a[0]) + kOtherUser0);
}

void EventInherited(CInstance* self, CInstance* other, int, RValue*, RValue&) {
  const REventContext ctx = CurrentEvent;
  const CObject* o = Objects.Get(ctx.object);
  if (!o || !Objects.Exists(o->parent)) return;
  PerformEventObject(self, other, o->parent, ctx.type, ctx.number);
}

// ---- object resources ----

void ObjectExists(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  r.SetReal(BoolReal(Objects.Exists(Int(a[0]))));
}

void ObjectName(CInstance*, CInstance*, int, RValue* a, RValue& r) { r.SetString(Objects.Name(Int(a[0]))); }

template <class F>
void Field(RValue* a, RValue& r, F get) {
  const CObject* o = Objects.Get(Int(a[0]));
  r.SetReal(o ? double(get(*o)) : -1.0);
}

void GetSprite(CInstance*, CInstance*, int, RValue* a, RValue& r) { Field(a, r, [](auto& o) { return o.sprite; }); }
void GetSolid(CInstance*, CInstance*, int, RValue* a, RValue& r) { Field(a, r, [](auto& o) { return o.solid; }); }
void GetVisible(CInstance*, CInstance*, int, RValue* a, RValue& r) { Field(a, r, [](auto& o) { return o.visible; }); }
void GetDepth(CInstance*, CInstance*, int, RValue* a, RValue& r) { Field(a, r, [](auto& o) { return o.depth; }); }
void GetPersistent(CInstance*, CInstance*, int, RValue* a, RValue& r) { Field(a, r, [](auto& o) { return o.persistent; }); }
void GetMask(CInstance*, CInstance*, int, RValue* a, RValue& r) { Field(a, r, [](auto& o) { return o.mask; }); }
void GetParent(CInstance*, CInstance*, int, RValue* a, RValue& r) { Field(a, r, [](auto& o) { return o.parent; }); }

// True when anc is among the ancestors of o (bounded against cycles).
bool IsAncestor(int o, int anc) {
  const CObject* obj = Objects.Get(o);
  for (int steps = 0; obj && steps <= Objects.Count(); ++steps) {
    if (!Objects.Exists(obj->parent)) return false;
    if (obj->parent == anc) return true;
    obj = Objects.Get(obj->parent);
  }
  return false;
}

void ObjectIsAncestor(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  const int o = Int(a[0]);
  if (!Objects.Exists(o)) {
    r.SetReal(-1);
    return;
  }
  r.SetReal(BoolReal(IsAncestor(o, Int(a[1]))));
}

template <class F>
void Set(RValue* a, F set) {
  if (CObject* o = Objects.Get(Int(a[0]))) set(*o, a[1].real);
}

void SetSprite(CInstance*, CInstance*, int, RValue* a, RValue&) { Set(a, [](CObject& o, double v) { o.sprite = RoundToInt32(v); }); }
void SetDepth(CInstance*, CInstance*, int, RValue* a, RValue&) { Set(a, [](CObject& o, double v) { o.depth = RoundToInt32(v); }); }
void SetMask(CInstance*, CInstance*, int, RValue* a, RValue&) { Set(a, [](CObject& o, double v) { o.mask = RoundToInt32(v); }); }
void SetSolid(CInstance*, CInstance*, int, RValue* a, RValue&) { Set(a, [](CObject& o, double v) { o.solid = IsTrue(v); }); }
void SetVisible(CInstance*, CInstance*, int, RValue* a, RValue&) { Set(a, [](CObject& o, double v) { o.visible = IsTrue(v); }); }
void SetPersistent(CInstance*, CInstance*, int, RValue* a, RValue&) { Set(a, [](CObject& o, double v) { o.persistent = IsTrue(v); }); }

// The dispatch lists and the live rooms' ancestry lists follow a change of
// the object tree or of its events.
void ObjectsChanged() {
  BuildDispatchLists();
  if (CLiveRoom* room = CurrentRoom()) room->RebuildLists();
}

void ObjectSetParent(CInstance*, CInstance*, int, RValue* a, RValue&) {
  CObject* o = Objects.Get(Int(a[0]));
  if (!o) return;
  const int ind = Int(a[0]), parent = Int(a[1]);
  if (parent >= 0) {
    if (!Objects.Exists(parent)) {
      GameError("Setting a non-existing parent.");
      return;
    }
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

void ObjectAdd(CInstance*, CInstance*, int, RValue*, RValue& r) {
  r.SetReal(Objects.AddNew(std::make_unique<CObject>()));
  if (CLiveRoom* room = CurrentRoom()) room->RebuildLists();
}

// Instances of a deleted object keep its index; they find no events.
void ObjectDelete(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  const int o = Int(a[0]);
  if (!Objects.Exists(o)) {
    GameError("Trying to delete non-existing object.");
    return;
  }
  Objects.Delete(o);
  DeleteObjectEvents(o);
  ObjectsChanged();
  r.SetReal(1);
}

void ObjectEventClear(CInstance*, CInstance*, int, RValue* a, RValue&) {
  const int o = Int(a[0]), t = Int(a[1]), n = Int(a[2]);
  if (!Objects.Exists(o) || !ObjectEvent(o, t, n)) return;
  // A running list keeps its own reference and finishes.
  SetObjectEvent(o, t, n, nullptr);
  CObject* obj = Objects.Get(o);
  if (size_t(t) < obj->events.size()) obj->events[size_t(t)].erase(n);
  ObjectsChanged();
}

void ObjectEventAdd(CInstance*, CInstance*, int, RValue* a, RValue&) {
  const int o = Int(a[0]), t = Int(a[1]), n = Int(a[2]);
  if (!Objects.Exists(o) || t < 0 || t >= kEventTypeCount) return;
  RRunAction action;
  if (!MakeCodeAction(a[3].str.str(), action)) {
    std::string message = CodeErrorText;
    ClearCodeError();
    GameError("COMPILATION ERROR in code action\r" + message, true);
    return;
  }
  // Copy on write: a running list of this event is left untouched.
  auto list = std::make_shared<RActionList>();
  if (RActionListPtr old = ObjectEvent(o, t, n)) *list = *old;
  list->push_back(std::move(action));
  SetObjectEvent(o, t, n, std::move(list));
  ObjectsChanged();
}

const BuiltinEntry kObjectFunctions[] = {
    {"event_perform", EventPerform},
    {"event_perform_object", EventPerformObject},
    {"event_user", EventUser},
    {"event_inherited", EventInherited},
    {"object_exists", ObjectExists},
    {"object_name", ObjectName},
    {"object_get_name", ObjectName},
    {"object_get_sprite", GetSprite},
    {"object_get_solid", GetSolid},
    {"object_get_visible", GetVisible},
    {"object_get_depth", GetDepth},
    {"object_get_persistent", GetPersistent},
    {"object_get_mask", GetMask},
    {"object_get_parent", GetParent},
    {"object_is_ancestor", ObjectIsAncestor},
    {"object_set_sprite", SetSprite},
    {"object_set_depth", SetDepth},
    {"object_set_mask", SetMask},
    {"object_set_solid", SetSolid},
    {"object_set_visible", SetVisible},
    {"object_set_persistent", SetPersistent},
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
