#include "code/Trigger_Class.h"

ResourceTable<CTrigger> Triggers("trigger");

bool CTrigger::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 800) return false;
  name = s.ReadString();
  condition = s.ReadString();
  moment = s.ReadInteger();
  constantName = s.ReadString();
  return true;
}

void CTrigger::SaveToStream(CStream& s) const {
  s.WriteInteger(800);
  s.WriteString(name);
  s.WriteString(condition);
  s.WriteInteger(moment);
  s.WriteString(constantName);
}
