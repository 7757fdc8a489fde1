/*
 * Keeps the table of fonts and reads or writes each font through its field list.
 */
#include "graphics/text/Font_Class.h"

ResourceTable<CFont> Fonts("font");

// Resetting first gives fields absent from the stream their defaults and puts sprite and textureId
// back to -1.
bool CFont::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void CFont::SaveToStream(CStream& s) const { WriteRecord(s, *this); }
