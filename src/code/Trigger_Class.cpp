/*
 * Reads and writes trigger records through Fields; Triggers holds every trigger.
 */
#include "code/Trigger_Class.h"

ResourceTable<CTrigger> Triggers("trigger");

bool CTrigger::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void CTrigger::SaveToStream(CStream& s) const { WriteRecord(s, *this); }
