#include "world/Event_Class.h"

bool CEvent::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 400) return false;
  int32_t n = s.ReadCount(4 * 15);  // an action is at least 15 ints
  actions.resize(size_t(n));
  for (auto& a : actions)
    if (!a.LoadFromStream(s)) return false;
  return true;
}

void CEvent::SaveToStream(CStream& s) const {
  s.WriteInteger(400);
  s.WriteInteger(int32_t(actions.size()));
  for (const auto& a : actions) a.SaveToStream(s);
}
