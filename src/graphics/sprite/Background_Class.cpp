/*
 * Reads and writes background records through the shared field list, and reads and writes the
 * stand-alone background file, whose block holds version 710, a flag, six integers and the
 * picture.
 */
#include "graphics/sprite/Background_Class.h"

ResourceTable<CBackground> Backgrounds("background");

bool CBackground::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void CBackground::SaveToStream(CStream& s) const { WriteRecord(s, *this); }

bool LoadBackgroundFile(const std::string& path, RBitmapRecord& out) {
  return ReadStandAloneFile(path, [&](CStream& s) {
    if (s.ReadInteger() != 710) return false;
    s.ReadBoolean();
    s.Skip(6 * 4);
    // Read into a local so that out is left untouched when the picture fails to load.
    RBitmapRecord image;
    if (!image.LoadFromStream(s)) return false;
    out = std::move(image);
    return true;
  });
}

void SaveBackgroundFile(CStream& s, const RBitmapRecord& image) {
  CStream b;
  b.WriteInteger(710);
  b.WriteBoolean(false);
  for (int i = 0; i < 6; ++i) b.WriteInteger(0);
  image.SaveToStream(b);
  WriteStandAloneFile(s, b);
}
