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

// Gives every walk of instance lists under way (CInstanceWalk, below) its
// own copy; called before any room list changes other than by an append,
// and before a room goes.
void DetachInstanceWalks();

class CLiveRoom : public RRoomHeader {
 public:
  CLiveRoom() = default;
  // Walks of its lists under way keep what they see.
  ~CLiveRoom() { DetachInstanceWalks(); }
  CLiveRoom(const CLiveRoom&) = delete;
  CLiveRoom& operator=(const CLiveRoom&) = delete;

  int index = -1;  // room resource it was copied from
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
  // The lists above follow the order of `instances` (no sort since they
  // were made).
  bool listsInOrder_ = true;
};

// ---- game-wide room state (Game.room, Game.lastInstanceId, Game.lastTileId) ----
// The live room being played, or null.
CLiveRoom* CurrentRoom();
// Steps per second of the room being played (its live copy owns the
// speed); at least 1, and 30 before the first room.
int CurrentRoomSpeed();
// The live copy of room r, or null.
CLiveRoom* LiveRoom(int r);
int LiveRoomCount();
// Replaces every live room (a loaded game); the old rooms' instances are
// parked until no game code can hold them. No events are performed.
void ReplaceLiveRooms(std::vector<std::unique_ptr<CLiveRoom>> rooms, int current);

// A walk over one of a room's instance lists that sees the list as it was
// when the walk began: instances added meanwhile are not visited, and
// instances taken out or moved meanwhile are still visited in their old
// place (callers skip the destroyed and deactivated ones). The walk reads
// the live list in place; the room's lists only ever change other than by
// appending after DetachInstanceWalks, which first gives every walk under
// way a copy of the part it sees. So nothing is copied while nothing moves.
class CInstanceWalk {
 public:
  explicit CInstanceWalk(const std::vector<CInstance*>& list);
  explicit CInstanceWalk(const std::vector<std::unique_ptr<CInstance>>& list);
  ~CInstanceWalk();
  CInstanceWalk(const CInstanceWalk&) = delete;
  CInstanceWalk& operator=(const CInstanceWalk&) = delete;

  size_t size() const { return count_; }
  CInstance* operator[](size_t i) const {
    if (pointers_) return (*pointers_)[i];
    return (*owners_)[i].get();
  }
  // The copy of the part this walk sees; the live lists are left alone.
  void Detach();

  class Iterator {
   public:
    Iterator(const CInstanceWalk& walk, size_t i) : walk_(walk), i_(i) {}
    CInstance* operator*() const { return walk_[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return i_ != o.i_; }

   private:
    const CInstanceWalk& walk_;
    size_t i_;
  };
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, count_); }

 private:
  void Enter();
  friend void DetachInstanceWalks();
  const std::vector<CInstance*>* pointers_ = nullptr;
  const std::vector<std::unique_ptr<CInstance>>* owners_ = nullptr;
  size_t count_ = 0;
  std::vector<CInstance*> copy_;
  CInstanceWalk* outer_ = nullptr;  // the walk under way when this one began
};

// Walks of the current room's lists (empty without a room).
CInstanceWalk WalkObjectInstances(int object);
CInstanceWalk WalkRoomInstances();
// Snapshots of the current room's lists (empty without a room).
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

// Registers the room resource functions.
void RegisterRoomFunctions();
