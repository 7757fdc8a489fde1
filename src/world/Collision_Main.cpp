#include "world/Collision_Main.h"
#include "world/Instance_Setters.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "code/Variable_Main.h"
#include "graphics/sprite/Sprite_Class.h"
#include "world/Event_Main.h"
#include "code/Instance_Class.h"
#include "world/Instance_Main.h"
#include "world/Instance_Mask.h"
#include "world/Path_Main.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "graphics/sprite/Sprite_Mask.h"

namespace {

RBox BoxOf(const CInstance& i) { return RBox{i.bboxLeft, i.bboxTop, i.bboxRight, i.bboxBottom}; }

// The instance's mask where it stands, with the box the instance keeps (the
// box is recomputed whenever what it depends on changes).
bool Placed(const CInstance& inst, RPlacedMask& p) { return PlaceInstanceKept(inst, p); }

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
    ComputeBoundingBox(inst);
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

}  // namespace

void TrackedBoundingBox(CInstance& inst) {
  InstanceBoundingBox(inst);
  if (TrackBoxes) ChangedBoxes.push_back(&inst);
}

namespace {

bool Alive(const CInstance* i) { return !i->destroyed && !i->deactivated; }

// The second list of a pair in a uniform grid of its boxes, so each
// instance of the first list meets only the instances near it. The grid is
// packed (one array of entries, cells as ranges); instances whose box
// changes meanwhile leave it for a short list that is checked by boxes, and
// the grid is built again when that list grows. Huge boxes are always checked.
class BoxGrid {
 public:
  explicit BoxGrid(const std::vector<CInstance*>& list) : list_(list) {
    int64_t sum = 0, counted = 0;
    for (CInstance* i : list)
      if (InstanceHasShape(*i)) {
        sum += std::min<int64_t>(int64_t(i->bboxRight) - i->bboxLeft + 1, 4096);
        sum += std::min<int64_t>(int64_t(i->bboxBottom) - i->bboxTop + 1, 4096);
        counted += 2;
      }
    size_ = counted ? std::max<int64_t>(8, 2 * sum / counted) : 64;
    Build();
  }

  // Instances of the list whose box changed leave the grid.
  void Refresh(const std::vector<CInstance*>& changed) {
    if (index_.empty()) {
      for (size_t k = 0; k < list_.size(); ++k) index_.push_back({list_[k], int(k)});
      std::sort(index_.begin(), index_.end());
    }
    for (CInstance* inst : changed) {
      auto it = std::lower_bound(index_.begin(), index_.end(), std::pair<CInstance*, int>{inst, -1});
      if (it == index_.end() || it->first != inst) continue;
      const int k = it->second;
      if (place_[size_t(k)] == kLoose) continue;
      place_[size_t(k)] = kLoose;
      loose_.push_back(k);
    }
    if (loose_.size() > 32 + list_.size() / 16) Build();
  }

  // Indices from `from` on that may meet the instance's box, ascending.
  void Near(const CInstance& a, int from, std::vector<int>& out) const {
    out.clear();
    const RCells c = CellsOf(a);
    if (c.count() > kMaxCells) {
      for (int k = from; k < int(list_.size()); ++k) out.push_back(k);
      return;
    }
    const int64_t x1 = std::max(c.x1, x0_), x2 = std::min(c.x2, x0_ + w_ - 1);
    const int64_t y1 = std::max(c.y1, y0_), y2 = std::min(c.y2, y0_ + h_ - 1);
    for (int64_t cy = y1; cy <= y2; ++cy)
      for (int64_t cx = x1; cx <= x2; ++cx) {
        const size_t cell = size_t((cy - y0_) * w_ + (cx - x0_));
        for (int e = start_[cell]; e < start_[cell + 1]; ++e) {
          const int k = entries_[size_t(e)];
          if (k >= from && place_[size_t(k)] == kInGrid) out.push_back(k);
        }
      }
    for (int k : huge_)
      if (k >= from && place_[size_t(k)] == kHuge) out.push_back(k);
    for (int k : loose_)
      if (k >= from && !BoxesApart(a, *list_[size_t(k)])) out.push_back(k);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

 private:
  static constexpr int64_t kMaxCells = 16;
  enum : uint8_t { kInGrid, kHuge, kLoose };
  struct RCells {
    int64_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    int64_t count() const { return (x2 - x1 + 1) * (y2 - y1 + 1); }
  };

  static int64_t FloorDiv(int64_t v, int64_t d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

  RCells CellsOf(const CInstance& i) const {
    return {FloorDiv(i.bboxLeft, size_), FloorDiv(i.bboxTop, size_), FloorDiv(i.bboxRight, size_),
            FloorDiv(i.bboxBottom, size_)};
  }

  // Counts per cell, then the entries of each cell in list order.
  void Build() {
    const size_t n = list_.size();
    place_.assign(n, kInGrid);
    loose_.clear();
    huge_.clear();
    std::vector<RCells> cells(n);
    bool any = false;
    int64_t xa = 0, ya = 0, xb = 0, yb = 0;
    for (size_t k = 0; k < n; ++k) {
      cells[k] = CellsOf(*list_[k]);
      if (cells[k].count() > kMaxCells || cells[k].count() <= 0) {
        place_[k] = kHuge;
        huge_.push_back(int(k));
        continue;
      }
      if (!any) xa = cells[k].x1, ya = cells[k].y1, xb = cells[k].x2, yb = cells[k].y2, any = true;
      xa = std::min(xa, cells[k].x1), ya = std::min(ya, cells[k].y1);
      xb = std::max(xb, cells[k].x2), yb = std::max(yb, cells[k].y2);
    }
    // Far-flung instances would make the grid too large: they join the huge.
    const int64_t limit = std::max<int64_t>(4096, 16 * int64_t(n));
    if (any && (xb - xa + 1) * (yb - ya + 1) > limit) {
      for (size_t k = 0; k < n; ++k) {
        if (place_[k] == kInGrid) {
          place_[k] = kHuge;
          huge_.push_back(int(k));
        }
      }
      any = false;
    }
    x0_ = xa, y0_ = ya;
    w_ = any ? xb - xa + 1 : 0, h_ = any ? yb - ya + 1 : 0;
    start_.assign(size_t(w_ * h_) + 1, 0);
    for (size_t k = 0; k < n; ++k)
      if (place_[k] == kInGrid) ForCells(cells[k], [&](size_t cell) { ++start_[cell + 1]; });
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    entries_.assign(size_t(start_.back()), 0);
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (size_t k = 0; k < n; ++k)
      if (place_[k] == kInGrid) ForCells(cells[k], [&](size_t cell) { entries_[size_t(fill[cell]++)] = int(k); });
  }

  template <class F>
  void ForCells(const RCells& c, F f) const {
    for (int64_t cy = c.y1; cy <= c.y2; ++cy)
      for (int64_t cx = c.x1; cx <= c.x2; ++cx) f(size_t((cy - y0_) * w_ + (cx - x0_)));
  }

  const std::vector<CInstance*>& list_;
  int64_t size_ = 64;
  int64_t x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
  std::vector<int> start_, entries_;
  std::vector<uint8_t> place_;
  std::vector<int> huge_, loose_;
  std::vector<std::pair<CInstance*, int>> index_;
};

void ReturnToPrevious(CInstance& i) {
  SetInstancePosition(i, i.xPrevious, i.yPrevious);
  i.pathPosition = i.pathPositionPrevious;
}

void MoveOn(CInstance& i) {
  AdvancePath(i);
  SetInstancePosition(i, i.x + i.hspeed, i.y + i.vspeed);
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
