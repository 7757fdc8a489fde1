/*
 * Loads and saves a script through the shared record reader and writer.
 */
#include "code/Script_Class.h"

#include "code/Code_Main.h"

ResourceTable<CScript> Scripts("script");

CScript::CScript() = default;
CScript::~CScript() = default;
CScript::CScript(CScript&&) noexcept = default;
CScript& CScript::operator=(CScript&&) noexcept = default;

bool CScript::LoadFromStream(CStream& s) {
  *this = CScript();
  return ReadRecord(s, *this);
}

void CScript::SaveToStream(CStream& s) const { WriteRecord(s, *this); }
