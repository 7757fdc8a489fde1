#include "world/Path_Class.h"

ResourceTable<CPath> Paths("path");

bool CPath::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 530) return false;
  kind = s.ReadInteger();
  closed = s.ReadBoolean();
  precision = s.ReadInteger();
  int32_t n = s.ReadCount(24);
  points.resize(size_t(n));
  for (auto& p : points) {
    p.x = s.ReadReal();
    p.y = s.ReadReal();
    p.speed = s.ReadReal();
  }
  return true;
}

void CPath::SaveToStream(CStream& s) const {
  s.WriteInteger(530);
  s.WriteInteger(kind);
  s.WriteBoolean(closed);
  s.WriteInteger(precision);
  s.WriteInteger(int32_t(points.size()));
  for (const auto& p : points) {
    s.WriteReal(p.x);
    s.WriteReal(p.y);
    s.WriteReal(p.speed);
  }
}
