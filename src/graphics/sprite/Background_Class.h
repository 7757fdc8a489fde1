// A background resource as stored: one picture.
#pragma once

#include <string>

#include "gamefile/Record_Bitmap.h"
#include "gamefile/Resource_Table.h"

class CBackground {
 public:
  RBitmapRecord image;
  int texture = -1;  // made once the device exists

  template <class V>
  void Fields(V& v) {
    v.Version(710);
    v.Bitmap("image", image, FileName{"backgrounds", "", ".png"});
  }
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CBackground&) const = default;
};

extern ResourceTable<CBackground> Backgrounds;

// The stand-alone background file (".ldbck"): the marker 1234321, then a
// compressed block with version 710, a flag and six integers that are not
// used, and the picture. False when missing, damaged or another version.
bool LoadBackgroundFile(const std::string& path, RBitmapRecord& out);
void SaveBackgroundFile(CStream& s, const RBitmapRecord& image);
