// A room resource as stored: size, speed, caption, colours, its 8 background
// layers and 8 views, the instances placed in it and its tiles. Entering and
// running a room belongs to the world.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gamefile/Resource_Table.h"
#include "gamefile/Support_Stream.h"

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
  bool operator==(const CView&) const = default;
};

// An instance placed in the room when the game was made.
struct RRoomInstance {
  int32_t x = 0, y = 0;
  int32_t object = 0;
  int32_t id = 0;
  std::string creationCode;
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
  bool operator==(const RTile&) const = default;
};

class CRoom {
 public:
  std::string caption;
  int32_t width = 640;
  int32_t height = 480;
  int32_t speed = 30;
  bool persistent = false;
  int32_t colour = 12632256;
  bool showColour = true;
  std::string creationCode;
  int32_t backgroundCount = 0;  // layers stored; the rest keep their defaults
  std::array<CBack, kRoomLayers> backgrounds{};
  bool viewsEnabled = false;
  int32_t viewCount = 0;  // views stored
  std::array<CView, kRoomViews> views{};
  std::vector<RRoomInstance> instances;
  std::vector<RTile> tiles;

  // False on a wrong version or more than 8 layers or views. Stretched
  // layers take their scales from the backgrounds already loaded.
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CRoom&) const = default;
};

extern ResourceTable<CRoom> Rooms;
// Highest instance and tile ids used by the stored rooms; ids made while
// the game runs continue from them.
extern int32_t RoomLastInstanceId;
extern int32_t RoomLastTileId;
