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
  // Each object is walked once: 0 not seen, 1 on the current chain, 2 known
  // to reach the top. Linear however long the chains are.
  int n = Objects.Count();
  std::vector<uint8_t> state(size_t(n), 0);
  std::vector<int> chain;
  for (int i = 0; i < n; ++i) {
    chain.clear();
    int p = i;
    while (Objects.Exists(p) && state[size_t(p)] == 0) {
      state[size_t(p)] = 1;
      chain.push_back(p);
      p = Objects.Get(p)->parent;
    }
    if (Objects.Exists(p) && state[size_t(p)] == 1) return true;
    for (int c : chain) state[size_t(c)] = 2;
  }
  return false;
}
