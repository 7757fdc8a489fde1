// An included file: arbitrary bytes stored in the game and exported at
// start-up or by the game's code according to its settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamefile/Record_Fields.h"

class CDataFile {
 public:
  std::string fileName;
  std::string sourcePath;
  bool stored = false;
  int32_t size = 0;
  bool dataPresent = false;
  std::vector<uint8_t> data;
  int32_t exportKind = 2;  // 0 none, 1 temporary directory, 2 working directory, 3 export folder
  std::string exportFolder;
  bool overwrite = false;
  bool freeAfterExport = true;
  bool removeAtEnd = true;
  // Path of the copy this run created at export (not part of the record);
  // only such a copy is removed at the end.
  std::string createdPath;

  template <class V>
  void Fields(V& v) {
    v.Version(800);
    v.Str("fileName", fileName);
    v.Str("sourcePath", sourcePath);
    // A project that names a data file has it stored unless it says otherwise.
    bool hasData = v.Given("data");
    v.Bool("stored", stored, hasData);
    v.Int("size", size, [this] { return int32_t(data.size()); });
    v.Bool("dataPresent", dataPresent, hasData);
    v.Optional("data", data, stored && dataPresent, FileName{"included", "", "", fileName});
    v.Int("exportKind", exportKind, 2);
    v.Str("exportFolder", exportFolder);
    v.Bool("overwrite", overwrite, false);
    v.Bool("freeAfterExport", freeAfterExport, true);
    v.Bool("removeAtEnd", removeAtEnd, true);
  }
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CDataFile& o) const;
};

extern std::vector<CDataFile> IncludedFiles;
