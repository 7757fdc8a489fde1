// The room resource functions: they change the stored rooms, which show
// when a room is next copied from its resource.
#include <memory>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "graphics/Background_Class.h"
#include "world/Object_Class.h"
#include "world/Room_Main.h"

namespace {

int Int(const RValue& v) { return RoundToInt32(v.real); }
CRoom* RoomArg(const RValue& v) { return Rooms.Get(Int(v)); }

void RoomExists(CInstance*, CInstance*, int, RValue* a, RValue& r) { r.SetReal(BoolReal(Rooms.Exists(Int(a[0])))); }
void RoomName(CInstance*, CInstance*, int, RValue* a, RValue& r) { r.SetString(Rooms.Name(Int(a[0]))); }

void SetWidth(CInstance*, CInstance*, int, RValue* a, RValue&) {
  if (CRoom* room = RoomArg(a[0])) room->width = Int(a[1]);
}
void SetHeight(CInstance*, CInstance*, int, RValue* a, RValue&) {
  if (CRoom* room = RoomArg(a[0])) room->height = Int(a[1]);
}
void SetCaption(CInstance*, CInstance*, int, RValue* a, RValue&) {
  if (CRoom* room = RoomArg(a[0])) room->caption = a[1].str.str();
}
void SetPersistent(CInstance*, CInstance*, int, RValue* a, RValue&) {
  if (CRoom* room = RoomArg(a[0])) room->persistent = IsTrue(a[1]);
}
void SetCode(CInstance*, CInstance*, int, RValue* a, RValue&) {
  if (CRoom* room = RoomArg(a[0])) room->creationCode = a[1].str.str();
}
void SetBackgroundColor(CInstance*, CInstance*, int, RValue* a, RValue&) {
  if (CRoom* room = RoomArg(a[0])) {
    room->colour = Int(a[1]);
    room->showColour = IsTrue(a[2]);
  }
}

void SetBackground(CInstance*, CInstance*, int, RValue* a, RValue&) {
  CRoom* room = RoomArg(a[0]);
  const int b = Int(a[1]);
  if (!room || b < 0 || b >= kRoomLayers) return;
  CBack& l = room->backgrounds[size_t(b)];
  l.visible = IsTrue(a[2]);
  l.foreground = IsTrue(a[3]);
  l.background = Int(a[4]);
  l.x = a[5].real;
  l.y = a[6].real;
  l.htiled = IsTrue(a[7]);
  l.vtiled = IsTrue(a[8]);
  l.hspeed = a[9].real;
  l.vspeed = a[10].real;
  l.alpha = a[11].real;
  l.xscale = l.yscale = 1;
  l.stretch = false;
}

void SetView(CInstance*, CInstance*, int, RValue* a, RValue&) {
  CRoom* room = RoomArg(a[0]);
  const int v = Int(a[1]);
  if (!room || v < 0 || v >= kRoomViews) return;  // like the layer case
  CView& view = room->views[size_t(v)];
  view.visible = IsTrue(a[2]);
  view.xview = Int(a[3]);
  view.yview = Int(a[4]);
  view.wview = Int(a[5]);
  view.hview = Int(a[6]);
  view.xport = Int(a[7]);
  view.yport = Int(a[8]);
  view.wport = Int(a[9]);
  view.hport = Int(a[10]);
  view.hborder = Int(a[11]);
  view.vborder = Int(a[12]);
  view.hspeed = Int(a[13]);
  view.vspeed = Int(a[14]);
  view.follow = Int(a[15]);
}

void SetViewEnabled(CInstance*, CInstance*, int, RValue* a, RValue&) {
  if (CRoom* room = RoomArg(a[0])) room->viewsEnabled = IsTrue(a[1]);
}

void RoomAdd(CInstance*, CInstance*, int, RValue*, RValue& r) { r.SetReal(Rooms.AddNew(std::make_unique<CRoom>())); }

void RoomDuplicate(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  const CRoom* source = RoomArg(a[0]);
  if (!source) {
    GameError("Trying to duplicate non-existing room.");
    return;
  }
  r.SetReal(Rooms.AddNew(std::make_unique<CRoom>(*source)));
}

// An empty slot (a deleted room) gets a new room; an index outside the
// table cannot be assigned to.
void RoomAssign(CInstance*, CInstance*, int, RValue* a, RValue&) {
  const int ind = Int(a[0]);
  CRoom* target = RoomArg(a[0]);
  const CRoom* source = RoomArg(a[1]);
  if (!source || (!target && !Rooms.Fill(ind, std::make_unique<CRoom>(*source)))) {
    GameError("Error assigning a room.");
    return;
  }
  if (target && target != source) *target = CRoom(*source);
}

void InstanceAdd(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  CRoom* room = RoomArg(a[0]);
  if (!room) {
    r.SetReal(-1);
    return;
  }
  RRoomInstance inst;
  inst.x = Int(a[1]);
  inst.y = Int(a[2]);
  inst.object = Int(a[3]);
  inst.id = ++LastInstanceId;
  room->instances.push_back(inst);
  r.SetReal(inst.id);
}

void InstanceClear(CInstance*, CInstance*, int, RValue* a, RValue&) {
  if (CRoom* room = RoomArg(a[0])) room->instances.clear();
}

void TileAdd(RValue* a, RValue& r, double xscale, double yscale, double alpha) {
  CRoom* room = RoomArg(a[0]);
  if (!room) {
    r.SetReal(-1);
    return;
  }
  if (!Backgrounds.Exists(Int(a[1]))) {
    GameError("Background does not exist.");
    r.SetReal(-1);
    return;
  }
  RTile t;
  t.background = Int(a[1]);
  t.left = Int(a[2]);
  t.top = Int(a[3]);
  t.width = Int(a[4]);
  t.height = Int(a[5]);
  t.x = a[6].real;
  t.y = a[7].real;
  t.depth = a[8].real;
  t.xscale = xscale;
  t.yscale = yscale;
  t.alpha = alpha;
  t.id = ++LastTileId;
  room->tiles.push_back(t);
  r.SetReal(t.id);
}

void RoomTileAdd(CInstance*, CInstance*, int, RValue* a, RValue& r) { TileAdd(a, r, 1, 1, 1); }
void RoomTileAddExt(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  TileAdd(a, r, a[9].real, a[10].real, a[11].real);
}
void RoomTileClear(CInstance*, CInstance*, int, RValue* a, RValue&) {
  if (CRoom* room = RoomArg(a[0])) room->tiles.clear();
}

const BuiltinEntry kRoomFunctions[] = {
    {"room_exists", RoomExists},
    {"room_name", RoomName},
    {"room_get_name", RoomName},
    {"room_set_width", SetWidth},
    {"room_set_height", SetHeight},
    {"room_set_caption", SetCaption},
    {"room_set_persistent", SetPersistent},
    {"room_set_code", SetCode},
    {"room_set_background_color", SetBackgroundColor},
    {"room_set_background", SetBackground},
    {"room_set_view", SetView},
    {"room_set_view_enabled", SetViewEnabled},
    {"room_add", RoomAdd},
    {"room_duplicate", RoomDuplicate},
    {"room_assign", RoomAssign},
    {"room_instance_add", InstanceAdd},
    {"room_instance_clear", InstanceClear},
    {"room_tile_add", RoomTileAdd},
    {"room_tile_add_ext", RoomTileAddExt},
    {"room_tile_clear", RoomTileClear},
};

}  // namespace

void RegisterRoomFunctions() { RegisterFunctions(kRoomFunctions, int(std::size(kRoomFunctions))); }
