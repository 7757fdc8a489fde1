#include "world/Game_Save.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Variable_Main.h"
#include "gamefile/Game_Data.h"
#include "gamefile/Data_Stream.h"
#include "system/File_Tables.h"
#include "system/System_Path.h"
#include "system/System_Secure.h"
#include "code/Instance_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "world/World_Input.h"

namespace {

// A live room as a saved game keeps it: its header, both instance lists
// and its tiles, each record through its own SavedFields.
template <class V>
void RoomFields(V& v, CLiveRoom& r) {
  v.Version(kSaveVersion);
  r.RRoomHeader::SavedFields(v);
  // An instance takes at least 100 bytes, a tile 60: no count can make the
  // reader allocate past what the file holds.
  for (auto* list : {&r.instances, &r.deactivated})
    v.Owned("instances", *list, Count::Fits(100), [](auto& v, CInstance& i) { i.SavedFields(v); });
  v.List("tiles", r.tiles, Count::Fits(60), [](auto& v, RTile& t) { t.SavedFields(v); });
}

// The game-wide state a saved game keeps after its version and game id.
struct RSavedState {
  int32_t room = 0;
  int32_t transitionKind = 0;
  int32_t score = 0;
  int32_t lives = 0;
  double health = 0;
  int32_t cursorSprite = -1;
  int32_t stepCount = 0;
  bool automaticDraw = true;

  template <class V>
  void SavedFields(V& v) {
    v.Int("room", room, 0);
    v.Int("transitionKind", transitionKind, 0);
    v.Int("score", score, 0);
    v.Int("lives", lives, 0);
    v.Real("health", health, 0);
    v.Int("cursorSprite", cursorSprite, -1);
    v.Int("stepCount", stepCount, 0);
    v.Bool("automaticDraw", automaticDraw, true);
  }
};

RSavedState CurrentState() {
  return {Game.room,   Game.transitionKind,     Game.score, Game.lives, Game.health, Game.cursorSprite,
          int32_t(Game.stepCount), AutomaticDraw};
}

void ApplyState(const RSavedState& st) {
  Game.transitionKind = st.transitionKind;
  Game.score = st.score;
  Game.lives = st.lives;
  Game.health = st.health;
  Game.cursorSprite = st.cursorSprite;
  Game.stepCount = st.stepCount;
  AutomaticDraw = st.automaticDraw;
}

void WriteRoom(CStream& s, const CLiveRoom& r) {
  StreamFieldWriter w(s);
  RoomFields(w, const_cast<CLiveRoom&>(r));
}

// Into a new room; a damaged file throws before anything running is touched.
std::unique_ptr<CLiveRoom> ReadRoom(CStream& s, int index) {
  auto r = std::make_unique<CLiveRoom>();
  r->index = index;
  StreamFieldReader reader(s);
  RoomFields(reader, *r);
  if (!reader.ok) throw StreamError("bad room");
  r->RebuildLists();
  return r;
}

// A count from the file, checked against the bytes left (every element
// takes at least `least` bytes), so no count can make us allocate wildly.
int32_t ReadCount(CStream& s, int64_t least) {
  const int32_t n = s.ReadInteger();
  if (n < 0 || int64_t(n) * least > s.Remaining()) throw StreamError("bad count");
  return n;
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
  WriteSaved(s, CurrentState());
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
    RSavedState state;
    ReadSaved(s, state);
    const int32_t room = state.room;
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
    ApplyState(state);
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
