#include "world/Game_Save.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Variable_Main.h"
#include "gamefile/Game_Data.h"
#include "gamefile/Support_Stream.h"
#include "system/Support_File.h"
#include "system/System_Path.h"
#include "system/System_Secure.h"
#include "code/Instance_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "world/World_Input.h"

namespace {

// ---- writing ----

void WriteLayer(CStream& s, const CBack& b) {
  s.WriteBoolean(b.visible);
  s.WriteBoolean(b.foreground);
  s.WriteInteger(b.background);
  s.WriteReal(b.x);
  s.WriteReal(b.y);
  s.WriteBoolean(b.htiled);
  s.WriteBoolean(b.vtiled);
  s.WriteReal(b.xscale);
  s.WriteReal(b.yscale);
  s.WriteReal(b.hspeed);
  s.WriteReal(b.vspeed);
  s.WriteInteger(b.blend);
  s.WriteReal(b.alpha);
}

void WriteView(CStream& s, const CView& v) {
  s.WriteBoolean(v.visible);
  for (int32_t f : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport}) s.WriteInteger(f);
  s.WriteReal(v.angle);
  for (int32_t f : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.follow}) s.WriteInteger(f);
}

void WriteInstance(CStream& s, const CInstance& i) {
  s.WriteInteger(i.id);
  s.WriteInteger(i.spriteIndex);
  for (double f : {i.imageIndex, i.imageSpeed, i.imageXScale, i.imageYScale, i.imageAngle, i.imageAlpha})
    s.WriteReal(f);
  s.WriteInteger(i.imageBlend);
  s.WriteInteger(i.maskIndex);
  for (double f : {i.depth, i.x, i.y, i.xStart, i.yStart, i.xPrevious, i.yPrevious, i.direction, i.speed,
                   i.friction, i.gravityDirection, i.gravity, i.hspeed, i.vspeed})
    s.WriteReal(f);
  for (int32_t f : {i.bboxLeft, i.bboxRight, i.bboxTop, i.bboxBottom}) s.WriteInteger(f);
  s.WriteBoolean(i.visible);
  s.WriteBoolean(i.solid);
  s.WriteBoolean(i.persistent);
  s.WriteInteger(i.objectIndex);
  for (int32_t a : i.alarms) s.WriteInteger(a);
  s.WriteBoolean(i.destroyed);
  s.WriteBoolean(i.deactivated);
  s.WriteInteger(i.pathIndex);
  for (double f : {i.pathPosition, i.pathPositionPrevious, i.pathSpeed, i.pathScale, i.pathOrientation})
    s.WriteReal(f);
  s.WriteInteger(i.pathEndAction);
  s.WriteReal(i.pathXStart);
  s.WriteReal(i.pathYStart);
  s.WriteInteger(i.timelineIndex);
  s.WriteReal(i.timelinePosition);
  s.WriteReal(i.timelineSpeed);
  s.WriteBoolean(i.timelineRunning);
  s.WriteBoolean(i.timelineLoop);
  s.WriteString(i.creationCode);
  WriteVariableList(s, i.variables);
}

void WriteInstances(CStream& s, const std::vector<std::unique_ptr<CInstance>>& list) {
  s.WriteInteger(int32_t(list.size()));
  for (const auto& i : list) WriteInstance(s, *i);
}

void WriteRoom(CStream& s, const CLiveRoom& r) {
  s.WriteInteger(kSaveVersion);
  s.WriteString(r.caption);
  s.WriteInteger(r.width);
  s.WriteInteger(r.height);
  s.WriteInteger(r.speed);
  s.WriteBoolean(r.persistent);
  s.WriteInteger(r.colour);
  s.WriteBoolean(r.showColour);
  s.WriteString(r.creationCode);
  s.WriteInteger(8);
  for (const CBack& b : r.backgrounds) WriteLayer(s, b);
  s.WriteBoolean(r.viewsEnabled);
  s.WriteInteger(8);
  for (const CView& v : r.views) WriteView(s, v);
  WriteInstances(s, r.instances);
  WriteInstances(s, r.deactivated);
  s.WriteInteger(int32_t(r.tiles.size()));
  for (const RTile& t : r.tiles) {
    s.WriteReal(t.x);
    s.WriteReal(t.y);
    for (int32_t f : {t.background, t.left, t.top, t.width, t.height}) s.WriteInteger(f);
    s.WriteReal(t.depth);
    s.WriteInteger(t.id);
    s.WriteReal(t.xscale);
    s.WriteReal(t.yscale);
    s.WriteInteger(t.blend);
    s.WriteReal(t.alpha);
    s.WriteBoolean(t.visible);
  }
}

// ---- reading (into new objects; a damaged file throws before anything
// running is touched) ----

void ReadLayer(CStream& s, CBack& b) {
  b.visible = s.ReadBoolean();
  b.foreground = s.ReadBoolean();
  b.background = s.ReadInteger();
  b.x = s.ReadReal();
  b.y = s.ReadReal();
  b.htiled = s.ReadBoolean();
  b.vtiled = s.ReadBoolean();
  b.xscale = s.ReadReal();
  b.yscale = s.ReadReal();
  b.hspeed = s.ReadReal();
  b.vspeed = s.ReadReal();
  b.blend = s.ReadInteger();
  b.alpha = s.ReadReal();
}

void ReadView(CStream& s, CView& v) {
  v.visible = s.ReadBoolean();
  for (int32_t* f : {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport, &v.hport})
    *f = s.ReadInteger();
  v.angle = s.ReadReal();
  for (int32_t* f : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.follow}) *f = s.ReadInteger();
}

std::unique_ptr<CInstance> ReadInstance(CStream& s) {
  const int32_t id = s.ReadInteger();
  auto inst = std::make_unique<CInstance>(id, -1, 0.0, 0.0);
  CInstance& i = *inst;
  i.spriteIndex = s.ReadInteger();
  for (double* f : {&i.imageIndex, &i.imageSpeed, &i.imageXScale, &i.imageYScale, &i.imageAngle, &i.imageAlpha})
    *f = s.ReadReal();
  i.imageBlend = s.ReadInteger();
  i.maskIndex = s.ReadInteger();
  for (double* f : {&i.depth, &i.x, &i.y, &i.xStart, &i.yStart, &i.xPrevious, &i.yPrevious, &i.direction,
                    &i.speed, &i.friction, &i.gravityDirection, &i.gravity, &i.hspeed, &i.vspeed})
    *f = s.ReadReal();
  for (int32_t* f : {&i.bboxLeft, &i.bboxRight, &i.bboxTop, &i.bboxBottom}) *f = s.ReadInteger();
  i.visible = s.ReadBoolean();
  i.solid = s.ReadBoolean();
  i.persistent = s.ReadBoolean();
  i.objectIndex = s.ReadInteger();
  for (int32_t& a : i.alarms) a = s.ReadInteger();
  i.destroyed = s.ReadBoolean();
  i.deactivated = s.ReadBoolean();
  i.pathIndex = s.ReadInteger();
  for (double* f : {&i.pathPosition, &i.pathPositionPrevious, &i.pathSpeed, &i.pathScale, &i.pathOrientation})
    *f = s.ReadReal();
  i.pathEndAction = s.ReadInteger();
  i.pathXStart = s.ReadReal();
  i.pathYStart = s.ReadReal();
  i.timelineIndex = s.ReadInteger();
  i.timelinePosition = s.ReadReal();
  i.timelineSpeed = s.ReadReal();
  i.timelineRunning = s.ReadBoolean();
  i.timelineLoop = s.ReadBoolean();
  i.creationCode = s.ReadString();
  ReadVariableList(s, i.variables);
  return inst;
}

// A count from the file, checked against the bytes left (every element
// takes at least `least` bytes), so no count can make us allocate wildly.
int32_t ReadCount(CStream& s, int64_t least) {
  const int32_t n = s.ReadInteger();
  if (n < 0 || int64_t(n) * least > s.Remaining()) throw StreamError("bad count");
  return n;
}

std::unique_ptr<CLiveRoom> ReadRoom(CStream& s, int index) {
  if (s.ReadInteger() != kSaveVersion) throw StreamError("bad room");
  auto r = std::make_unique<CLiveRoom>();
  r->index = index;
  r->caption = s.ReadString();
  r->width = s.ReadInteger();
  r->height = s.ReadInteger();
  r->speed = s.ReadInteger();
  r->persistent = s.ReadBoolean();
  r->colour = s.ReadInteger();
  r->showColour = s.ReadBoolean();
  r->creationCode = s.ReadString();
  if (s.ReadInteger() != 8) throw StreamError("bad layers");
  for (CBack& b : r->backgrounds) ReadLayer(s, b);
  r->viewsEnabled = s.ReadBoolean();
  if (s.ReadInteger() != 8) throw StreamError("bad views");
  for (CView& v : r->views) ReadView(s, v);
  for (auto* list : {&r->instances, &r->deactivated}) {
    const int32_t n = ReadCount(s, 100);
    for (int32_t k = 0; k < n; ++k) list->push_back(ReadInstance(s));
  }
  const int32_t tiles = ReadCount(s, 60);
  for (int32_t k = 0; k < tiles; ++k) {
    RTile t;
    t.x = s.ReadReal();
    t.y = s.ReadReal();
    for (int32_t* f : {&t.background, &t.left, &t.top, &t.width, &t.height}) *f = s.ReadInteger();
    t.depth = s.ReadReal();
    t.id = s.ReadInteger();
    t.xscale = s.ReadReal();
    t.yscale = s.ReadReal();
    t.blend = s.ReadInteger();
    t.alpha = s.ReadReal();
    t.visible = s.ReadBoolean();
    r->tiles.push_back(t);
  }
  r->RebuildLists();
  return r;
}

}  // namespace

std::string FunctionKeySaveName() { return "_save" + std::to_string(GameId) + ".sav"; }

void SaveGame(const std::string& name) {
  if (SecureMode && name.find_first_of("\\/") != std::string::npos) {
    GameError("In secure mode you cannot save game to file " + name);
    return;
  }
  CStream s;
  s.WriteInteger(kSaveVersion);
  s.WriteInteger(GameId);
  s.WriteInteger(Game.room);
  s.WriteInteger(Game.transitionKind);
  s.WriteInteger(Game.score);
  s.WriteInteger(Game.lives);
  s.WriteReal(Game.health);
  s.WriteInteger(Game.cursorSprite);
  s.WriteInteger(int32_t(Game.stepCount));
  s.WriteBoolean(AutomaticDraw);
  WriteGlobals(s);
  s.WriteInteger(LiveRoomCount());
  for (int r = 0; r < LiveRoomCount(); ++r) {
    const CLiveRoom* room = LiveRoom(r);
    s.WriteBoolean(room != nullptr);
    if (room) WriteRoom(s, *room);
  }
  s.WriteInteger(Game.lastInstanceId);
  s.WriteInteger(Game.lastTileId);
  // Written beside the target and renamed, so a failed write loses no older save.
  const std::vector<uint8_t>& bytes = s.Bytes();
  if (!WriteFileAtomic(HostPath(name),
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
    GameError("Failed to save game to file " + name);
}

void LoadGame(const std::string& name) {
  const std::string path = HostPath(name);
  if (!std::filesystem::exists(path)) return;
  CStream s;
  if (!s.LoadFromFile(path)) {
    GameError("Failed to load game from file " + name);
    return;
  }
  try {
    if (s.ReadInteger() != kSaveVersion) {
      GameError("Cannot load game saved with other version.");
      return;
    }
    if (s.ReadInteger() != GameId) {
      GameError("This is a save file for a different game!");
      return;
    }
    const int32_t room = s.ReadInteger();
    const int32_t transition = s.ReadInteger();
    const int32_t score = s.ReadInteger();
    const int32_t lives = s.ReadInteger();
    const double health = s.ReadReal();
    const int32_t cursor = s.ReadInteger();
    const int32_t steps = s.ReadInteger();
    const bool draw = s.ReadBoolean();
    CVariableList globals;
    std::vector<bool> marks;
    if (s.ReadInteger() == kGlobalsVersion) {
      ReadVariableList(s, globals);
      const int32_t n = ReadCount(s, 4);
      for (int32_t k = 0; k < n; ++k) marks.push_back(s.ReadBoolean());
    }
    const int32_t slots = ReadCount(s, 4);
    std::vector<std::unique_ptr<CLiveRoom>> rooms;
    rooms.resize(size_t(slots));
    for (int32_t r = 0; r < slots; ++r)
      if (s.ReadBoolean()) rooms[size_t(r)] = ReadRoom(s, r);
    // The saved current room must be among the live rooms read.
    if (room < 0 || room >= slots || !rooms[size_t(room)]) throw StreamError("no current room");
    const int32_t lastInstance = s.ReadInteger();
    const int32_t lastTile = s.ReadInteger();
    // Everything read: now the running game changes.
    Game.transitionKind = transition;
    Game.score = score;
    Game.lives = lives;
    Game.health = health;
    Game.cursorSprite = cursor;
    Game.stepCount = steps;
    AutomaticDraw = draw;
    GlobalVariables = std::move(globals);
    GlobalVarMarks = std::move(marks);
    ReplaceLiveRooms(std::move(rooms), room);
    Game.lastInstanceId = lastInstance;
    Game.lastTileId = lastTile;
    FitWindowToRoom();
  } catch (const StreamError&) {
    GameError("Failed to load game from file " + name);
  }
}

namespace {

BUILTIN(GameSaveFn) { SaveGame(ArgText(args, 0).str()); }
BUILTIN(GameLoadFn) {
  Game.loadFileName = ArgText(args, 0).str();
  Game.pendingRoom = kRequestLoad;
}

const BuiltinEntry kSaveFunctions[] = {
    {"game_save", GameSaveFn},
    {"game_load", GameLoadFn},
};

}  // namespace

void RegisterSaveFunctions() {
  RegisterFunctions(kSaveFunctions, sizeof kSaveFunctions / sizeof kSaveFunctions[0]);
}
