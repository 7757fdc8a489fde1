// A room resource as stored: size, speed, caption, colours, its 8 background
// layers and 8 views, the instances placed in it and its tiles. Entering and
// running a room belongs to the world.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gamefile/Record_Fields.h"
#include "gamefile/Resource_Table.h"
#include "graphics/sprite/Background_Class.h"
#include "world/Object_Class.h"

constexpr int kRoomLayers = 8;
constexpr int kRoomViews = 8;

class CBack {
 public:
  bool visible = false;
  bool foreground = false;
  int32_t background = -1;
  double x = 0, y = 0;
  bool htiled = true, vtiled = true;
  double hspeed = 0, vspeed = 0;
  bool stretch = false;  // as stored; the scales below are derived from it
  double xscale = 1, yscale = 1;
  int32_t blend = 0xFFFFFF;
  double alpha = 1;
  template <class V>
  void Fields(V& v) {
    v.Bool("visible", visible, false);
    v.Bool("foreground", foreground, false);
    v.Ref("background", background, -1, Backgrounds);
    v.Int("x", x, 0);
    v.Int("y", y, 0);
    v.Bool("htiled", htiled, true);
    v.Bool("vtiled", vtiled, true);
    v.Int("hspeed", hspeed, 0);
    v.Int("vspeed", vspeed, 0);
    v.Bool("stretch", stretch, false);
  }
  // A saved game keeps the layer as it is now, scales and blend included.
  template <class V>
  void SavedFields(V& v) {
    v.Bool("visible", visible, false);
    v.Bool("foreground", foreground, false);
    v.Int("background", background, -1);
    v.Real("x", x, 0);
    v.Real("y", y, 0);
    v.Bool("htiled", htiled, true);
    v.Bool("vtiled", vtiled, true);
    v.Real("xscale", xscale, 1);
    v.Real("yscale", yscale, 1);
    v.Real("hspeed", hspeed, 0);
    v.Real("vspeed", vspeed, 0);
    v.Int("blend", blend, 0xFFFFFF);
    v.Real("alpha", alpha, 1);
  }
  bool operator==(const CBack&) const = default;
};

class CView {
 public:
  bool visible = false;
  int32_t xview = 0, yview = 0, wview = 640, hview = 480;
  int32_t xport = 0, yport = 0, wport = 640, hport = 480;
  double angle = 0;
  int32_t hborder = 32, vborder = 32;
  int32_t hspeed = -1, vspeed = -1;
  int32_t follow = -1;
  template <class V>
  void Fields(V& v) {
    v.Bool("visible", visible, false);
    v.Tuple("view", nullptr, [&](auto& t) {
      t.Int(nullptr, xview, 0);
      t.Int(nullptr, yview, 0);
      t.Int(nullptr, wview, 640);
      t.Int(nullptr, hview, 480);
    });
    v.Tuple("port", nullptr, [&](auto& t) {
      t.Int(nullptr, xport, 0);
      t.Int(nullptr, yport, 0);
      t.Int(nullptr, wport, 640);
      t.Int(nullptr, hport, 480);
    });
    v.Tuple("border", nullptr, [&](auto& t) {
      t.Int(nullptr, hborder, 32);
      t.Int(nullptr, vborder, 32);
    });
    v.Tuple("speed", nullptr, [&](auto& t) {
      t.Int(nullptr, hspeed, -1);
      t.Int(nullptr, vspeed, -1);
    });
    v.Ref("follow", follow, -1, Objects);
  }
  template <class V>
  void SavedFields(V& v) {
    v.Bool("visible", visible, false);
    for (int32_t* f : {&xview, &yview, &wview, &hview, &xport, &yport, &wport, &hport}) v.Int(nullptr, *f, 0);
    v.Real("angle", angle, 0);
    for (int32_t* f : {&hborder, &vborder, &hspeed, &vspeed, &follow}) v.Int(nullptr, *f, 0);
  }
  bool operator==(const CView&) const = default;
};

// An instance placed in the room when the game was made.
struct RRoomInstance {
  int32_t x = 0, y = 0;
  int32_t object = 0;
  int32_t id = 0;
  std::string creationCode;
  template <class V>
  void Fields(V& v) {
    v.Int("x", x, 0);
    v.Int("y", y, 0);
    v.Ref("object", object, 0, Objects);
    v.Int("id", id, 0);
    v.Str("code", creationCode);
  }
  bool operator==(const RRoomInstance&) const = default;
};

struct RTile {
  double x = 0, y = 0;
  int32_t background = -1;
  int32_t left = 0, top = 0, width = 0, height = 0;
  double depth = 0;
  int32_t id = 0;
  double xscale = 1, yscale = 1;
  int32_t blend = 0xFFFFFF;
  double alpha = 1;
  bool visible = true;
  template <class V>
  void Fields(V& v) {
    v.Int("x", x, 0);
    v.Int("y", y, 0);
    v.Ref("background", background, -1, Backgrounds);
    v.Int("left", left, 0);
    v.Int("top", top, 0);
    v.Int("width", width, 0);
    v.Int("height", height, 0);
    v.Int("depth", depth, 0);
    v.Int("id", id, 0);
  }
  // A saved game keeps the tile as it is now, with its run-time changes.
  template <class V>
  void SavedFields(V& v) {
    v.Real("x", x, 0);
    v.Real("y", y, 0);
    for (int32_t* f : {&background, &left, &top, &width, &height}) v.Int(nullptr, *f, 0);
    v.Real("depth", depth, 0);
    v.Int("id", id, 0);
    v.Real("xscale", xscale, 1);
    v.Real("yscale", yscale, 1);
    v.Int("blend", blend, 0xFFFFFF);
    v.Real("alpha", alpha, 1);
    v.Bool("visible", visible, true);
  }
  bool operator==(const RTile&) const = default;
};

// What a stored room and the live copy being played share: the room's
// settings, its layers and its views. Entering a room copies the stored
// header into the live one, which the game may then change.
struct RRoomHeader {
  std::string caption;
  int32_t width = 640;
  int32_t height = 480;
  int32_t speed = 30;
  bool persistent = false;
  int32_t colour = 12632256;
  bool showColour = true;
  std::string creationCode;
  std::array<CBack, kRoomLayers> backgrounds{};
  bool viewsEnabled = false;
  std::array<CView, kRoomViews> views{};

  // The header as a saved game keeps it: all 8 layers and 8 views, each
  // count stored before them.
  template <class V>
  void SavedFields(V& v) {
    v.Str("caption", caption);
    v.Int("width", width, 640);
    v.Int("height", height, 480);
    v.Int("speed", speed, 30);
    v.Bool("persistent", persistent, false);
    v.Int("colour", colour, 12632256);
    v.Bool("showColour", showColour, true);
    v.Str("creationCode", creationCode);
    v.Version(kRoomLayers);  // the layer count, always 8
    for (CBack& b : backgrounds) b.SavedFields(v);
    v.Bool("viewsEnabled", viewsEnabled, false);
    v.Version(kRoomViews);
    for (CView& view : views) view.SavedFields(v);
  }
  bool operator==(const RRoomHeader&) const = default;
};

class CRoom : public RRoomHeader {
 public:
  int32_t backgroundCount = 0;  // layers stored; the rest keep their defaults
  int32_t viewCount = 0;        // views stored
  std::vector<RRoomInstance> instances;
  std::vector<RTile> tiles;

  template <class V>
  void Fields(V& v) {
    v.Version(541);
    v.Str("caption", caption);
    v.Int("width", width, 640);
    v.Int("height", height, 480);
    v.Int("speed", speed, 30);
    v.Bool("persistent", persistent, false);
    v.Colour("colour", colour, 12632256);
    v.Bool("showColour", showColour, true);
    v.Str("creationCode", creationCode);
    v.Slots("backgrounds", backgrounds, &backgroundCount, "at most 8 layers",
            [](auto& v, CBack& b) { b.Fields(v); });
    v.Bool("viewsEnabled", viewsEnabled, false);
    v.Slots("views", views, &viewCount, "at most 8 views", [](auto& v, CView& view) { view.Fields(v); });
    // An instance is at least x, y, object, id and its code's length.
    v.List("instances", instances, Count::Fits(20), [](auto& v, RRoomInstance& in) { in.Fields(v); });
    v.List("tiles", tiles, Count::Fits(36), [](auto& v, RTile& t) { t.Fields(v); });
    v.Finish(*this);
  }
  // Stretched layers take their scales from the backgrounds already loaded.
  void AfterRead();
  // False on a wrong version or more than 8 layers or views.
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CRoom&) const = default;
};

extern ResourceTable<CRoom> Rooms;
// Highest instance and tile ids used by the stored rooms; ids made while
// the game runs continue from them.
extern int32_t RoomLastInstanceId;
extern int32_t RoomLastTileId;
