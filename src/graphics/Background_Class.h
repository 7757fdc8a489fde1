// A background resource as stored: one picture.
#pragma once

#include "gamefile/Record_Bitmap.h"
#include "gamefile/Resource_Table.h"

class CBackground {
 public:
  RBitmapRecord image;

  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CBackground&) const = default;
};

extern ResourceTable<CBackground> Backgrounds;
