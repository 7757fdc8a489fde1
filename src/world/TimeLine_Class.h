// A time line as stored: moments (a step number and the actions to perform
// at it), in stored order.
#pragma once

#include <cstdint>
#include <vector>

#include "gamefile/Resource_Table.h"
#include "world/Event_Class.h"

struct RMoment {
  int32_t step = 0;
  CEvent event;
  bool operator==(const RMoment&) const = default;
};

class CTimeLine {
 public:
  std::vector<RMoment> moments;

  template <class V>
  void Fields(V& v) {
    v.Version(500);
    // A moment is at least its step, the event's version and its action count.
    v.List("moments", moments, Count::Fits(12), [](auto& v, RMoment& m) {
      v.Int("step", m.step, 0);
      m.event.Fields(v);
    });
  }
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CTimeLine&) const = default;
};

extern ResourceTable<CTimeLine> TimeLines;
