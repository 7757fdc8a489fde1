// Rooms as the game plays them: a live copy per entered room with its
// instance lists, entering and leaving rooms with their events and creation
// code, persistent instances carried between rooms, views following their
// target and background scrolling.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "code/Instance_Class.h"
#include "world/Room_Class.h"

class CLiveRoom {
 public:
  int index = -1;  // room resource it was copied from
  std::string caption;
  int32_t speed = 30;
  int32_t width = 640;
  int32_t height = 480;
  bool persistent = false;
  int32_t colour = 12632256;
  bool showColour = true;
  std::array<CBack, kRoomLayers> backgrounds{};
  bool viewsEnabled = false;
  std::array<CView, kRoomViews> views{};
  std::string creationCode;
  // Instances are owned here; a removed one is parked until no game code
  // can hold it (see FreeRemovedInstances).
  std::vector<std::unique_ptr<CInstance>> instances;    // active, creation order
  std::vector<std::unique_ptr<CInstance>> deactivated;  // kept with their state
  std::vector<RTile> tiles;
  int32_t lastFoundTile = -1;

  // Instances whose object is o (by object) or o or a descendant (by ancestry).
  const std::vector<CInstance*>& ByObject(int o) const;
  const std::vector<CInstance*>& ByAncestry(int o) const;

  // A new instance with the next id, appended and entered in the lists.
  CInstance* AddInstance(int object, double x, double y);
  // Appends an existing instance and enters it in the lists.
  CInstance* Adopt(std::unique_ptr<CInstance> inst);
  // Frees the instances marked destroyed (order kept).
  void RemoveDestroyed();
  // Moves instances between the active and deactivated lists by their flag.
  void UpdateDeactivated();
  void RebuildLists();
  // Stable, only when not already sorted: greatest depth first.
  void SortByDepth();
  void ScrollBackgrounds();
  void FollowViews();
  // The active instance with that id (not destroyed), or null.
  CInstance* FindById(int id) const;

 private:
  void EnterId(CInstance* inst);
  std::vector<std::vector<CInstance*>> byObject_;
  std::vector<std::vector<CInstance*>> byAncestry_;
  // Kept with the lists above; ids are unique in practice, and when two
  // instances share one FindById falls back to walking the list in order.
  std::unordered_map<int32_t, CInstance*> byId_;
  bool sharedIds_ = false;
};

// ---- game-wide room state (Game.room, Game.lastInstanceId, Game.lastTileId) ----
// The live room being played, or null.
CLiveRoom* CurrentRoom();
// The live copy of room r, or null.
CLiveRoom* LiveRoom(int r);
int LiveRoomCount();
// Replaces every live room (a loaded game); the old rooms' instances are
// parked until no game code can hold them. No events are performed.
void ReplaceLiveRooms(std::vector<std::unique_ptr<CLiveRoom>> rooms, int current);

// Snapshots of the current room's lists (empty without a room).
std::vector<CInstance*> RoomObjectInstances(int object);
std::vector<CInstance*> RoomAncestryInstances(int object);
std::vector<CInstance*> RoomAllInstances();
// The live (not destroyed) instance with this id in the current room.
CInstance* FindInstance(int id);

// Fresh live rooms for a new game (all empty), carry list emptied.
void ResetLiveRooms();
// Frees every live room (game end).
void FreeLiveRooms();
// Frees instances removed from rooms; called where no game code runs.
void FreeRemovedInstances();

void EnterRoom(int index, bool first);
void LeaveRoom(bool gameEnd);
void GotoRoom(int index);

// Room order neighbours; -1 when there is none.
int RoomFirst();
int RoomLast();
int RoomPrevious(int r);
int RoomNext(int r);

// Requests (deferred to the end of the step).
void RequestRoom(int r);  // fatal for a missing room
void FitWindowToRoom();

// Hooks of later systems around rooms; all may be null.
struct RoomHooks {
  void (*captureOutgoing)() = nullptr;   // transitions: picture of the old room
  void (*clearInput)() = nullptr;        // io_clear; null: the world's input state
  void (*clearEffects)() = nullptr;      // particles of the ready-made effects
  // Draws the new room (views have followed, depth is sorted) and runs the
  // transition into it.
  void (*drawAndTransition)() = nullptr;
  // The new room is not drawn on entry (a new request, automatic drawing
  // off): what the capture prepared for the transition is dropped.
  void (*skipTransition)() = nullptr;
  // Sizes the drawing region (and so the window) for the room: its size, or
  // the ports' extent with views (null: the window is sized directly).
  void (*fitRegion)(int width, int height) = nullptr;
};

// Registers the room resource functions.
void RegisterRoomFunctions();
