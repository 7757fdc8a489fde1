#include "code/Script_Class.h"

#include "code/Code_Main.h"

ResourceTable<CScript> Scripts("script");

CScript::CScript() = default;
CScript::~CScript() = default;
CScript::CScript(CScript&&) noexcept = default;
CScript& CScript::operator=(CScript&&) noexcept = default;

bool CScript::LoadFromStream(CStream& s) {
  *this = CScript();
  if (s.ReadInteger() != 800) return false;
  code = s.ReadString();
  return true;
}

void CScript::SaveToStream(CStream& s) const {
  s.WriteInteger(800);
  s.WriteString(code);
}
