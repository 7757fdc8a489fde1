#include "sound/Sound_Class.h"

ResourceTable<CSound> Sounds("sound");

bool CSound::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 800) return false;
  kind = s.ReadInteger();
  fileType = s.ReadString();
  fileName = s.ReadString();
  hasData = s.ReadBoolean();
  if (hasData) data = s.ReadBlock()->Bytes();
  effects = s.ReadInteger();
  volume = s.ReadReal();
  pan = s.ReadReal();
  preload = s.ReadBoolean();
  return true;
}

void CSound::SaveToStream(CStream& s) const {
  s.WriteInteger(800);
  s.WriteInteger(kind);
  s.WriteString(fileType);
  s.WriteString(fileName);
  s.WriteBoolean(hasData);
  if (hasData) s.WriteBlock(data);
  s.WriteInteger(effects);
  s.WriteReal(volume);
  s.WriteReal(pan);
  s.WriteBoolean(preload);
}
