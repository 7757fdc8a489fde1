/*
 * Reads and writes an event record; loading clears the event first, so nothing from before the
 * read remains.
 */
#include "world/Event_Class.h"

bool CEvent::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void CEvent::SaveToStream(CStream& s) const { WriteRecord(s, *this); }
