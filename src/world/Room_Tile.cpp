/*
 * Script built-in functions that read, change, add, find and remove tiles in the current room's
 * tile list, by tile id or by depth layer and point. FindTile remembers the index of the last tile
 * it found in the room. Every removal resets that cache, because erasing shifts the indices of
 * later tiles. The id-based built-ins report a missing tile through ArgTile and then leave the
 * result as it was. Layers are matched by exact equality of the depth value, and
 * RegisterTileFunctions hands the name table to the function registry.
 */
#include "world/Game_State.h"
#include "world/Room_Tile.h"

#include <algorithm>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "graphics/sprite/Background_Class.h"
#include "world/Room_Main.h"

namespace {

// Null when no room is current; every caller then does nothing.
std::vector<RTile>* TileList() {
  CLiveRoom* room = CurrentRoom();
  return room ? &room->tiles : nullptr;
}

// The tile named by the first argument, or null after the report.
RTile* ArgTile(const RValue* args) {
  return FoundOrReport(FindTile(ArgInt(args, 0)), "Tile does not exist.");
}

// Raises a game error for an unknown background and returns false.
bool BackgroundExists(int b) {
  if (Backgrounds.Exists(b)) return true;
  GameError("Background does not exist.");
  return false;
}

// Point tests: source size, right and bottom edges excluded or included.
bool Contains(const RTile& t, double x, double y) {
  return t.x <= x && x < t.x + t.width && t.y <= y && y < t.y + t.height;
}
bool ContainsInclusive(const RTile& t, double x, double y) {
  return t.x <= x && x <= t.x + t.width && t.y <= y && y <= t.y + t.height;
}

template <class Pred>
void RemoveTiles(Pred pred) {
  // Erase-remove keeps the order of the remaining tiles, so list-order searches stay stable.
  std::vector<RTile>* tiles = TileList();
  if (!tiles) return;
  tiles->erase(std::remove_if(tiles->begin(), tiles->end(), pred), tiles->end());
  // Reset even when nothing was removed; the room is non-null here because TileList just returned
  // its list.
  CurrentRoom()->lastFoundTile = -1;
}

template <class Fn>
void ForLayer(double depth, Fn fn) {
  // Only tiles whose depth equals the given value exactly belong to the layer.
  if (std::vector<RTile>* tiles = TileList())
    for (RTile& t : *tiles)
      if (t.depth == depth) fn(t);
}

// ---- getters: one table of field readers ----

#define TILE_GET(name, expr)                                  \
  BUILTIN(name) {                                             \
    if (const RTile* t = ArgTile(args)) result.SetReal(expr); \
  }
// Each getter writes its field as a real; a missing tile leaves the result untouched, and
// visibility reads as 1 or 0.
TILE_GET(TileGetX, t->x)
TILE_GET(TileGetY, t->y)
TILE_GET(TileGetLeft, t->left)
TILE_GET(TileGetTop, t->top)
TILE_GET(TileGetWidth, t->width)
TILE_GET(TileGetHeight, t->height)
TILE_GET(TileGetDepth, t->depth)
TILE_GET(TileGetVisible, t->visible ? 1 : 0)
TILE_GET(TileGetXscale, t->xscale)
TILE_GET(TileGetYscale, t->yscale)
TILE_GET(TileGetBlend, t->blend)
TILE_GET(TileGetAlpha, t->alpha)
TILE_GET(TileGetBackground, t->background)
#undef TILE_GET

// ---- setters ----

BUILTIN(TileSetVisible) {
  if (RTile* t = ArgTile(args)) t->visible = ArgBool(args, 1);
}
BUILTIN(TileSetBackground) {
  RTile* t = ArgTile(args);
  int b = ArgInt(args, 1);
  // Short-circuit order: with a missing tile the background is never checked, so at most one error
  // is reported.
  if (t && BackgroundExists(b)) t->background = b;
}
BUILTIN(TileSetRegion) {
  if (RTile* t = ArgTile(args)) {
    t->left = ArgInt(args, 1);
    t->top = ArgInt(args, 2);
    t->width = ArgInt(args, 3);
    t->height = ArgInt(args, 4);
  }
}
BUILTIN(TileSetPosition) {
  if (RTile* t = ArgTile(args)) {
    t->x = ArgReal(args, 1);
    t->y = ArgReal(args, 2);
  }
}
BUILTIN(TileSetDepth) {
  // Changing depth moves the tile to another layer for the layer functions; nothing is re-sorted
  // here.
  if (RTile* t = ArgTile(args)) t->depth = ArgReal(args, 1);
}
BUILTIN(TileSetScale) {
  if (RTile* t = ArgTile(args)) {
    t->xscale = ArgReal(args, 1);
    t->yscale = ArgReal(args, 2);
  }
}
BUILTIN(TileSetBlend) {
  if (RTile* t = ArgTile(args)) t->blend = ArgInt(args, 1);
}
BUILTIN(TileSetAlpha) {
  if (RTile* t = ArgTile(args)) t->alpha = ArgReal(args, 1);
}

// ---- the list ----

BUILTIN(TileAdd) {
  // The result stays -1 on any failure; the background is checked before the room, so a bad
  // background reports an error even without a room.
  result.SetReal(-1);
  int b = ArgInt(args, 0);
  std::vector<RTile>* tiles = TileList();
  if (!BackgroundExists(b) || !tiles) return;
  RTile t;
  t.background = b;
  t.left = ArgInt(args, 1);
  t.top = ArgInt(args, 2);
  t.width = ArgInt(args, 3);
  t.height = ArgInt(args, 4);
  t.x = ArgReal(args, 5);
  t.y = ArgReal(args, 6);
  t.depth = ArgReal(args, 7);
  // Ids come from the game-wide counter, pre-incremented, and deletion never gives them back.
  t.id = ++Game.lastTileId;
  // Appending can reallocate and invalidate pointers from FindTile, but the cached index stays
  // correct because no element shifts.
  tiles->push_back(t);
  result.SetReal(t.id);
}

BUILTIN(TileFind) {
  result.SetReal(-1);
  // Foreground means negative depth, background depth zero or more; the first match in list order
  // wins, not the nearest depth.
  const bool foreground = ArgBool(args, 2);
  if (std::vector<RTile>* tiles = TileList())
    for (const RTile& t : *tiles)
      if (Contains(t, ArgReal(args, 0), ArgReal(args, 1)) && (foreground ? t.depth < 0 : t.depth >= 0)) {
        result.SetReal(t.id);
        return;
      }
}

BUILTIN(TileExists) { result.SetReal(FindTile(ArgInt(args, 0)) ? 1 : 0); }

BUILTIN(TileDelete) {
  // ArgTile reports the missing id; then every tile with that id is removed.
  if (!ArgTile(args)) return;
  const int id = ArgInt(args, 0);
  RemoveTiles([id](const RTile& t) { return t.id == id; });
}

BUILTIN(TileDeleteAt) {
  const double x = ArgReal(args, 0), y = ArgReal(args, 1);
  const bool foreground = ArgBool(args, 2);
  // A tile at depth 0 goes in both cases.
  RemoveTiles([&](const RTile& t) {
    // Right and bottom edges count here, unlike TileFind and TileLayerDeleteAt.
    return ContainsInclusive(t, x, y) && (foreground ? t.depth <= 0 : t.depth >= 0);
  });
}

BUILTIN(TileLayerHide) {
  ForLayer(ArgReal(args, 0), [](RTile& t) { t.visible = false; });
}
BUILTIN(TileLayerShow) {
  ForLayer(ArgReal(args, 0), [](RTile& t) { t.visible = true; });
}
BUILTIN(TileLayerDelete) {
  const double depth = ArgReal(args, 0);
  RemoveTiles([depth](const RTile& t) { return t.depth == depth; });
}
BUILTIN(TileLayerShift) {
  const double dx = ArgReal(args, 1), dy = ArgReal(args, 2);
  ForLayer(ArgReal(args, 0), [dx, dy](RTile& t) {
    t.x += dx;
    t.y += dy;
  });
}
BUILTIN(TileLayerFind) {
  result.SetReal(-1);
  if (std::vector<RTile>* tiles = TileList())
    for (const RTile& t : *tiles)
      if (t.depth == ArgReal(args, 0) && Contains(t, ArgReal(args, 1), ArgReal(args, 2))) {
        result.SetReal(t.id);
        return;
      }
}
BUILTIN(TileLayerDeleteAt) {
  const double depth = ArgReal(args, 0), x = ArgReal(args, 1), y = ArgReal(args, 2);
  RemoveTiles([&](const RTile& t) { return t.depth == depth && Contains(t, x, y); });
}
BUILTIN(TileLayerDepth) {
  const double to = ArgReal(args, 1);
  // All tiles of the layer move to the new depth, merging with any tiles already there.
  ForLayer(ArgReal(args, 0), [to](RTile& t) { t.depth = to; });
}

// Maps the names game code calls to the built-ins above.
const BuiltinEntry kTileFunctions[] = {
    {"tile_get_x", TileGetX},
    {"tile_get_y", TileGetY},
    {"tile_get_left", TileGetLeft},
    {"tile_get_top", TileGetTop},
    {"tile_get_width", TileGetWidth},
    {"tile_get_height", TileGetHeight},
    {"tile_get_depth", TileGetDepth},
    {"tile_get_visible", TileGetVisible},
    {"tile_get_xscale", TileGetXscale},
    {"tile_get_yscale", TileGetYscale},
    {"tile_get_blend", TileGetBlend},
    {"tile_get_alpha", TileGetAlpha},
    {"tile_get_background", TileGetBackground},
    {"tile_set_visible", TileSetVisible},
    {"tile_set_background", TileSetBackground},
    {"tile_set_region", TileSetRegion},
    {"tile_set_position", TileSetPosition},
    {"tile_set_depth", TileSetDepth},
    {"tile_set_scale", TileSetScale},
    {"tile_set_blend", TileSetBlend},
    {"tile_set_alpha", TileSetAlpha},
    {"tile_add", TileAdd},
    {"tile_find", TileFind},
    {"tile_exists", TileExists},
    {"tile_delete", TileDelete},
    {"tile_delete_at", TileDeleteAt},
    {"tile_layer_hide", TileLayerHide},
    {"tile_layer_show", TileLayerShow},
    {"tile_layer_delete", TileLayerDelete},
    {"tile_layer_shift", TileLayerShift},
    {"tile_layer_find", TileLayerFind},
    {"tile_layer_delete_at", TileLayerDeleteAt},
    {"tile_layer_depth", TileLayerDepth},
};

}  // namespace

// A cache hit returns at once: with last 3 and tiles[3].id equal to id, nothing is scanned.
// Otherwise a linear scan stores the found index. The bounds check guards a stale cache, and the
// returned pointer lives only until the list is next grown or erased.
RTile* FindTile(int id) {
  CLiveRoom* room = CurrentRoom();
  if (!room) return nullptr;
  std::vector<RTile>& tiles = room->tiles;
  int& last = room->lastFoundTile;
  if (last >= 0 && last < int(tiles.size()) && tiles[size_t(last)].id == id) return &tiles[size_t(last)];
  for (size_t i = 0; i < tiles.size(); ++i)
    if (tiles[i].id == id) {
      last = int(i);
      return &tiles[i];
    }
  return nullptr;
}

void RegisterTileFunctions() {
  // The entry count is derived from the array size.
  RegisterFunctions(kTileFunctions, sizeof kTileFunctions / sizeof kTileFunctions[0]);
}
