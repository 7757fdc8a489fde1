/*
 * Keeps one live copy of each entered room, indexed by room resource number, and moves instances
 * between those rooms, a carry list and a parking list. Any instance taken out of a room goes
 * through Park into g_removed, and FreeRemovedInstances later frees it or keeps it in g_spare for
 * NewInstance to reuse. Walks register themselves on a stack through g_walks, and every change to
 * a room list other than an append first calls DetachInstanceWalks so that each walk under way
 * keeps the entries it saw. LeaveRoom and EnterRoom run the room's events and creation code in a
 * fixed order, and EnterRoom ends with the first picture and the transition.
 */
#include "world/Room_Main.h"
#include "world/Instance_Setters.h"

#include <algorithm>

#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Variable_Main.h"
#include "gamefile/Game_Data.h"
#include "graphics/sprite/Background_Class.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/transition/Graphics_Transition.h"
#include "graphics/window/Graphics_Window.h"
#include "graphics/particles/Particle_Effect.h"
#include "platform/Platform.h"
#include "world/Event_Main.h"
#include "world/Instance_Main.h"
#include "world/Object_Class.h"
#include "world/Room_Draw.h"
#include "world/Run_Main.h"
#include "world/World_Input.h"


namespace {

// Slot r holds the live copy of room resource r, or null for a room not entered yet or not
// persistent and left.
std::vector<std::unique_ptr<CLiveRoom>> g_live;
// Persistent instances copied out by LeaveRoom, waiting for EnterRoom to adopt them into the next
// room.
std::vector<std::unique_ptr<CInstance>> g_carry;
// Instances taken out of rooms while game code may still hold them.
std::vector<std::unique_ptr<CInstance>> g_removed;
// Returned by reference for an object index out of range, so callers always get a list they can
// walk.
const std::vector<CInstance*> kNone;

// The innermost walk under way; each names the one it began inside.
CInstanceWalk* g_walks = nullptr;
// Freed instances kept for new ones: a game that makes and destroys many
// instances every step reuses their memory (and their variable tables'
// room) instead of going to the allocator each time.
std::vector<std::unique_ptr<CInstance>> g_spare;
constexpr size_t kMaxSpareInstances = 4096;

// A reused instance is reset by RenewInstance to the new id, object and position; new memory is
// taken only when no spare is left.
std::unique_ptr<CInstance> NewInstance(int32_t id, int object, double x, double y) {
  if (g_spare.empty()) return std::make_unique<CInstance>(MakeInstance(id, object, x, y));
  std::unique_ptr<CInstance> inst = std::move(g_spare.back());
  g_spare.pop_back();
  RenewInstance(*inst, id, object, x, y);
  return inst;
}

// Walks are detached before the list is emptied, because they may still read it in place.
template <class T>
void Park(std::vector<std::unique_ptr<T>>& from) {
  DetachInstanceWalks();
  for (auto& p : from) g_removed.push_back(std::move(p));
  from.clear();
}

// A missing resource still gives a room: empty, with only its index set.
std::unique_ptr<CLiveRoom> CopyOfResource(int index) {
  auto live = std::make_unique<CLiveRoom>();
  live->index = index;
  const CRoom* r = Rooms.Get(index);
  if (!r) return live;
  static_cast<RRoomHeader&>(*live) = *r;
  live->tiles = r->tiles;
  for (const RRoomInstance& placed : r->instances) {
    auto inst = std::make_unique<CInstance>(MakeInstance(placed.id, placed.object, placed.x, placed.y));
    inst->creationCode = placed.creationCode;
    live->instances.push_back(std::move(inst));
  }
  live->RebuildLists();
  return live;
}

// Compiles and runs creation code; errors are reported with the given texts.
void RunCreationCode(const std::string& text, CInstance* self, const std::string& where) {
  // Held for both the compile and the run of the code.
  GameCodeGuard running;
  CCode code(text, false);
  if (!code.Compile()) {
    // The error text is copied before ClearCodeError, which would otherwise lose it before
    // ReportError sees it.
    std::string message = Errors.codeText;
    ClearCodeError();
    ReportError("COMPILATION ERROR in creation code " + where + "\r" + message, false);
    return;
  }
  RValue result;
  if (!ExecuteCode(self, self, code, result)) {
    std::string message = Errors.codeText;
    ClearCodeError();
    ReportError("EXECUTION ERROR in creation code " + where + "\r" + message, false);
  }
}

// The old room's last picture for a transition. Drawing takes place with the
// request cleared, so its Draw events run; a room request a Draw event makes
// meanwhile is dropped when the saved one comes back.
void DrawOutgoingRoom() {
  const int saved = Game.pendingRoom;
  Game.pendingRoom = kRequestNone;
  DrawRoom();
  Game.pendingRoom = saved;
}

}  // namespace

// ---- walks ----------------------------------------------------------------------

CInstanceWalk::CInstanceWalk(const std::vector<CInstance*>& list) : pointers_(&list), count_(list.size()) {
  // Registration stores this, so the walk must stay where it was made; the copy is deleted, and
  // the Walk functions below return it by guaranteed copy elision.
  Enter();
}

CInstanceWalk::CInstanceWalk(const std::vector<std::unique_ptr<CInstance>>& list)
    : owners_(&list), count_(list.size()) {
  Enter();
}

void CInstanceWalk::Enter() {
  outer_ = g_walks;
  g_walks = this;
}

// Walks must end in the reverse order they began, as scoped objects do, or the stack would point
// at a dead walk.
CInstanceWalk::~CInstanceWalk() { g_walks = outer_; }

void CInstanceWalk::Detach() {
  // A walk that already has its copy is not copied again; a second copy would read the changed
  // live list.
  if (pointers_ == &copy_) return;
  // Only the first count_ entries are copied, the part the walk saw when it began, which is still
  // intact because detaching comes before any change.
  std::vector<CInstance*> seen(count_);
  for (size_t i = 0; i < count_; ++i) seen[i] = (*this)[i];
  copy_ = std::move(seen);
  pointers_ = &copy_;
  owners_ = nullptr;
}

void DetachInstanceWalks() {
  for (CInstanceWalk* w = g_walks; w; w = w->outer_) w->Detach();
}

// ---- CLiveRoom ----------------------------------------------------------------

const std::vector<CInstance*>& CLiveRoom::ByObject(int o) const {
  // Negative or too large object indices give the shared empty list rather than failing.
  return o >= 0 && size_t(o) < byObject_.size() ? byObject_[size_t(o)] : kNone;
}

const std::vector<CInstance*>& CLiveRoom::ByAncestry(int o) const {
  return o >= 0 && size_t(o) < byAncestry_.size() ? byAncestry_[size_t(o)] : kNone;
}

void CLiveRoom::EnterId(CInstance* inst) {
  // A second instance with an id already in the map stays out of it and switches FindById to a
  // linear search.
  if (!byId_.emplace(inst->id, inst).second) sharedIds_ = true;
}

void CLiveRoom::RebuildLists() {
  DetachInstanceWalks();
  listsInOrder_ = true;
  // Lists are sized by the current object count; Adopt and RemoveDestroyed check this size to see
  // whether objects were added since.
  const size_t n = size_t(std::max(Objects.Count(), 0));
  byObject_.assign(n, {});
  byAncestry_.assign(n, {});
  byId_.clear();
  sharedIds_ = false;
  for (auto& p : instances) {
    CInstance* inst = p.get();
    EnterId(inst);
    const int o = inst->objectIndex;
    if (o < 0 || size_t(o) >= n) continue;
    byObject_[size_t(o)].push_back(inst);
    // Every ancestor, with a bound so a parent cycle cannot hang.
    int a = o;
    // Goes up the parent chain for at most n+1 steps, so a chain such as object 2 with parent 5
    // and 5 with parent 2 stops instead of looping.
    for (size_t steps = 0; steps <= n && Objects.Exists(a); ++steps) {
      byAncestry_[size_t(a)].push_back(inst);
      a = Objects.Get(a)->parent;
    }
  }
}

CInstance* CLiveRoom::Adopt(std::unique_ptr<CInstance> inst) {
  CInstance* raw = inst.get();
  instances.push_back(std::move(inst));
  const int o = raw->objectIndex;
  // Fast path only when the lists were made for the current object count; appending keeps them in
  // the order of instances, so walks need no detaching.
  if (o >= 0 && size_t(o) < byObject_.size() && byObject_.size() == size_t(Objects.Count())) {
    EnterId(raw);
    byObject_[size_t(o)].push_back(raw);
    int a = o;
    for (size_t steps = 0; steps <= byAncestry_.size() && Objects.Exists(a); ++steps) {
      byAncestry_[size_t(a)].push_back(raw);
      a = Objects.Get(a)->parent;
    }
  } else {
    RebuildLists();  // objects were added since the lists were sized
  }
  return raw;
}

CInstance* CLiveRoom::AddInstance(int object, double x, double y) {
  // The counter is raised first, so the new id is one past the last one used.
  return Adopt(NewInstance(++Game.lastInstanceId, object, x, y));
}

void CLiveRoom::RemoveDestroyed() {
  auto destroyed = [](const auto& p) { return p->destroyed; };
  // With nothing destroyed the walks are not detached and the lists stay as they are.
  if (std::none_of(instances.begin(), instances.end(), destroyed)) return;
  DetachInstanceWalks();
  size_t kept = 0;
  for (auto& p : instances) {
    if (p->destroyed) {
      // With shared ids the map entry for this id may belong to another instance, so it is left to
      // RebuildLists.
      if (!sharedIds_) byId_.erase(p->id);
      g_removed.push_back(std::move(p));
    } else {
      // Compacts in place, keeping survivors in their order: instances A, B, C with B destroyed
      // become A, C with kept at 2.
      instances[kept++] = std::move(p);
    }
  }
  instances.resize(kept);
  // Lists still in the order of `instances` lose the same entries; after a
  // sort (or with shared ids) they are made again in the new order.
  if (!listsInOrder_ || sharedIds_ || byObject_.size() != size_t(Objects.Count())) {
    RebuildLists();
    return;
  }
  // Both per-object lists are filtered with the same destroyed test, which keeps them matching the
  // compacted instances.
  for (auto* lists : {&byObject_, &byAncestry_})
    for (auto& list : *lists) std::erase_if(list, destroyed);
}

void CLiveRoom::UpdateDeactivated() {
  DetachInstanceWalks();
  std::vector<std::unique_ptr<CInstance>> active, asleep;
  // Instances still active stay first in their order, followed by those woken from the deactivated
  // list.
  for (auto& p : instances) (p->deactivated ? asleep : active).push_back(std::move(p));
  std::vector<std::unique_ptr<CInstance>> stillAsleep;
  for (auto& p : deactivated) (p->deactivated ? stillAsleep : active).push_back(std::move(p));
  for (auto& p : asleep) stillAsleep.push_back(std::move(p));
  instances = std::move(active);
  deactivated = std::move(stillAsleep);
  RebuildLists();
}

void CLiveRoom::SortByDepth() {
  auto deeper = [](const auto& a, const auto& b) { return a->depth > b->depth; };
  // A sort changes the order, so walks are detached and the per-object lists no longer follow the
  // instances.
  if (!std::is_sorted(instances.begin(), instances.end(), deeper)) {
    DetachInstanceWalks();
    listsInOrder_ = false;
    std::stable_sort(instances.begin(), instances.end(), deeper);
  }
  auto deeperTile = [](const RTile& a, const RTile& b) { return a.depth > b.depth; };
  // Tiles need no detaching since no walk covers them; MergeByDepth in drawing reads both lists as
  // greatest depth first.
  if (!std::is_sorted(tiles.begin(), tiles.end(), deeperTile))
    std::stable_sort(tiles.begin(), tiles.end(), deeperTile);
}

void CLiveRoom::ScrollBackgrounds() {
  for (CBack& b : backgrounds) {
    b.x += b.hspeed;
    b.y += b.vspeed;
  }
}

void CLiveRoom::FollowViews() {
  if (!viewsEnabled) return;
  for (CView& v : views) {
    if (!v.visible || v.follow < 0) continue;
    CInstance* target = nullptr;
    // A follow value above 99999 is taken as an instance id, anything lower as an object whose
    // first live instance, by ancestry, is followed.
    if (v.follow > 99999) {
      target = FindById(v.follow);
    } else {
      for (CInstance* inst : ByAncestry(v.follow))
        if (!inst->destroyed) {
          target = inst;
          break;
        }
    }
    if (!target) continue;
    // Far beyond any room and view (all 32-bit) every position gives the
    // same view; the clamp keeps the sums below from overflowing.
    constexpr int64_t kFar = int64_t{1} << 40;
    const int64_t X = std::clamp<int64_t>(RoundToInt64(target->x), -kFar, kFar);
    const int64_t Y = std::clamp<int64_t>(RoundToInt64(target->y), -kFar, kFar);
    auto follow = [](int64_t pos, int64_t old, int64_t border, int64_t size, int64_t room,
                     int64_t speed) {
      int64_t nv = old;
      // When the borders leave room inside the view, the view moves just enough to keep the target
      // a border away from its edge; otherwise it centres on the target.
      if (2 * border < size) {
        if (pos - border < old)
          nv = pos - border;
        else if (pos + border > old + size)
          nv = pos + border - size;
      } else {
        nv = pos - size / 2;
      }
      // Worked case: target 500, old view 0, border 32, size 320, room 1000 gives 532 - 320 = 212;
      // speed 4 then limits the move to 4.
      nv = std::max<int64_t>(nv, 0);
      // This bound comes last, so a room narrower than the view leaves the view at a negative
      // position.
      nv = std::min<int64_t>(nv, room - size);
      // A negative speed means no limit on how far the view moves in one step.
      if (speed >= 0 && std::abs(nv - old) > speed) nv = nv > old ? old + speed : old - speed;
      return int32_t(std::clamp<int64_t>(nv, INT32_MIN, INT32_MAX));
    };
    v.xview = follow(X, v.xview, v.hborder, v.wview, width, v.hspeed);
    v.yview = follow(Y, v.yview, v.vborder, v.hview, height, v.vspeed);
  }
}

CInstance* CLiveRoom::FindById(int id) const {
  // Destroyed instances are never returned, whether found by the map or by the walk through the
  // list.
  if (!sharedIds_) {
    auto it = byId_.find(id);
    return it != byId_.end() && !it->second->destroyed ? it->second : nullptr;
  }
  for (const auto& p : instances)
    if (p->id == id && !p->destroyed) return p.get();
  return nullptr;
}

// ---- game-wide ----------------------------------------------------------------

CLiveRoom* LiveRoom(int r) {
  return r >= 0 && size_t(r) < g_live.size() ? g_live[size_t(r)].get() : nullptr;
}

CLiveRoom* CurrentRoom() { return LiveRoom(Game.room); }

int CurrentRoomSpeed() {
  const CLiveRoom* room = CurrentRoom();
  // 30 before any room is entered; a live room's speed of zero or less counts as 1.
  if (!room) return 30;
  return room->speed > 0 ? room->speed : 1;  // a saved game may hold any number
}

int LiveRoomCount() { return int(g_live.size()); }

// Old instances are parked rather than freed; the old rooms go when g_live is replaced, and their
// destructors detach walks.
void ReplaceLiveRooms(std::vector<std::unique_ptr<CLiveRoom>> rooms, int current) {
  for (auto& room : g_live) {
    if (!room) continue;
    Park(room->instances);
    Park(room->deactivated);
  }
  g_live = std::move(rooms);
  Game.room = current;
}

// Returns the walk by value; it starts registered and ends its registration when the caller's
// scope ends.
CInstanceWalk WalkObjectInstances(int object) {
  CLiveRoom* room = CurrentRoom();
  return CInstanceWalk(room ? room->ByObject(object) : kNone);
}

CInstanceWalk WalkRoomInstances() {
  static const std::vector<std::unique_ptr<CInstance>> kNoInstances;
  CLiveRoom* room = CurrentRoom();
  return CInstanceWalk(room ? room->instances : kNoInstances);
}

std::vector<CInstance*> RoomAncestryInstances(int object) {
  CLiveRoom* room = CurrentRoom();
  return room ? room->ByAncestry(object) : std::vector<CInstance*>();
}

std::vector<CInstance*> RoomAllInstances() {
  std::vector<CInstance*> out;
  if (CLiveRoom* room = CurrentRoom())
    for (auto& p : room->instances) out.push_back(p.get());
  return out;
}

CInstance* FindInstance(int id) {
  CLiveRoom* room = CurrentRoom();
  return room ? room->FindById(id) : nullptr;
}

void ResetLiveRooms() {
  FreeLiveRooms();
  // Every slot starts null, so each room is copied from its resource on first entry.
  g_live.resize(size_t(std::max(Rooms.Count(), 0)));
  Park(g_carry);
  // Raising the counters past the ids stored in the rooms keeps new ids clear of instances and
  // tiles placed in them.
  if (Game.lastInstanceId < RoomLastInstanceId) Game.lastInstanceId = RoomLastInstanceId;
  if (Game.lastTileId < RoomLastTileId) Game.lastTileId = RoomLastTileId;
}

void FreeLiveRooms() {
  for (auto& room : g_live) {
    if (!room) continue;
    Park(room->instances);
    Park(room->deactivated);
  }
  g_live.clear();
  Game.room = -1;
}

void FreeRemovedInstances() {
  // A step run from inside game code (the debug window's step during a
  // sleep) must not free what that code holds.
  if (GameCodeDepth() != 0) return;
  // Beyond the spare limit, the remaining parked instances are freed by the clear below.
  for (auto& p : g_removed) {
    if (g_spare.size() >= kMaxSpareInstances) break;
    p->variables.Clear();  // what they hold goes now; the table's room stays
    g_spare.push_back(std::move(p));
  }
  g_removed.clear();
}

void LeaveRoom(bool gameEnd) {
  CLiveRoom* room = CurrentRoom();
  if (!room) return;
  // The outgoing picture is captured before destroyed instances go and before the room end events
  // run.
  TransitionCapture(Game.transitionKind, DrawOutgoingRoom);
  room->RemoveDestroyed();
  const int saved = Game.pendingRoom;
  // The request is cleared while the end events run, and the saved one comes back after, so a room
  // request these events make is dropped.
  Game.pendingRoom = kRequestNone;
  PerformEventAll(kEventOther, kOtherRoomEnd);
  if (gameEnd) PerformEventAll(kEventOther, kOtherGameEnd);
  Game.pendingRoom = saved;
  // Events may have ended the game's rooms; look the room up again.
  room = CurrentRoom();
  if (!room) return;
  // Anything still on the carry list is parked first, so only this room's persistent instances
  // travel.
  Park(g_carry);
  for (auto& p : room->instances) {
    if (p->destroyed || !p->persistent) continue;
    // The carried copy keeps the id and fields; the original is marked destroyed, so a persistent
    // room later removes it.
    auto copy = std::make_unique<CInstance>(MakeInstance(p->id, p->objectIndex, p->x, p->y));
    CopyFields(*copy, *p);
    g_carry.push_back(std::move(copy));
    p->destroyed = true;
  }
  // A room that is not persistent is dropped, so entering it again makes a fresh copy with
  // creation code and Create events.
  if (!room->persistent) {
    Park(room->instances);
    Park(room->deactivated);
    g_live[size_t(Game.room)].reset();
  }
}

void EnterRoom(int index, bool first) {
  Game.pendingRoom = kRequestNone;
  IoClear();
  EffectClear();
  if (index < 0) return;
  if (size_t(index) >= g_live.size()) g_live.resize(size_t(index) + 1);
  Game.room = index;
  // Only a room with no live copy runs creation code and Create events; a persistent room keeps
  // its state.
  const bool isNew = !g_live[size_t(index)];
  if (isNew) g_live[size_t(index)] = CopyOfResource(index);
  CLiveRoom* room = CurrentRoom();
  // The placed instances are listed before carried ones are adopted, so creation code and Create
  // events never run for carried instances.
  std::vector<CInstance*> placed;
  for (auto& p : room->instances) placed.push_back(p.get());
  FitWindowToRoom();
  if (first && Platform::HasGameWindow()) Platform::ShowGameWindow(true);

  for (auto& carried : g_carry) {
    for (auto& p : room->instances)
      if (p->id == carried->id) p->destroyed = true;
    ++Game.lastInstanceId;  // making the instance takes an id; the carried one is kept
    room->Adopt(std::move(carried));
  }
  g_carry.clear();

  if (isNew) {
    const std::string roomName = Rooms.Name(index);
    for (CInstance* inst : placed) {
      if (inst->destroyed || inst->deactivated) continue;
      if (!inst->creationCode.empty())
        RunCreationCode(inst->creationCode, inst,
                        "for instance " + std::to_string(inst->id) + " in room " + roomName);
      PerformEvent(inst, inst, kEventCreate, 0);
    }
  }
  if (first) PerformEventAll(kEventOther, kOtherGameStart);
  room = CurrentRoom();
  if (isNew && room && !room->creationCode.empty()) {
    // Room creation code runs with a temporary instance as its self, with id 0, object 0 and
    // position 0, 0.
    CInstance temp = MakeInstance(0, 0, 0, 0);
    RunCreationCode(room->creationCode, &temp, "of room " + Rooms.Name(index));
  }
  PerformEventAll(kEventOther, kOtherRoomStart);
  // With a room request pending or automatic drawing off, nothing is drawn and the captured
  // transition is dropped.
  if (!RequestPending() && AutomaticDraw) {
    if (CLiveRoom* entered = CurrentRoom()) {
      entered->FollowViews();
      entered->SortByDepth();
    }
    DrawRoom();
    TransitionPlay(Game.transitionSteps);
    Game.transitionKind = 0;
  } else {
    TransitionCancel();  // not drawn on entry: the captured picture is dropped
  }
}

void GotoRoom(int index) {
  LeaveRoom(false);
  EnterRoom(index, false);
}

int RoomFirst() { return RoomOrder.empty() ? -1 : RoomOrder.front(); }
int RoomLast() { return RoomOrder.empty() ? -1 : RoomOrder.back(); }

int RoomPrevious(int r) {
  if (!Rooms.Exists(r) || RoomOrder.size() < 2 || r == RoomFirst()) return -1;
  // Starts at 1 because r is not the first room; with order 3, 5, 7 and r of 7 the scan stops at 2
  // and returns 5.
  size_t i = 1;
  while (i < RoomOrder.size() - 1 && RoomOrder[i] != r) ++i;
  return RoomOrder[i - 1];
}

int RoomNext(int r) {
  if (!Rooms.Exists(r) || RoomOrder.size() < 2 || r == RoomLast()) return -1;
  // Starts one before the end because r is not the last room; with order 3, 5, 7 and r of 3 the
  // scan stops at 0 and returns 5.
  size_t i = RoomOrder.size() - 2;
  while (i > 0 && RoomOrder[i] != r) --i;
  return RoomOrder[i + 1];
}

void RequestRoom(int r) {
  // A missing room is reported as a fatal error and the request becomes an abort instead of a room
  // change.
  if (!Rooms.Exists(r)) {
    GameError("Unexisting room number: " + std::to_string(r), true);
    Game.pendingRoom = kRequestAbort;
    return;
  }
  Game.pendingRoom = r;
}

void FitWindowToRoom() {
  CLiveRoom* room = CurrentRoom();
  if (!room || !Platform::HasGameWindow()) return;
  int64_t w = room->width, h = room->height;
  if (room->viewsEnabled) {
    // With views, the window covers the right and bottom edges of the visible ports, at least 8
    // pixels; sums are in 64 bits so large ports cannot overflow.
    w = h = 8;
    for (const CView& v : room->views) {
      if (!v.visible) continue;
      w = std::max<int64_t>(w, int64_t(v.xport) + v.wport);
      h = std::max<int64_t>(h, int64_t(v.yport) + v.hport);
    }
  }
  // Game-set sizes can be anything; the display layer caps what it can show.
  const int ww = int(std::clamp<int64_t>(w, 1, 32767)), wh = int(std::clamp<int64_t>(h, 1, 32767));
  const bool changed = WindowState.regionWidth != ww || WindowState.regionHeight != wh;
  WindowSetRegionSize(ww, wh, true);
  // A window that changes size for a room is centred again on the screen.
  if (changed && !WindowState.fullScreen) WindowCenter();
  // The used area never exceeds the back buffer; DrawRoom sizes its viewport from it.
  Graphics::SetUsedSize(std::min(ww, Graphics::BackBufferWidth()), std::min(wh, Graphics::BackBufferHeight()));
}
