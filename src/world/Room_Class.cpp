/*
 * Holds the room table and id counters, loads and saves room records, and derives the layer scales
 * after reading.
 */
#include "world/Room_Class.h"

ResourceTable<CRoom> Rooms("room");
int32_t RoomLastInstanceId = 100000;
int32_t RoomLastTileId = 10000000;

bool CRoom::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void CRoom::SaveToStream(CStream& s) const { WriteRecord(s, *this); }

// Only stored layers are visited. A stretched layer's scale is room size over image size (640 over
// 320 gives 2); a zero-sized image keeps its scale.
void CRoom::AfterRead() {
  for (int i = 0; i < backgroundCount; ++i) {
    CBack& b = backgrounds[size_t(i)];
    if (const CBackground* bg = b.stretch ? Backgrounds.Get(b.background) : nullptr) {
      if (bg->image.width > 0) b.xscale = double(width) / bg->image.width;
      if (bg->image.height > 0) b.yscale = double(height) / bg->image.height;
    }
  }
}
