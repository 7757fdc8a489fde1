#include "world/Object_Class.h"

ResourceTable<CObject> Objects("object");

bool CObject::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 430) return false;
  sprite = s.ReadInteger();
  solid = s.ReadBoolean();
  visible = s.ReadBoolean();
  depth = s.ReadInteger();
  persistent = s.ReadBoolean();
  parent = s.ReadInteger();
  mask = s.ReadInteger();
  int32_t last = s.ReadInteger();
  if (last >= kEventTypeCount) return false;
  if (last >= 0) events.resize(size_t(last) + 1);
  for (auto& list : events) {
    for (;;) {
      int32_t number = s.ReadInteger();
      if (number < 0) break;
      if (!list[number].LoadFromStream(s)) return false;
    }
  }
  return true;
}

void CObject::SaveToStream(CStream& s) const {
  s.WriteInteger(430);
  s.WriteInteger(sprite);
  s.WriteBoolean(solid);
  s.WriteBoolean(visible);
  s.WriteInteger(depth);
  s.WriteBoolean(persistent);
  s.WriteInteger(parent);
  s.WriteInteger(mask);
  s.WriteInteger(int32_t(events.size()) - 1);
  for (const auto& list : events) {
    for (const auto& [number, event] : list) {
      s.WriteInteger(number);
      event.SaveToStream(s);
    }
    s.WriteInteger(-1);
  }
}

bool ObjectParentsHaveCycle() {
  int n = Objects.Count();
  for (int i = 0; i < n; ++i) {
    int p = i;
    // An acyclic chain visits at most n objects.
    for (int steps = 0; steps <= n; ++steps) {
      const CObject* o = Objects.Get(p);
      if (!o || !Objects.Exists(o->parent)) break;
      p = o->parent;
      if (p == i || steps == n) return true;
    }
  }
  return false;
}
