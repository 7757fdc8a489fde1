#include "gamefile/IncludedFile_Class.h"

std::vector<CDataFile> IncludedFiles;

bool CDataFile::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 800) return false;
  fileName = s.ReadString();
  sourcePath = s.ReadString();
  stored = s.ReadBoolean();
  size = s.ReadInteger();
  dataPresent = s.ReadBoolean();
  if (stored && dataPresent) data = s.ReadBlock()->Bytes();
  exportKind = s.ReadInteger();
  exportFolder = s.ReadString();
  overwrite = s.ReadBoolean();
  freeAfterExport = s.ReadBoolean();
  removeAtEnd = s.ReadBoolean();
  return true;
}

void CDataFile::SaveToStream(CStream& s) const {
  s.WriteInteger(800);
  s.WriteString(fileName);
  s.WriteString(sourcePath);
  s.WriteBoolean(stored);
  s.WriteInteger(size);
  s.WriteBoolean(dataPresent);
  if (stored && dataPresent) s.WriteBlock(data);
  s.WriteInteger(exportKind);
  s.WriteString(exportFolder);
  s.WriteBoolean(overwrite);
  s.WriteBoolean(freeAfterExport);
  s.WriteBoolean(removeAtEnd);
}

bool CDataFile::operator==(const CDataFile& o) const {
  return fileName == o.fileName && sourcePath == o.sourcePath && stored == o.stored &&
         size == o.size && dataPresent == o.dataPresent && data == o.data &&
         exportKind == o.exportKind && exportFolder == o.exportFolder &&
         overwrite == o.overwrite && freeAfterExport == o.freeAfterExport &&
         removeAtEnd == o.removeAtEnd;
}
