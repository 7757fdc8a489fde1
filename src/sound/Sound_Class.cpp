/*
 * Holds the sound resource table and reads or writes each record through its field list.
 */
#include "sound/Sound_Class.h"

#include <cctype>

ResourceTable<CSound> Sounds("sound");

bool CSound::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void CSound::SaveToStream(CStream& s) const { WriteRecord(s, *this); }

std::string CSound::FileExtension() const {
  std::string ext;
  for (char c : fileType)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.') ext += c;
  return ext.substr(0, 8);
}
