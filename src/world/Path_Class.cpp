/*
 * Path table; loading resets every field, cached polyline included, before reading.
 */
#include "world/Path_Class.h"

ResourceTable<CPath> Paths("path");

bool CPath::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void CPath::SaveToStream(CStream& s) const { WriteRecord(s, *this); }
