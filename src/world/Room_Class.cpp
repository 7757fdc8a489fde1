#include "world/Room_Class.h"

#include "graphics/Background_Class.h"

ResourceTable<CRoom> Rooms("room");
int32_t RoomLastInstanceId = 100000;
int32_t RoomLastTileId = 10000000;

namespace {

void ReadLayer(CStream& s, CBack& b, const CRoom& room) {
  b.visible = s.ReadBoolean();
  b.foreground = s.ReadBoolean();
  b.background = s.ReadInteger();
  b.x = s.ReadInteger();
  b.y = s.ReadInteger();
  b.htiled = s.ReadBoolean();
  b.vtiled = s.ReadBoolean();
  b.hspeed = s.ReadInteger();
  b.vspeed = s.ReadInteger();
  b.stretch = s.ReadBoolean();
  if (const CBackground* bg = b.stretch ? Backgrounds.Get(b.background) : nullptr) {
    if (bg->image.width > 0) b.xscale = double(room.width) / bg->image.width;
    if (bg->image.height > 0) b.yscale = double(room.height) / bg->image.height;
  }
}

void WriteLayer(CStream& s, const CBack& b) {
  s.WriteBoolean(b.visible);
  s.WriteBoolean(b.foreground);
  s.WriteInteger(b.background);
  s.WriteInteger(int32_t(b.x));
  s.WriteInteger(int32_t(b.y));
  s.WriteBoolean(b.htiled);
  s.WriteBoolean(b.vtiled);
  s.WriteInteger(int32_t(b.hspeed));
  s.WriteInteger(int32_t(b.vspeed));
  s.WriteBoolean(b.stretch);
}

void ReadView(CStream& s, CView& v) {
  v.visible = s.ReadBoolean();
  v.xview = s.ReadInteger();
  v.yview = s.ReadInteger();
  v.wview = s.ReadInteger();
  v.hview = s.ReadInteger();
  v.xport = s.ReadInteger();
  v.yport = s.ReadInteger();
  v.wport = s.ReadInteger();
  v.hport = s.ReadInteger();
  v.hborder = s.ReadInteger();
  v.vborder = s.ReadInteger();
  v.hspeed = s.ReadInteger();
  v.vspeed = s.ReadInteger();
  v.follow = s.ReadInteger();
}

void WriteView(CStream& s, const CView& v) {
  for (int32_t x : {int32_t(v.visible ? 1 : 0), v.xview, v.yview, v.wview, v.hview, v.xport,
                    v.yport, v.wport, v.hport, v.hborder, v.vborder, v.hspeed, v.vspeed,
                    v.follow})
    s.WriteInteger(x);
}

}  // namespace

bool CRoom::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 541) return false;
  caption = s.ReadString();
  width = s.ReadInteger();
  height = s.ReadInteger();
  speed = s.ReadInteger();
  persistent = s.ReadBoolean();
  colour = s.ReadInteger();
  showColour = s.ReadBoolean();
  creationCode = s.ReadString();
  backgroundCount = s.ReadInteger();
  if (backgroundCount < 0 || backgroundCount > kRoomLayers) return false;
  for (int i = 0; i < backgroundCount; ++i) ReadLayer(s, backgrounds[size_t(i)], *this);
  viewsEnabled = s.ReadBoolean();
  viewCount = s.ReadInteger();
  if (viewCount < 0 || viewCount > kRoomViews) return false;
  for (int i = 0; i < viewCount; ++i) ReadView(s, views[size_t(i)]);
  int32_t n = s.ReadCount(20);  // x, y, object, id, code length: 5 integers
  instances.resize(size_t(n));
  for (auto& in : instances) {
    in.x = s.ReadInteger();
    in.y = s.ReadInteger();
    in.object = s.ReadInteger();
    in.id = s.ReadInteger();
    in.creationCode = s.ReadString();
  }
  n = s.ReadCount(36);
  tiles.resize(size_t(n));
  for (auto& t : tiles) {
    t.x = s.ReadInteger();
    t.y = s.ReadInteger();
    t.background = s.ReadInteger();
    t.left = s.ReadInteger();
    t.top = s.ReadInteger();
    t.width = s.ReadInteger();
    t.height = s.ReadInteger();
    t.depth = s.ReadInteger();
    t.id = s.ReadInteger();
  }
  return true;
}

void CRoom::SaveToStream(CStream& s) const {
  s.WriteInteger(541);
  s.WriteString(caption);
  s.WriteInteger(width);
  s.WriteInteger(height);
  s.WriteInteger(speed);
  s.WriteBoolean(persistent);
  s.WriteInteger(colour);
  s.WriteBoolean(showColour);
  s.WriteString(creationCode);
  s.WriteInteger(backgroundCount);
  for (int i = 0; i < backgroundCount && i < kRoomLayers; ++i) WriteLayer(s, backgrounds[size_t(i)]);
  s.WriteBoolean(viewsEnabled);
  s.WriteInteger(viewCount);
  for (int i = 0; i < viewCount && i < kRoomViews; ++i) WriteView(s, views[size_t(i)]);
  s.WriteInteger(int32_t(instances.size()));
  for (const auto& in : instances) {
    s.WriteInteger(in.x);
    s.WriteInteger(in.y);
    s.WriteInteger(in.object);
    s.WriteInteger(in.id);
    s.WriteString(in.creationCode);
  }
  s.WriteInteger(int32_t(tiles.size()));
  for (const auto& t : tiles) {
    for (int32_t v : {int32_t(t.x), int32_t(t.y), t.background, t.left, t.top, t.width, t.height,
                      int32_t(t.depth), t.id})
      s.WriteInteger(v);
  }
}
