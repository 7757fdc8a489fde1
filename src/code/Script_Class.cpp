#include "code/Script_Class.h"

ResourceTable<CScript> Scripts("script");

bool CScript::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 800) return false;
  code = s.ReadString();
  return true;
}

void CScript::SaveToStream(CStream& s) const {
  s.WriteInteger(800);
  s.WriteString(code);
}
