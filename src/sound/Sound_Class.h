// A sound resource as stored: its kind, source file name and type, the
// complete sound file, effects, volume, pan and preload flag. Playing it
// belongs to the sound system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamefile/Resource_Table.h"
#include "gamefile/Record_Fields.h"

class CSound {
 public:
  int32_t kind = 0;       // 0..2 from memory, 3 through the multimedia player
  std::string fileType;   // extension of the source file, with its dot
  std::string fileName;
  bool hasData = false;
  std::vector<uint8_t> data;
  int32_t effects = 0;
  double volume = 1.0;
  double pan = 0.0;
  bool preload = true;

  template <class V>
  void Fields(V& v) {
    v.Version(800);
    v.Int("kind", kind, 0);
    v.Str("fileType", fileType);
    v.Str("fileName", fileName);
    v.Present("data", hasData, [&](auto& v) { v.Block("data", data, FileName{"sounds", "", FileExtension()}); });
    v.Int("effects", effects, 0);
    v.Real("volume", volume, 1.0);
    v.Real("pan", pan, 0.0);
    v.Bool("preload", preload, true);
  }
  // The file type as a file extension: letters, digits and dots, at most 8.
  std::string FileExtension() const;
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CSound&) const = default;
};

extern ResourceTable<CSound> Sounds;
