#include "world/Object_Class.h"

ResourceTable<CObject> Objects("object");

bool CObject::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void CObject::SaveToStream(CStream& s) const { WriteRecord(s, *this); }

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
