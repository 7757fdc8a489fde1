// An event's action list as stored (inside objects and time lines).
#pragma once

#include <vector>

#include "world/Action_Class.h"

class CEvent {
 public:
  std::vector<CAction> actions;

  template <class V>
  void Fields(V& v) {
    v.Version(400);
    // An action is at least 15 integers.
    v.List("actions", actions, Count::Fits(4 * 15), [](auto& v, CAction& a) { a.Fields(v); });
  }
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CEvent&) const = default;
};
