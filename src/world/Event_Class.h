// An event's action list as stored (inside objects and time lines).
#pragma once

#include <vector>

#include "world/Action_Class.h"

class CEvent {
 public:
  std::vector<CAction> actions;

  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CEvent&) const = default;
};
