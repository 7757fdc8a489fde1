/*
 * Stores a background as the marker 710 and one picture; loading resets first and fails on another
 * marker.
 */
#include "graphics/Background_Class.h"

ResourceTable<CBackground> Backgrounds("background");

bool CBackground::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 710) return false;
  return image.LoadFromStream(s);
}

void CBackground::SaveToStream(CStream& s) const {
  s.WriteInteger(710);
  image.SaveToStream(s);
}
