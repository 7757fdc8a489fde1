// Fuzzes the text readers of the data structures (ds_*_read): the first
// byte picks the kind, the rest is the text. A text that reads must write
// back to a text that reads again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "code/Code_Error.h"
#include "datastruct/DS_Structures.h"
#include "gamefile/Option_Main.h"

namespace {

// Read, write, read the written text, write again: both texts must agree.
// A map keeps its count only: keys within the comparison tolerance are not
// transitively ordered, so a second sort may list them otherwise.
template <class T>
void RoundTrip(std::string_view text, bool sameText = true) {
  T first;
  if (!first.Read(text)) return;
  const std::string written = first.Write();
  if (written.empty()) return;  // longer than a string may be
  T second;
  if (!second.Read(written)) std::abort();
  if (sameText && second.Write() != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    Settings.DisplayErrors = false;
    Settings.WriteErrors = false;
    return true;
  }();
  (void)once;
  if (size == 0) return 0;
  Errors.Reset();
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 6) {
    case 0: RoundTrip<CDS_Stack>(text); break;
    case 1: {
      RoundTrip<CDS_Queue>(text);
      CDS_Queue q;  // the stale slots past the tail survive compaction
      if (q.Read(text))
        while (q.Size() > 0) q.Dequeue();
      break;
    }
    case 2: RoundTrip<CDS_List>(text); break;
    case 3: {
      RoundTrip<CDS_Map>(text, false);
      CDS_Map m;
      if (m.Read(text) && m.Count() > 0) {
        const RValue key = m.Key(m.Count() / 2);  // a copy: Delete frees the entry
        m.FindValue(key);
        m.FindPrevious(key);
        m.FindNext(key);
        m.Delete(key);
      }
      break;
    }
    case 4: {
      RoundTrip<CDS_Priority>(text);
      CDS_Priority p;
      if (p.Read(text))
        while (!p.values.empty()) p.RemoveAt(p.MinIndex());
      break;
    }
    case 5: {
      RoundTrip<CDS_Grid>(text);
      CDS_Grid g;
      if (g.Read(text) && !g.cells.empty()) g.RegionStats(g.Region(0, 0, g.width - 1, g.height - 1));
      break;
    }
  }
  return 0;
}
