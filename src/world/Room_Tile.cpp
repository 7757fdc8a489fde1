#include "world/Room_Tile.h"

#include <algorithm>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "graphics/Background_Class.h"
#include "world/Room_Main.h"

namespace {

using Args = RValue*;

std::vector<RTile>* TileList() {
  CLiveRoom* room = CurrentRoom();
  return room ? &room->tiles : nullptr;
}

// The tile named by the first argument, or null after the report.
RTile* ArgTile(Args a) {
  RTile* t = FindTile(RoundToInt32(a[0].real));
  if (!t) GameError("Tile does not exist.");
  return t;
}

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
  std::vector<RTile>* tiles = TileList();
  if (!tiles) return;
  tiles->erase(std::remove_if(tiles->begin(), tiles->end(), pred), tiles->end());
  CurrentRoom()->lastFoundTile = -1;
}

template <class Fn>
void ForLayer(double depth, Fn fn) {
  if (std::vector<RTile>* tiles = TileList())
    for (RTile& t : *tiles)
      if (t.depth == depth) fn(t);
}

// ---- getters: one table of field readers ----

#define TILE_GET(name, expr)                                  \
  void name(CInstance*, CInstance*, int, Args a, RValue& r) { \
    if (const RTile* t = ArgTile(a)) r.SetReal(expr);         \
  }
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

void TileSetVisible(CInstance*, CInstance*, int, Args a, RValue&) {
  if (RTile* t = ArgTile(a)) t->visible = IsTrue(a[1].real);
}
void TileSetBackground(CInstance*, CInstance*, int, Args a, RValue&) {
  RTile* t = ArgTile(a);
  int b = RoundToInt32(a[1].real);
  if (t && BackgroundExists(b)) t->background = b;
}
void TileSetRegion(CInstance*, CInstance*, int, Args a, RValue&) {
  if (RTile* t = ArgTile(a)) {
    t->left = RoundToInt32(a[1].real);
    t->top = RoundToInt32(a[2].real);
    t->width = RoundToInt32(a[3].real);
    t->height = RoundToInt32(a[4].real);
  }
}
void TileSetPosition(CInstance*, CInstance*, int, Args a, RValue&) {
  if (RTile* t = ArgTile(a)) {
    t->x = a[1].real;
    t->y = a[2].real;
  }
}
void TileSetDepth(CInstance*, CInstance*, int, Args a, RValue&) {
  if (RTile* t = ArgTile(a)) t->depth = a[1].real;
}
void TileSetScale(CInstance*, CInstance*, int, Args a, RValue&) {
  if (RTile* t = ArgTile(a)) {
    t->xscale = a[1].real;
    t->yscale = a[2].real;
  }
}
void TileSetBlend(CInstance*, CInstance*, int, Args a, RValue&) {
  if (RTile* t = ArgTile(a)) t->blend = RoundToInt32(a[1].real);
}
void TileSetAlpha(CInstance*, CInstance*, int, Args a, RValue&) {
  if (RTile* t = ArgTile(a)) t->alpha = a[1].real;
}

// ---- the list ----

void TileAdd(CInstance*, CInstance*, int, Args a, RValue& r) {
  r.SetReal(-1);
  int b = RoundToInt32(a[0].real);
  std::vector<RTile>* tiles = TileList();
  if (!BackgroundExists(b) || !tiles) return;
  RTile t;
  t.background = b;
  t.left = RoundToInt32(a[1].real);
  t.top = RoundToInt32(a[2].real);
  t.width = RoundToInt32(a[3].real);
  t.height = RoundToInt32(a[4].real);
  t.x = a[5].real;
  t.y = a[6].real;
  t.depth = a[7].real;
  t.id = ++LastTileId;
  tiles->push_back(t);
  r.SetReal(t.id);
}

void TileFind(CInstance*, CInstance*, int, Args a, RValue& r) {
  r.SetReal(-1);
  const bool foreground = IsTrue(a[2].real);
  if (std::vector<RTile>* tiles = TileList())
    for (const RTile& t : *tiles)
      if (Contains(t, a[0].real, a[1].real) && (foreground ? t.depth < 0 : t.depth >= 0)) {
        r.SetReal(t.id);
        return;
      }
}

void TileExists(CInstance*, CInstance*, int, Args a, RValue& r) {
  r.SetReal(FindTile(RoundToInt32(a[0].real)) ? 1 : 0);
}

void TileDelete(CInstance*, CInstance*, int, Args a, RValue&) {
  if (!ArgTile(a)) return;
  const int id = RoundToInt32(a[0].real);
  RemoveTiles([id](const RTile& t) { return t.id == id; });
}

void TileDeleteAt(CInstance*, CInstance*, int, Args a, RValue&) {
  const double x = a[0].real, y = a[1].real;
  const bool foreground = IsTrue(a[2].real);
  // A tile at depth 0 goes in both cases.
  RemoveTiles([&](const RTile& t) {
    return ContainsInclusive(t, x, y) && (foreground ? t.depth <= 0 : t.depth >= 0);
  });
}

void TileLayerHide(CInstance*, CInstance*, int, Args a, RValue&) {
  ForLayer(a[0].real, [](RTile& t) { t.visible = false; });
}
void TileLayerShow(CInstance*, CInstance*, int, Args a, RValue&) {
  ForLayer(a[0].real, [](RTile& t) { t.visible = true; });
}
void TileLayerDelete(CInstance*, CInstance*, int, Args a, RValue&) {
  const double depth = a[0].real;
  RemoveTiles([depth](const RTile& t) { return t.depth == depth; });
}
void TileLayerShift(CInstance*, CInstance*, int, Args a, RValue&) {
  const double dx = a[1].real, dy = a[2].real;
  ForLayer(a[0].real, [dx, dy](RTile& t) {
    t.x += dx;
    t.y += dy;
  });
}
void TileLayerFind(CInstance*, CInstance*, int, Args a, RValue& r) {
  r.SetReal(-1);
  if (std::vector<RTile>* tiles = TileList())
    for (const RTile& t : *tiles)
      if (t.depth == a[0].real && Contains(t, a[1].real, a[2].real)) {
        r.SetReal(t.id);
        return;
      }
}
void TileLayerDeleteAt(CInstance*, CInstance*, int, Args a, RValue&) {
  const double depth = a[0].real, x = a[1].real, y = a[2].real;
  RemoveTiles([&](const RTile& t) { return t.depth == depth && Contains(t, x, y); });
}
void TileLayerDepth(CInstance*, CInstance*, int, Args a, RValue&) {
  const double to = a[1].real;
  ForLayer(a[0].real, [to](RTile& t) { t.depth = to; });
}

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
  RegisterFunctions(kTileFunctions, sizeof kTileFunctions / sizeof kTileFunctions[0]);
}
