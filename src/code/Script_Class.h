// A script resource as stored: its source text. Compiling comes with the
// code language.
#pragma once

#include <string>

#include "gamefile/Resource_Table.h"
#include "gamefile/Support_Stream.h"

class CScript {
 public:
  std::string code;

  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CScript&) const = default;
};

extern ResourceTable<CScript> Scripts;
