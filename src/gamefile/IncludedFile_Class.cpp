/*
 * Defines the list of included files and the stream reading and writing of a CDataFile. Both are
 * driven by its Fields list through ReadRecord and WriteRecord.
 */
#include "gamefile/IncludedFile_Class.h"

std::vector<CDataFile> IncludedFiles;

bool CDataFile::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void CDataFile::SaveToStream(CStream& s) const { WriteRecord(s, *this); }

bool CDataFile::operator==(const CDataFile& o) const {
  // createdPath is left out, so exported and unexported copies of a record compare equal.
  return fileName == o.fileName && sourcePath == o.sourcePath && stored == o.stored &&
         size == o.size && dataPresent == o.dataPresent && data == o.data &&
         exportKind == o.exportKind && exportFolder == o.exportFolder &&
         overwrite == o.overwrite && freeAfterExport == o.freeAfterExport &&
         removeAtEnd == o.removeAtEnd;
}
