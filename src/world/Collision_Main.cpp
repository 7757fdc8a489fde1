#include "world/Collision_Main.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "code/Variable_Main.h"
#include "graphics/Sprite_Class.h"
#include "world/Event_Main.h"
#include "world/Instance_Class.h"
#include "world/Instance_Mask.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "world/Sprite_Mask.h"

namespace {

const CSprite* ShapeSprite(const CInstance& inst) {
  return Sprites.Get(inst.maskIndex >= 0 ? inst.maskIndex : inst.spriteIndex);
}

RBox BoxOf(const CInstance& i) { return RBox{i.bboxLeft, i.bboxTop, i.bboxRight, i.bboxBottom}; }

// The instance's mask where it stands, with the box the instance keeps (the
// box is recomputed whenever what it depends on changes).
bool Placed(const CInstance& inst, RPlacedMask& p) {
  if (inst.destroyed) return false;
  const CSprite* s = ShapeSprite(inst);
  if (!s) return false;
  p.mask = MaskOfImage(s->masks, s->separateMasks, inst.imageIndex);
  p.box = BoxOf(inst);
  p.x = inst.x;
  p.y = inst.y;
  p.ox = s->xOrigin;
  p.oy = s->yOrigin;
  p.xscale = inst.imageXScale;
  p.yscale = inst.imageYScale;
  p.angle = inst.imageAngle;
  return true;
}

bool BoxesApart(const CInstance& a, const CInstance& b) {
  return a.bboxLeft >= b.bboxRight + 1LL || b.bboxLeft >= a.bboxRight + 1LL || a.bboxTop >= b.bboxBottom + 1LL ||
         b.bboxTop >= a.bboxBottom + 1LL;
}

// The first instance of an object argument passing the test. No game code
// runs inside, so the room's lists are walked in place.
template <class Test>
CInstance* FirstOf(int obj, const CInstance* self, bool notme, Test test) {
  CLiveRoom* room = CurrentRoom();
  if (!room) return nullptr;
  auto pass = [&](CInstance* inst) {
    return inst && !inst->destroyed && !inst->deactivated && !(notme && inst == self) && test(*inst);
  };
  if (obj == kAllDesignator) {
    for (const auto& p : room->instances)
      if (pass(p.get())) return p.get();
  } else if (obj >= 0 && obj < 100000) {
    for (CInstance* inst : room->ByAncestry(obj))
      if (pass(inst)) return inst;
  } else if (obj > 99999) {
    CInstance* inst = room->FindById(obj);
    if (pass(inst)) return inst;
  }
  return nullptr;
}

// Puts an instance at another place for a test and back afterwards.
class TrialPlace {
 public:
  TrialPlace(CInstance& inst, double x, double y) : inst_(inst), x_(inst.x), y_(inst.y), box_(BoxOf(inst)) {
    moved_ = x != inst.x || y != inst.y;
    if (!moved_) return;
    inst.x = x;
    inst.y = y;
    inst.ComputeBoundingBox();
  }
  ~TrialPlace() {
    if (!moved_) return;
    inst_.x = x_;
    inst_.y = y_;
    inst_.bboxLeft = box_.left, inst_.bboxTop = box_.top;
    inst_.bboxRight = box_.right, inst_.bboxBottom = box_.bottom;
  }
  TrialPlace(const TrialPlace&) = delete;
  TrialPlace& operator=(const TrialPlace&) = delete;

 private:
  CInstance& inst_;
  double x_, y_;
  RBox box_;
  bool moved_ = false;
};

CInstance* FindPlaceWhere(CInstance& self, double x, double y, int obj, bool solidOnly) {
  TrialPlace trial(self, x, y);
  return FirstOf(obj, &self, false,
                 [&](CInstance& b) { return (!solidOnly || b.solid) && InstancesCollide(self, b); });
}

}  // namespace

// ---- one instance ----------------------------------------------------------------------

bool InstanceAtPoint(const CInstance& inst, double x, double y, bool precise) {
  RPlacedMask p;
  return Placed(inst, p) && PlacedAtPoint(p, x, y, precise);
}

bool InstanceInRectangle(const CInstance& inst, double x1, double y1, double x2, double y2, bool precise) {
  RPlacedMask p;
  return Placed(inst, p) && PlacedInRectangle(p, x1, y1, x2, y2, precise);
}

bool InstanceInEllipse(const CInstance& inst, double x1, double y1, double x2, double y2, bool precise) {
  RPlacedMask p;
  return Placed(inst, p) && PlacedInEllipse(p, x1, y1, x2, y2, precise);
}

bool InstanceOnLine(const CInstance& inst, double x1, double y1, double x2, double y2, bool precise) {
  RPlacedMask p;
  return Placed(inst, p) && PlacedOnLine(p, x1, y1, x2, y2, precise);
}

bool InstancesCollide(const CInstance& a, const CInstance& b) {
  if (&a == &b || a.destroyed || b.destroyed || BoxesApart(a, b)) return false;
  RPlacedMask pa, pb;
  if (!Placed(a, pa) || !Placed(b, pb) || !pa.mask || !pb.mask) return false;
  return PlacedCollide(pa, pb);
}

// ---- queries ---------------------------------------------------------------------------

CInstance* FindAtPoint(CInstance* self, double x, double y, int obj, bool precise, bool notme) {
  return FirstOf(obj, self, notme, [&](CInstance& i) { return InstanceAtPoint(i, x, y, precise); });
}

CInstance* FindInRectangle(CInstance* self, double x1, double y1, double x2, double y2, int obj, bool precise,
                           bool notme) {
  return FirstOf(obj, self, notme, [&](CInstance& i) { return InstanceInRectangle(i, x1, y1, x2, y2, precise); });
}

CInstance* FindInEllipse(CInstance* self, double x1, double y1, double x2, double y2, int obj, bool precise,
                         bool notme) {
  return FirstOf(obj, self, notme, [&](CInstance& i) { return InstanceInEllipse(i, x1, y1, x2, y2, precise); });
}

CInstance* FindOnLine(CInstance* self, double x1, double y1, double x2, double y2, int obj, bool precise,
                      bool notme) {
  return FirstOf(obj, self, notme, [&](CInstance& i) { return InstanceOnLine(i, x1, y1, x2, y2, precise); });
}

CInstance* FindPlace(CInstance& self, double x, double y, int obj) { return FindPlaceWhere(self, x, y, obj, false); }

bool PlaceEmpty(CInstance& self, double x, double y) {
  return !FindPlaceWhere(self, x, y, kAllDesignator, false);
}

bool PlaceFree(CInstance& self, double x, double y) { return !FindPlaceWhere(self, x, y, kAllDesignator, true); }

// ---- the collision stage -----------------------------------------------------------------

namespace {

// Instances whose box changed while the stage runs (events move instances).
bool TrackBoxes = false;
std::vector<CInstance*> ChangedBoxes;

void TrackedBoundingBox(CInstance& inst) {
  InstanceBoundingBox(inst);
  if (TrackBoxes) ChangedBoxes.push_back(&inst);
}

bool Alive(const CInstance* i) { return !i->destroyed && !i->deactivated; }

// The second list of a pair in a uniform grid of its boxes, kept up to date
// as instances move, so each instance of the first list meets only the
// instances near it. Huge boxes sit in a list of their own.
class BoxGrid {
 public:
  BoxGrid(const std::vector<CInstance*>& list) : list_(list), cells_(list.size()) {
    int64_t sum = 0, counted = 0;
    for (CInstance* i : list)
      if (ShapeSprite(*i)) {
        sum += std::min<int64_t>(int64_t(i->bboxRight) - i->bboxLeft + 1, 4096);
        sum += std::min<int64_t>(int64_t(i->bboxBottom) - i->bboxTop + 1, 4096);
        counted += 2;
      }
    size_ = counted ? std::max<int64_t>(8, sum / counted) : 64;
    for (size_t k = 0; k < list.size(); ++k) {
      index_[list[k]] = int(k);
      Insert(int(k));
    }
  }

  // Re-files instances of the list whose box changed.
  void Refresh(const std::vector<CInstance*>& changed) {
    for (CInstance* inst : changed) {
      auto it = index_.find(inst);
      if (it == index_.end()) continue;
      Remove(it->second);
      Insert(it->second);
    }
  }

  // Indices from `from` on whose cells meet the instance's box, ascending.
  void Near(const CInstance& a, int from, std::vector<int>& out) const {
    out.clear();
    RCells c = CellsOf(a);
    if (c.count() > kMaxCells) {
      for (int k = from; k < int(list_.size()); ++k) out.push_back(k);
      return;
    }
    for (int64_t cy = c.y1; cy <= c.y2; ++cy)
      for (int64_t cx = c.x1; cx <= c.x2; ++cx) {
        auto it = grid_.find(Key(cx, cy));
        if (it == grid_.end()) continue;
        for (int k : it->second)
          if (k >= from) out.push_back(k);
      }
    for (int k : huge_)
      if (k >= from) out.push_back(k);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

 private:
  static constexpr int64_t kMaxCells = 64;
  struct RCells {
    int64_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    int64_t count() const { return (x2 - x1 + 1) * (y2 - y1 + 1); }
  };

  static int64_t FloorDiv(int64_t v, int64_t d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }
  static int64_t Key(int64_t cx, int64_t cy) { return (cx << 32) ^ (cy & 0xFFFFFFFF); }

  RCells CellsOf(const CInstance& i) const {
    return {FloorDiv(i.bboxLeft, size_), FloorDiv(i.bboxTop, size_), FloorDiv(i.bboxRight, size_),
            FloorDiv(i.bboxBottom, size_)};
  }

  void Insert(int k) {
    RCells c = CellsOf(*list_[size_t(k)]);
    if (c.count() > kMaxCells || c.count() <= 0) {
      huge_.push_back(k);
      cells_[size_t(k)] = RCells{0, 0, -2, -2};  // marks "in the huge list"
      return;
    }
    cells_[size_t(k)] = c;
    for (int64_t cy = c.y1; cy <= c.y2; ++cy)
      for (int64_t cx = c.x1; cx <= c.x2; ++cx) grid_[Key(cx, cy)].push_back(k);
  }

  void Remove(int k) {
    const RCells c = cells_[size_t(k)];
    if (c.x2 == -2) {
      huge_.erase(std::find(huge_.begin(), huge_.end(), k));
      return;
    }
    for (int64_t cy = c.y1; cy <= c.y2; ++cy)
      for (int64_t cx = c.x1; cx <= c.x2; ++cx) {
        auto& v = grid_[Key(cx, cy)];
        v.erase(std::find(v.begin(), v.end(), k));
      }
  }

  const std::vector<CInstance*>& list_;
  int64_t size_ = 64;
  std::vector<RCells> cells_;
  std::vector<int> huge_;
  std::unordered_map<int64_t, std::vector<int>> grid_;
  std::unordered_map<const CInstance*, int> index_;
};

void ReturnToPrevious(CInstance& i) {
  i.SetPosition(i.xPrevious, i.yPrevious);
  i.pathPosition = i.pathPositionPrevious;
}

void MoveOn(CInstance& i) {
  if (StepStages.path) StepStages.path(i);
  i.SetPosition(i.x + i.hspeed, i.y + i.vspeed);
}

// One colliding pair: solids stop, both events, then solids move on with
// the speeds the events left and stop again if that still collides.
void Collide(CInstance& a, CInstance& b) {
  if (a.solid || b.solid) {
    ReturnToPrevious(a);
    ReturnToPrevious(b);
  }
  PerformEvent(&a, &b, kEventCollision, b.objectIndex);
  PerformEvent(&b, &a, kEventCollision, a.objectIndex);
  if (RequestPending()) return;
  if (a.solid || b.solid) {
    MoveOn(a);
    MoveOn(b);
    if (InstancesCollide(a, b)) {
      ReturnToPrevious(a);
      ReturnToPrevious(b);
    }
  }
}

// Small pairs of lists are compared directly; a grid pays off beyond this.
constexpr size_t kGridFrom = 2048;

// Every instance of p against every later-or-same instance of q (all of q
// when p differs), in list order, exactly as a plain double loop would,
// with boxes that events change taken into account at once.
void HandlePair(int p, int q) {
  CLiveRoom* room = CurrentRoom();
  if (!room) return;
  const std::vector<CInstance*> as = room->ByObject(p);
  const std::vector<CInstance*> bs = p == q ? as : room->ByObject(q);
  if (as.empty() || bs.empty()) return;
  const bool useGrid = as.size() * bs.size() >= kGridFrom;
  std::unique_ptr<BoxGrid> grid;
  if (useGrid) grid = std::make_unique<BoxGrid>(bs);
  std::vector<int> near;
  auto candidates = [&](const CInstance& a, int from) {
    if (useGrid) return grid->Near(a, from, near);
    near.clear();
    for (int k = from; k < int(bs.size()); ++k) near.push_back(k);
  };
  ChangedBoxes.clear();
  for (size_t ia = 0; ia < as.size(); ++ia) {
    CInstance& a = *as[ia];
    if (!Alive(&a)) continue;
    candidates(a, p == q ? int(ia) : 0);
    for (size_t k = 0; k < near.size(); ++k) {
      const int jb = near[k];
      CInstance& b = *bs[size_t(jb)];
      if (!Alive(&a)) break;
      if (!Alive(&b) || !InstancesCollide(a, b)) continue;
      Collide(a, b);
      if (RequestPending() || CurrentRoom() != room) return;
      if (!ChangedBoxes.empty()) {
        if (useGrid) grid->Refresh(ChangedBoxes);
        ChangedBoxes.clear();
        candidates(a, jb + 1);
        k = size_t(-1);
      }
    }
  }
}

}  // namespace

void HandleCollisions() {
  const auto pairs = CollisionPairs();  // events may change objects' events
  TrackBoxes = true;
  for (const auto& [p, q] : pairs) {
    HandlePair(p, q);
    if (RequestPending() || !CurrentRoom()) break;
  }
  TrackBoxes = false;
  ChangedBoxes.clear();
}

void InstallCollisions() {
  BoundingBoxHook = TrackedBoundingBox;
  StepStages.collisions = HandleCollisions;
}
