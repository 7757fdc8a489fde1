// A trigger as stored: its name, condition code, moment and constant name.
// Compiling and checking triggers comes with the code language.
#pragma once

#include <cstdint>
#include <string>

#include "gamefile/Resource_Table.h"
#include "gamefile/Record_Fields.h"

class CTrigger {
 public:
  std::string name;
  std::string condition;
  int32_t moment = 0;
  std::string constantName;

  template <class V>
  void Fields(V& v) {
    v.Version(800);
    v.Str("name", name);
    v.Str("condition", condition);
    v.Int("moment", moment, 0);
    v.Str("constant", constantName);
  }
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CTrigger&) const = default;
};

// Slots keep their index; a trigger's name is inside its record.
extern ResourceTable<CTrigger> Triggers;
