#include "world/TimeLine_Class.h"

ResourceTable<CTimeLine> TimeLines("timeline");

bool CTimeLine::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 500) return false;
  int32_t n = s.ReadCount(12);  // step, event version, action count
  moments.resize(size_t(n));
  for (auto& m : moments) {
    m.step = s.ReadInteger();
    if (!m.event.LoadFromStream(s)) return false;
  }
  return true;
}

void CTimeLine::SaveToStream(CStream& s) const {
  s.WriteInteger(500);
  s.WriteInteger(int32_t(moments.size()));
  for (const auto& m : moments) {
    s.WriteInteger(m.step);
    m.event.SaveToStream(s);
  }
}
