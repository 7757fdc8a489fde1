// An object resource as stored: sprite, flags, depth, parent, mask and its
// event lists (per event type, events keyed by event number).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "gamefile/Resource_Table.h"
#include "graphics/sprite/Sprite_Class.h"
#include "world/Event_Class.h"
#include "world/Event_Main.h"

// Event types 0..11 (create, destroy, alarm, step, collision, keyboard,
// mouse, other, draw, key press, key release, trigger).
constexpr int kEventTypeCount = 12;

class CObject;
extern ResourceTable<CObject> Objects;

class CObject {
 public:
  int32_t sprite = -1;
  bool solid = false;
  bool visible = true;
  int32_t depth = 0;
  bool persistent = false;
  int32_t parent = -1;
  int32_t mask = -1;
  // One list per event type 0..lastEventType (none when negative).
  std::vector<std::map<int32_t, CEvent>> events;

  template <class V>
  void Fields(V& v) {
    v.Version(430);
    v.Ref("sprite", sprite, -1, Sprites);
    v.Bool("solid", solid, false);
    v.Bool("visible", visible, true);
    v.Int("depth", depth, 0);
    v.Bool("persistent", persistent, false);
    v.Ref("parent", parent, -1, Objects);
    v.Ref("mask", mask, -1, Sprites);
    // A collision event's number is the other object.
    v.EventLists("lastEventType", "events", events, kEventTypeCount, Objects, kEventCollision,
                 [](auto& v, CEvent& e) { e.Fields(v); });
  }
  // False on a wrong version or an event type above 11.
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CObject&) const = default;
};

// True when following parent links from some object comes back to it.
bool ObjectParentsHaveCycle();
