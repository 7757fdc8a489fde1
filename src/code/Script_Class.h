// A script resource: its source text as stored, and the compiled unit once
// the code language has compiled it.
#pragma once

#include <memory>
#include <string>

#include "gamefile/Resource_Table.h"
#include "gamefile/Record_Fields.h"

class CCode;

class CScript {
 public:
  CScript();
  ~CScript();
  CScript(CScript&&) noexcept;
  CScript& operator=(CScript&&) noexcept;

  std::string code;
  std::unique_ptr<CCode> compiled;  // made by the first compilation

  template <class V>
  void Fields(V& v) {
    v.Version(800);
    v.Text("file", code, FileName{"scripts", "", ".txt"});
  }
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  // Records compare by what is stored.
  bool operator==(const CScript& o) const { return code == o.code; }
};

extern ResourceTable<CScript> Scripts;
