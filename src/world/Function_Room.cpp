// The room resource functions: they change the stored rooms, which show
// when a room is next copied from its resource.
#include <memory>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "graphics/sprite/Background_Class.h"
#include "world/Object_Class.h"
#include "world/Game_State.h"
#include "world/Room_Main.h"

namespace {

// A missing room yields null, and each setter below then does nothing without an error.
CRoom* RoomArg(const RValue* args, int i) { return Rooms.Get(ArgInt(args, i)); }

BUILTIN(RoomExists) { result.SetReal(BoolReal(Rooms.Exists(ArgInt(args, 0)))); }
BUILTIN(RoomName) { result.SetString(Rooms.Name(ArgInt(args, 0))); }

BUILTIN(SetWidth) {
  // Width and height are stored as given, with no range test.
  if (CRoom* room = RoomArg(args, 0)) room->width = ArgInt(args, 1);
}
BUILTIN(SetHeight) {
  if (CRoom* room = RoomArg(args, 0)) room->height = ArgInt(args, 1);
}
BUILTIN(SetCaption) {
  if (CRoom* room = RoomArg(args, 0)) room->caption = ArgText(args, 1).str();
}
BUILTIN(SetPersistent) {
  if (CRoom* room = RoomArg(args, 0)) room->persistent = ArgBool(args, 1);
}
BUILTIN(SetCode) {
  if (CRoom* room = RoomArg(args, 0)) room->creationCode = ArgText(args, 1).str();
}
BUILTIN(SetBackgroundColor) {
  if (CRoom* room = RoomArg(args, 0)) {
    // The colour and whether it is shown are set together.
    room->colour = ArgInt(args, 1);
    room->showColour = ArgBool(args, 2);
  }
}

BUILTIN(SetBackground) {
  CRoom* room = RoomArg(args, 0);
  const int b = ArgInt(args, 1);
  // A missing room or a layer index outside 0..kRoomLayers-1 changes nothing.
  if (!room || b < 0 || b >= kRoomLayers) return;
  CBack& l = room->backgrounds[size_t(b)];
  l.visible = ArgBool(args, 2);
  l.foreground = ArgBool(args, 3);
  l.background = ArgInt(args, 4);
  l.x = ArgReal(args, 5);
  l.y = ArgReal(args, 6);
  l.htiled = ArgBool(args, 7);
  l.vtiled = ArgBool(args, 8);
  l.hspeed = ArgReal(args, 9);
  l.vspeed = ArgReal(args, 10);
  l.alpha = ArgReal(args, 11);
  // Scale and stretch are not arguments, so every call resets them to 1 and false.
  l.xscale = l.yscale = 1;
  l.stretch = false;
}

BUILTIN(SetView) {
  CRoom* room = RoomArg(args, 0);
  const int v = ArgInt(args, 1);
  // A view index outside 0..kRoomViews-1 changes nothing, like an out-of-range layer.
  if (!room || v < 0 || v >= kRoomViews) return;  // like the layer case
  CView& view = room->views[size_t(v)];
  view.visible = ArgBool(args, 2);
  view.xview = ArgInt(args, 3);
  view.yview = ArgInt(args, 4);
  view.wview = ArgInt(args, 5);
  view.hview = ArgInt(args, 6);
  view.xport = ArgInt(args, 7);
  view.yport = ArgInt(args, 8);
  view.wport = ArgInt(args, 9);
  view.hport = ArgInt(args, 10);
  view.hborder = ArgInt(args, 11);
  view.vborder = ArgInt(args, 12);
  view.hspeed = ArgInt(args, 13);
  view.vspeed = ArgInt(args, 14);
  view.follow = ArgInt(args, 15);
}

BUILTIN(SetViewEnabled) {
  if (CRoom* room = RoomArg(args, 0)) room->viewsEnabled = ArgBool(args, 1);
}

// The result is the index of a new, default-constructed room.
BUILTIN(RoomAdd) { result.SetReal(Rooms.AddNew(std::make_unique<CRoom>())); }

BUILTIN(RoomDuplicate) {
  const CRoom* source = ArgResource(Rooms, args, 0, "Trying to duplicate non-existing room.");
  // A missing source gets an error from ArgResource and leaves the result unset.
  if (source) result.SetReal(Rooms.AddNew(std::make_unique<CRoom>(*source)));
}

// An empty slot (a deleted room) gets a new room; an index outside the
// table cannot be assigned to.
BUILTIN(RoomAssign) {
  const int ind = ArgInt(args, 0);
  CRoom* target = RoomArg(args, 0);
  const CRoom* source = RoomArg(args, 1);
  // The error comes from a missing source, or from a missing target whose index Fill cannot take.
  if (!source || (!target && !Rooms.Fill(ind, std::make_unique<CRoom>(*source)))) {
    GameError("Error assigning a room.");
    return;
  }
  // Assigning a room to itself is skipped; otherwise the target is replaced by a copy of the
  // source.
  if (target && target != source) *target = CRoom(*source);
}

BUILTIN(InstanceAdd) {
  CRoom* room = RoomArg(args, 0);
  if (!room) {
    result.SetReal(-1);
    return;
  }
  RRoomInstance inst;
  inst.x = ArgInt(args, 1);
  inst.y = ArgInt(args, 2);
  inst.object = ArgInt(args, 3);
  // Ids come from the game-wide counter: with lastInstanceId 7 the new instance gets 8.
  inst.id = ++Game.lastInstanceId;
  // The instance goes into the stored room only, not into a room that is already live.
  room->instances.push_back(inst);
  result.SetReal(inst.id);
}

BUILTIN(InstanceClear) {
  if (CRoom* room = RoomArg(args, 0)) room->instances.clear();
}

// Shared by both tile builtins: arguments 0..8 are room, background, source rectangle, position
// and depth; scale and alpha come from the caller.
void TileAdd(const RValue* args, RValue& result, double xscale, double yscale, double alpha) {
  CRoom* room = RoomArg(args, 0);
  if (!room) {
    result.SetReal(-1);
    return;
  }
  // Unlike a missing room, a missing background is reported as an error; both give -1.
  if (!ArgResource(Backgrounds, args, 1, "Background does not exist.")) {
    result.SetReal(-1);
    return;
  }
  RTile t;
  t.background = ArgInt(args, 1);
  t.left = ArgInt(args, 2);
  t.top = ArgInt(args, 3);
  t.width = ArgInt(args, 4);
  t.height = ArgInt(args, 5);
  t.x = ArgReal(args, 6);
  t.y = ArgReal(args, 7);
  t.depth = ArgReal(args, 8);
  t.xscale = xscale;
  t.yscale = yscale;
  t.alpha = alpha;
  // Tile ids come from their own counter, separate from instance ids.
  t.id = ++Game.lastTileId;
  room->tiles.push_back(t);
  result.SetReal(t.id);
}

BUILTIN(RoomTileAdd) { TileAdd(args, result, 1, 1, 1); }
// The plain form uses scale 1 and alpha 1; the extended one reads them from arguments 9 to 11.
BUILTIN(RoomTileAddExt) { TileAdd(args, result, ArgReal(args, 9), ArgReal(args, 10), ArgReal(args, 11)); }
BUILTIN(RoomTileClear) {
  // Clears the stored room's tiles; a missing room is ignored.
  if (CRoom* room = RoomArg(args, 0)) room->tiles.clear();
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

// The count is taken from the table itself, so a new entry needs no other change.
void RegisterRoomFunctions() { RegisterFunctions(kRoomFunctions, int(std::size(kRoomFunctions))); }
