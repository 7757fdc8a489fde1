#include "world/Event_Main.h"
#include "world/World_Input.h"

#include <array>
#include <map>
#include <memory>

#include "code/Code_Error.h"
#include "code/Trigger_Class.h"
#include "code/Variable_Main.h"
#include "code/Event_Context.h"
#include "code/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "world/TimeLine_Class.h"

namespace {

using EventMap = std::map<int, RActionListPtr>;
// Compiled events per object, per type; kept apart from the stored records
// so that a running list can outlive a change to its event.
std::vector<std::array<EventMap, kEventTypeCount>> g_events;

std::array<std::vector<std::vector<int>>, kEventTypeCount> g_dispatch;
std::vector<std::pair<int, int>> g_collisionPairs;
const std::vector<int> kNoObjects;

bool ValidType(int type) { return type >= 0 && type < kEventTypeCount; }

int g_eventDepth = 0;
int g_eventsGeneration = 0;
// Lists replaced or removed while game code runs: one of them may be the
// running one, which events perform through a plain reference. Freed when
// no game code runs any more.
std::vector<RActionListPtr> g_retired;

void Retire(RActionListPtr list) {
  if (list && g_eventDepth > 0) g_retired.push_back(std::move(list));
}

// The compiled list of an object's own event, without sharing it.
const RActionList* OwnEvent(int object, int type, int number) {
  if (object < 0 || size_t(object) >= g_events.size() || !ValidType(type)) return nullptr;
  const EventMap& m = g_events[size_t(object)][size_t(type)];
  auto it = m.find(number);
  if (it == m.end() || !it->second || it->second->empty()) return nullptr;
  return it->second.get();
}

// Walks object o and its ancestors, at most one pass over the table so a
// cycle made at run time cannot hang.
template <class F>
bool ForAncestry(int o, F&& visit) {
  const int limit = Objects.Count() + 1;
  for (int steps = 0; steps < limit && Objects.Exists(o); ++steps) {
    if (visit(o)) return true;
    o = Objects.Get(o)->parent;
  }
  return false;
}

// Number of dispatch lists per type.
int DispatchRange(int type) {
  switch (type) {
    case kEventCreate:
    case kEventDestroy:
    case kEventDraw:
      return 1;
    case kEventAlarm:
      return 13;
    case kEventStep:
      return 17;
    case kEventCollision:
      return 0;
    case kEventTrigger:
      return Triggers.Count();
    default:
      return 129;
  }
}

}  // namespace

RActionListPtr ObjectEvent(int object, int type, int number) {
  if (object < 0 || size_t(object) >= g_events.size() || !ValidType(type)) return nullptr;
  const EventMap& m = g_events[size_t(object)][size_t(type)];
  auto it = m.find(number);
  if (it == m.end() || !it->second || it->second->empty()) return nullptr;
  return it->second;
}

void SetObjectEvent(int object, int type, int number, RActionListPtr list) {
  if (object < 0 || !ValidType(type)) return;
  if (size_t(object) >= g_events.size()) g_events.resize(size_t(object) + 1);
  ++g_eventsGeneration;
  EventMap& m = g_events[size_t(object)][size_t(type)];
  auto it = m.find(number);
  if (it != m.end()) Retire(std::move(it->second));
  if (list && !list->empty())
    m[number] = std::move(list);
  else
    m.erase(number);
}

void DeleteObjectEvents(int object) {
  ++g_eventsGeneration;
  if (object < 0 || size_t(object) >= g_events.size()) return;
  for (EventMap& m : g_events[size_t(object)])
    for (auto& entry : m) Retire(std::move(entry.second));
  g_events[size_t(object)] = {};
}

void ClearObjectEvents() {
  ++g_eventsGeneration;
  for (auto& object : g_events)
    for (EventMap& m : object)
      for (auto& entry : m) Retire(std::move(entry.second));
  g_events.clear();
  for (auto& lists : g_dispatch) lists.clear();
  g_collisionPairs.clear();
}

bool CompileObjectActions() {
  ClearObjectEvents();
  g_events.resize(size_t(Objects.Count()));
  EventContextGuard guard;
  for (int o = 0; o < Objects.Count(); ++o) {
    const CObject* obj = Objects.Get(o);
    if (!obj) continue;
    for (size_t t = 0; t < obj->events.size() && t < size_t(kEventTypeCount); ++t) {
      for (const auto& [number, event] : obj->events[t]) {
        CurrentEvent = REventContext{int(t), number, o, 0};
        RActionListPtr list = CompileActionList(event);
        if (!list) return false;
        SetObjectEvent(o, int(t), number, std::move(list));
      }
    }
  }
  return true;
}

namespace {

// Asks `has(o, n)` of the object and its ancestors for the event number,
// then, for a collision, of each pair of its and the other object's
// ancestors; stops at the first yes.
template <class Has>
void SeekEvent(int object, int type, int number, Has has) {
  auto lookIn = [&](int n) { return [&, n](int o) { return has(o, n); }; };
  if (ForAncestry(object, lookIn(number))) return;
  if (type == kEventCollision && Objects.Exists(number)) {
    const int first = Objects.Get(number)->parent;
    ForAncestry(first, [&](int a) { return ForAncestry(object, lookIn(a)); });
  }
}

}  // namespace

RFoundEvent FindEvent(int object, int type, int number) {
  RFoundEvent found;
  if (!ValidType(type)) return found;
  SeekEvent(object, type, number, [&](int o, int n) {
    found.actions = ObjectEvent(o, type, n);
    found.object = found.actions ? o : found.object;
    return found.actions != nullptr;
  });
  return found;
}

namespace {

// FindEvent without sharing the list: valid while the event is not
// replaced, and while game code runs also after (see Retire).
const RActionList* SeekEventList(int object, int type, int number, int& foundObject) {
  if (!ValidType(type)) return nullptr;
  const RActionList* found = nullptr;
  SeekEvent(object, type, number, [&](int o, int n) {
    found = OwnEvent(o, type, n);
    if (found) foundObject = o;
    return found != nullptr;
  });
  return found;
}

// The events performed every step or often (create, destroy, alarms, steps,
// the other events, draw) have a slot in a table per object: what the walk
// up the parent chain found, kept while the events and the object tree stay
// as they are (every change of either moves EventsGeneration). Other events
// (keys, mouse, collisions, triggers) walk each time.
struct RSlotRange {
  int first;  // first slot of the type
  int count;  // numbers 0..count-1 of the type have a slot
};
constexpr RSlotRange kSlotRanges[kEventTypeCount] = {
    {0, 1},             // create
    {1, 1},             // destroy
    {2, kAlarmCount},   // alarms
    {14, 3},            // begin, normal and end step
    {0, 0},             // collision
    {0, 0},             // keyboard
    {0, 0},             // mouse
    {17, 64},           // other
    {81, 1},            // draw
    {0, 0},             // key press
    {0, 0},             // key release
    {0, 0},             // trigger
};
constexpr int kLookupSlots = 82;
static_assert(kSlotRanges[kEventDraw].first + kSlotRanges[kEventDraw].count == kLookupSlots);

struct RLookup {
  const RActionList* list = nullptr;
  int32_t object = -1;  // where it was found
  bool known = false;
};
using RLookupTable = std::array<RLookup, kLookupSlots>;
std::vector<std::unique_ptr<RLookupTable>> g_lookups;  // per object, made at first use
int g_lookupsGeneration = -1;

const RActionList* FindEventList(int object, int type, int number, int& foundObject) {
  if (!ValidType(type) || object < 0 || object >= Objects.Count()) return SeekEventList(object, type, number, foundObject);
  const RSlotRange range = kSlotRanges[type];
  if (number < 0 || number >= range.count) return SeekEventList(object, type, number, foundObject);
  if (g_lookupsGeneration != g_eventsGeneration) {
    g_lookups.clear();
    g_lookupsGeneration = g_eventsGeneration;
  }
  if (size_t(object) >= g_lookups.size()) g_lookups.resize(size_t(object) + 1);
  std::unique_ptr<RLookupTable>& table = g_lookups[size_t(object)];
  if (!table) table = std::make_unique<RLookupTable>();
  RLookup& slot = (*table)[size_t(range.first + number)];
  if (!slot.known) {
    slot.list = SeekEventList(object, type, number, slot.object);
    slot.known = true;
  }
  if (slot.list) foundObject = slot.object;
  return slot.list;
}

}  // namespace

int EventsGeneration() { return g_eventsGeneration; }

void BuildDispatchLists() {
  ++g_eventsGeneration;
  for (int t = 0; t < kEventTypeCount; ++t) {
    auto& lists = g_dispatch[size_t(t)];
    lists.assign(size_t(std::max(DispatchRange(t), 0)), {});
    for (size_t n = 0; n < lists.size(); ++n)
      for (int o = 0; o < Objects.Count(); ++o)
        if (Objects.Exists(o) && FindEvent(o, t, int(n)).actions) lists[n].push_back(o);
  }
  g_collisionPairs.clear();
  for (int i = 0; i < Objects.Count(); ++i) {
    if (!Objects.Exists(i)) continue;
    for (int j = i; j < Objects.Count(); ++j) {
      if (!Objects.Exists(j)) continue;
      if (FindEvent(i, kEventCollision, j).actions || FindEvent(j, kEventCollision, i).actions)
        g_collisionPairs.emplace_back(i, j);
    }
  }
}

const std::vector<int>& DispatchList(int type, int number) {
  if (!ValidType(type)) return kNoObjects;
  const auto& lists = g_dispatch[size_t(type)];
  if (number < 0 || size_t(number) >= lists.size()) return kNoObjects;
  return lists[size_t(number)];
}

const std::vector<std::pair<int, int>>& CollisionPairs() { return g_collisionPairs; }

GameCodeGuard::GameCodeGuard() { ++g_eventDepth; }
GameCodeGuard::~GameCodeGuard() {
  if (--g_eventDepth == 0 && !g_retired.empty()) g_retired.clear();
}
int GameCodeDepth() { return g_eventDepth; }

namespace {

// Performs an event's list found in foundObject.
void PerformFound(CInstance* self, CInstance* other, const RActionList& actions, int type, int number,
                  int foundObject) {
  // Events that perform themselves without end would overflow the stack;
  // the innermost one reports instead and the chain unwinds.
  if (g_eventDepth >= kMaxEventDepth) {
    GameError(kEventRecursionMessage);
    return;
  }
  // The guard keeps the list alive while it runs, even if the event is
  // replaced meanwhile.
  GameCodeGuard depth;
  EventContextGuard guard;
  CurrentEvent = REventContext{type, number, foundObject, 0};
  RunEventActions(self, other, actions);
}

}  // namespace

void PerformEventObject(CInstance* self, CInstance* other, int object, int type, int number) {
  if (RequestPending() || !self) return;
  int foundObject = -1;
  const RActionList* actions = FindEventList(object, type, number, foundObject);
  if (actions) PerformFound(self, other, *actions, type, number, foundObject);
}

void PerformEvent(CInstance* self, CInstance* other, int type, int number) {
  if (!self) return;
  PerformEventObject(self, other, self->objectIndex, type, number);
}

void PerformEventAll(int type, int number) {
  for (CInstance* inst : WalkRoomInstances()) {
    if (RequestPending()) return;
    if (inst->destroyed || inst->deactivated) continue;
    PerformEvent(inst, inst, type, number);
  }
}

void PerformEventForList(int type, int number) {
  // A copy: events may rebuild the dispatch lists. Each object's instances
  // are walked as they were when its turn came.
  const std::vector<int> objects = DispatchList(type, number);
  for (int o : objects) {
    // PerformEvent for each, with the lookup made again only for another
    // object or after events changed.
    int object = -1, generation = -1, foundObject = -1;
    const RActionList* actions = nullptr;
    for (CInstance* inst : WalkObjectInstances(o)) {
      if (RequestPending()) return;
      if (inst->destroyed || inst->deactivated) continue;
      if (inst->objectIndex != object || generation != g_eventsGeneration) {
        object = inst->objectIndex;
        generation = g_eventsGeneration;
        foundObject = -1;
        actions = FindEventList(object, type, number, foundObject);
      }
      if (actions) PerformFound(inst, inst, *actions, type, number, foundObject);
    }
  }
}

// ---- names ------------------------------------------------------------------

namespace {

std::string MouseName(int n) {
  static const char* const kFirst[] = {"Left Button",    "Right Button",     "Middle Button",
                                       "No Button",      "Left Pressed",     "Right Pressed",
                                       "Middle Pressed", "Left Released",    "Right Released",
                                       "Middle Released", "Mouse Enter",     "Mouse Leave"};
  static const char* const kDirections[] = {"Left", "Right", "Up", "Down"};
  static const char* const kGlobal[] = {"Glob Left Button",   "Glob Right Button",   "Glob Middle Button",
                                        "Glob Left Pressed",  "Glob Right Pressed",  "Glob Middle Pressed",
                                        "Glob Left Released", "Glob Right Released", "Glob Middle Released"};
  if (n >= 0 && n <= 11) return kFirst[n];
  for (int j = 0; j < 2; ++j) {
    const int base = j == 0 ? 16 : 31;
    const std::string stick = "Joystick " + std::to_string(j + 1) + " ";
    if (n >= base && n < base + 4) return stick + kDirections[n - base];
    if (n >= base + 5 && n <= base + 12) return stick + "Button " + std::to_string(n - base - 4);
  }
  if (n >= 50 && n <= 58) return kGlobal[n - 50];
  if (n == 60) return "Mouse Wheel Up";
  if (n == 61) return "Mouse Wheel Down";
  return "<unknown>";
}

std::string OtherName(int n) {
  static const char* const kFirst[] = {"Outside Room", "Intersect Boundary", "Game Start",
                                       "Game End",     "Room Start",         "Room End",
                                       "No More Lives", "Animation End",     "End Of Path",
                                       "No More Health"};
  if (n >= 0 && n <= 9) return kFirst[n];
  if (n >= 10 && n <= 25) return "User Defined " + std::to_string(n - 10);
  if (n == 30) return "Close Button";
  if (n >= 40 && n <= 47) return "Outside View " + std::to_string(n - 40);
  if (n >= 50 && n <= 57) return "Boundary View " + std::to_string(n - 50);
  return "<unknown>";
}

}  // namespace

std::string EventDisplayName(int type, int number) {
  switch (type) {
    case kEventCreate: return "Create Event";
    case kEventDestroy: return "Destroy Event";
    case kEventAlarm: return "Alarm Event for alarm " + std::to_string(number);
    case kEventStep: {
      const char* prefix = number == 0 ? "" : number == 1 ? "Begin" : number == 2 ? "End" : "<unknown>";
      return std::string(prefix) + " Step Event";
    }
    case kEventCollision: return "Collision Event with object " + Objects.Name(number);
    case kEventKeyboard: return "Keyboard Event for " + KeyName(number) + " Key";
    case kEventMouse: return "Mouse Event for " + MouseName(number);
    case kEventOther: return "Other Event: " + OtherName(number);
    case kEventDraw: return "Draw Event";
    case kEventKeyPress: return "Key Press Event for " + KeyName(number) + " Key";
    case kEventKeyRelease: return "Key Release Event for " + KeyName(number) + " Key";
    case kEventTrigger: {
      const CTrigger* t = Triggers.Get(number);
      return "Trigger Event: " + (t ? t->name : std::string("<undefined>"));
    }
    default: return "<Unknown Event>";
  }
}
