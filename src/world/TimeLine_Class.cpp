/*
 * Loads and saves time line records through their field list.
 */
#include "world/TimeLine_Class.h"

ResourceTable<CTimeLine> TimeLines("timeline");

bool CTimeLine::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void CTimeLine::SaveToStream(CStream& s) const { WriteRecord(s, *this); }
