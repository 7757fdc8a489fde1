/*
 * Plans motion around obstacles for the mp_ functions: straight steps, potential steps that fan
 * out from the goal direction, and breadth-first search over grids of cells. Step functions move
 * the instance once. Path functions call a step repeatedly on the instance itself, record each
 * position into a path, and let SavedPlace put position and direction back afterwards. Grids are
 * indexed by grid id, with cells 0 for free and -1 for forbidden; a search writes distances into
 * free cells and clears them afterwards.
 */
#include "world/Motion_Plan.h"
#include "world/Instance_Setters.h"

#include <algorithm>
#include <cmath>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Memory.h"
#include "code/Instance_Class.h"
#include "code/Variable_Main.h"
#include "image/Image_Color.h"
#include "graphics/render/Graphics_Draw.h"
#include "world/Collision_Main.h"
#include "world/Instance_Main.h"
#include "world/Path_Class.h"
#include "world/Path_Main.h"
#include "world/Room_Main.h"

namespace {
// Rotation step, maximum rotation, look-ahead steps and turn-on-spot flag, shared by every
// potential step; set by mp_potential_settings and reset by ResetMotionPlanning.
RPotentialSettings g_potential;
}  // namespace
// The index is the grid id; mp_grid_destroy leaves a null slot that the next mp_grid_create
// reuses.
std::vector<std::unique_ptr<CGrid>> Grids;

namespace {

constexpr double kDegToRad = M_PI / 180;
// A path worked out step by step ends here at the latest: a tiny step size
// would otherwise take all memory before reaching the goal.
constexpr size_t kMaxPathPoints = 1000000;

// The all designator tests every instance through PlaceEmpty or PlaceFree, as checkAll selects.
// Any other value asks FindPlace for that object or instance, and the place is free when nothing
// is found.
bool Free(CInstance& inst, double x, double y, RObstacles in) {
  if (in.object == kAllDesignator) return in.checkAll ? PlaceEmpty(inst, x, y) : PlaceFree(inst, x, y);
  return !FindPlace(inst, x, y, in.object);
}

double DirectionTo(const CInstance& inst, double x, double y) { return DirectionOfMotion(x - inst.x, y - inst.y); }

void MoveTo(CInstance& inst, double x, double y) {
  // Direction is taken before the position changes, because DirectionTo reads the current
  // position.
  inst.SetDirection(DirectionTo(inst, x, y));
  SetInstancePosition(inst, x, y);
}

// The instance's place and direction, put back when the path is worked out.
class SavedPlace {
 public:
  explicit SavedPlace(CInstance& inst) : inst_(inst), x_(inst.x), y_(inst.y), direction_(inst.direction) {}
  // Putting the place back through the setters recomputes the box, so planning leaves position,
  // box and direction as they were.
  ~SavedPlace() {
    SetInstancePosition(inst_, x_, y_);
    inst_.SetDirection(direction_);
  }
  SavedPlace(const SavedPlace&) = delete;
  SavedPlace& operator=(const SavedPlace&) = delete;

 private:
  CInstance& inst_;
  double x_, y_, direction_;
};

// A path emptied, straight and open, to be filled.
CPath* StartPlan(int path) {
  CPath* p = Paths.Get(path);
  if (!p) return nullptr;
  p->points.clear();
  p->kind = 0;
  p->closed = false;
  return p;
}

// The smaller angle between two directions.
double Turn(double a, double b) {
  // For example, 350 and 10 give 340, hence 20.
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

}  // namespace

// ---- straight and potential steps ---------------------------------------------------------

bool LinearStep(CInstance& inst, double x, double y, double stepSize, RObstacles in) {
  if (inst.x == x && inst.y == y) return true;
  const double d = std::hypot(x - inst.x, y - inst.y);
  double tx = x, ty = y;
  bool arrived = true;
  // From (0, 0) to (10, 0) with step 4, the target is (4, 0) and the call returns false; from (8,
  // 0) the target is the goal itself and the call returns true.
  if (d > stepSize) {
    tx = inst.x + (x - inst.x) * stepSize / d;
    ty = inst.y + (y - inst.y) * stepSize / d;
    arrived = false;
  }
  // Within one step of the goal counts as arrived even when that step is blocked.
  if (Free(inst, tx, ty, in)) MoveTo(inst, tx, ty);
  return arrived;
}

bool LinearPath(CInstance& inst, int path, double x, double y, double stepSize, RObstacles in) {
  if (!Paths.Exists(path) || stepSize <= 0) return false;
  SavedPlace saved(inst);
  CPath* p = StartPlan(path);
  bool found = false;
  while (p->points.size() < kMaxPathPoints) {
    // Each position is recorded before stepping, so the path starts at the instance's place.
    p->points.push_back({inst.x, inst.y, 100});
    const double px = inst.x, py = inst.y;
    if (LinearStep(inst, x, y, stepSize, in)) {
      found = true;
      break;
    }
    // A step that did not move means the way is blocked; the loop stops with the path ending at
    // the blocked place, and the result is false.
    if (inst.x == px && inst.y == py) break;
  }
  // The last recorded point is the one before the final step, so the goal is appended to end the
  // path.
  if (found) p->points.push_back({x, y, 100});
  PathChanged(path);
  return found;
}

bool PotentialStep(CInstance& inst, double x, double y, double stepSize, RObstacles in) {
  if (inst.x == x && inst.y == y) return true;
  if (std::hypot(x - inst.x, y - inst.y) <= stepSize) {
    if (Free(inst, x, y, in)) MoveTo(inst, x, y);
    return true;
  }
  const RPotentialSettings& s = g_potential;
  const double goal = DirectionTo(inst, x, y);
  // Candidates alternate around the goal direction: with rotationStep 10 they are goal, goal, goal
  // - 10, goal + 10, and so on up to 170 either side. The first one that turns no more than
  // maxRotation from the current direction, and has both the point stepsAhead steps ahead and the
  // next step free, is taken.
  for (double a = 0; a < 180; a += s.rotationStep) {
    for (double dir : {goal - a, goal + a}) {
      if (Turn(dir, inst.direction) > s.maxRotation) continue;
      const double cx = std::cos(dir * kDegToRad), cy = -std::sin(dir * kDegToRad);
      const double ahead = s.stepsAhead * stepSize;
      if (!Free(inst, inst.x + ahead * cx, inst.y + ahead * cy, in)) continue;
      if (!Free(inst, inst.x + stepSize * cx, inst.y + stepSize * cy, in)) continue;
      inst.SetDirection(dir);
      SetInstancePosition(inst, inst.x + stepSize * cx, inst.y + stepSize * cy);
      return false;
    }
  }
  // When no direction fits, turnOnSpot turns the instance by maxRotation in place; otherwise it
  // stays as it was.
  if (s.turnOnSpot) inst.SetDirection(inst.direction + s.maxRotation);
  return false;
}

bool PotentialPath(CInstance& inst, int path, double x, double y, double stepSize, double factor, RObstacles in) {
  if (!Paths.Exists(path) || factor < 1 || stepSize <= 0) return false;
  // The walk may be at most factor times the straight distance, e.g. 1.5 × 100 = 150 pixels; a
  // factor below 1 is refused.
  const double limit = factor * std::hypot(x - inst.x, y - inst.y);
  SavedPlace saved(inst);
  CPath* p = StartPlan(path);
  p->points.push_back({inst.x, inst.y, 100});
  // Turning on the spot all the way round without moving means no way on.
  const int maxStill = int(std::ceil(360 / g_potential.maxRotation)) + 1;
  double length = 0;
  // maxRotation 30 gives ceil(12) + 1 = 13 still steps allowed; the settings keep maxRotation at
  // least 1, so the count stays finite.
  int still = 0;
  bool found = false;
  while (p->points.size() < kMaxPathPoints) {
    const double px = inst.x, py = inst.y;
    if (PotentialStep(inst, x, y, stepSize, in)) {
      found = true;
      break;
    }
    p->points.push_back({inst.x, inst.y, 100});
    length += std::hypot(inst.x - px, inst.y - py);
    // Any movement resets the count, so only consecutive turns on the spot add up.
    still = inst.x == px && inst.y == py ? still + 1 : 0;
    if (length > limit || still > maxStill) break;
  }
  if (found) p->points.push_back({x, y, 100});
  PathChanged(path);
  return found;
}

// ---- grids -------------------------------------------------------------------------------

bool CGrid::FindPath(int path, int64_t xStart, int64_t yStart, int64_t xGoal, int64_t yGoal, bool diagonals) {
  auto outside = [&](int64_t x, int64_t y) {
    // Pixel bounds run from left to left + hCells × cellWidth, exclusive on the right, and
    // likewise from the top.
    return x < left || y < top || x >= left + int64_t(hCells) * cellWidth || y >= top + int64_t(vCells) * cellHeight;
  };
  if (!Paths.Exists(path) || outside(xStart, yStart) || outside(xGoal, yGoal)) return false;
  const int sh = int(CellH(double(xStart))), sv = int(CellV(double(yStart)));
  const int gh = int(CellH(double(xGoal))), gv = int(CellV(double(yGoal)));
  // A start or goal cell marked forbidden (-1) ends the search at once.
  if (At(sh, sv) < 0 || At(gh, gv) < 0) return false;

  // Breadth first from the start (value 1); each cell reached gets one more
  // than the cell it was reached from.
  static std::vector<int32_t> queue;
  // Cells are numbered v + h × vCells; the static queue keeps its capacity across searches.
  queue.assign(1, sv + sh * vCells);
  At(sh, sv) = 1;
  const int32_t goal = gv + gh * vCells;
  bool found = false;
  const int dh[8] = {-1, 1, 0, 0, -1, -1, 1, 1}, dv[8] = {0, 0, -1, 1, 1, -1, 1, -1};
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t c = queue[head];
    if (c == goal) {
      found = true;
      break;
    }
    const int h = c / vCells, v = c % vCells;
    const int32_t k = cells[size_t(c)];
    // Diagonals need both orthogonal cells beside them still untouched when this cell is expanded.
    int32_t orth[4];
    for (int i = 0; i < 4; ++i) orth[i] = Inside(h + dh[i], v + dv[i]) ? At(h + dh[i], v + dv[i]) : -1;
    for (int i = 0; i < (diagonals ? 8 : 4); ++i) {
      const int nh = h + dh[i], nv = v + dv[i];
      // Only untouched cells (0) are entered: forbidden ones hold -1, and reached ones already
      // hold their distance.
      if (!Inside(nh, nv) || At(nh, nv) != 0) continue;
      // For a diagonal, the signs of dh and dv pick the left or right neighbour (orth 0 or 1) and
      // the upper or lower one (orth 2 or 3); both must have been 0 before this cell wrote any
      // neighbour.
      if (i >= 4 && (orth[dh[i] < 0 ? 0 : 1] != 0 || orth[dv[i] < 0 ? 2 : 3] != 0)) continue;
      At(nh, nv) = k + 1;
      queue.push_back(nv + nh * vCells);
    }
  }

  if (found) {
    CPath* p = StartPlan(path);
    p->points.push_back({double(xGoal), double(yGoal), 100});
    // Back from the goal through cells one less each time; a diagonal only
    // where neither corner beside it is forbidden.
    const int backH[8] = {-1, 1, 0, 0, -1, 1, -1, 1}, backV[8] = {0, 0, -1, 1, 1, 1, -1, -1};
    int h = gh, v = gv;
    // Stepping down from the goal's distance to 1, the start, retraces a shortest route; the goal
    // and start cells contribute their exact points rather than their centres.
    while (At(h, v) > 1) {
      const int32_t k = At(h, v);
      for (int i = 0; i < (diagonals ? 8 : 4); ++i) {
        const int nh = h + backH[i], nv = v + backV[i];
        if (!Inside(nh, nv) || At(nh, nv) != k - 1) continue;
        if (i >= 4 && (At(nh, v) == -1 || At(h, nv) == -1)) continue;
        h = nh;
        v = nv;
        break;
      }
      if (At(h, v) == k) break;  // no way back: cannot happen with a consistent search
      // cellWidth / 2 is an integer half: with left 0, cellWidth 32 and h = 2, x = 64 + 16 = 80.
      if (At(h, v) > 1)
        p->points.push_back({double(left + h * cellWidth + cellWidth / 2), double(top + v * cellHeight + cellHeight / 2),
                             100});
    }
    p->points.push_back({double(xStart), double(yStart), 100});
    // Points were gathered from goal to start, so reversing them runs the path from the start; a
    // start equal to the goal gives just those two points.
    std::reverse(p->points.begin(), p->points.end());
    PathChanged(path);
  }
  // Distances are wiped whether or not a path was found, leaving only 0 and -1 for the next
  // search.
  for (int32_t& c : cells)
    if (c > 0) c = 0;
  return found;
}

void ResetMotionPlanning() {
  // All grids are dropped, so earlier grid ids no longer name a grid.
  g_potential = RPotentialSettings();
  Grids.clear();
}

// ---- functions -----------------------------------------------------------------------------

namespace {

CGrid* ArgGrid(const RValue* args) {
  const int64_t id = ArgInt64(args, 0);
  // A negative or too large id, or a destroyed slot, gives null, and the callers then do nothing.
  return id >= 0 && id < int64_t(Grids.size()) ? Grids[size_t(id)].get() : nullptr;
}

bool PathArgument(const RValue* args, int i) {
  return FoundOrReport(Paths.Get(ArgInt(args, i)), "Trying to assign to a non-existing path.");
}

// All reads argument i as the checkAll flag; Of reads it as the object or instance to avoid.
RObstacles All(const RValue* args, int i) { return {kAllDesignator, ArgBool(args, i)}; }
RObstacles Of(const RValue* args, int i) { return {ArgInt(args, i), true}; }

// Each template serves two names, and Against decides whether the last argument is a flag or an
// object. Without self the result is left untouched.
template <RObstacles (*Against)(const RValue*, int)>
BUILTIN(LinearStepFn) {
  if (self) result.SetReal(LinearStep(*self, ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), Against(args, 3)));
}
template <RObstacles (*Against)(const RValue*, int)>
BUILTIN(LinearPathFn) {
  if (self && PathArgument(args, 0))
    result.SetReal(LinearPath(*self, ArgInt(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3),
                              Against(args, 4)));
}
template <RObstacles (*Against)(const RValue*, int)>
BUILTIN(PotentialStepFn) {
  if (self)
    result.SetReal(PotentialStep(*self, ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), Against(args, 3)));
}
template <RObstacles (*Against)(const RValue*, int)>
BUILTIN(PotentialPathFn) {
  if (self && PathArgument(args, 0))
    result.SetReal(PotentialPath(*self, ArgInt(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3),
                                 ArgReal(args, 4), Against(args, 5)));
}
BUILTIN(PotentialSettingsFn) {
  // All three numbers are raised to at least 1, which keeps the direction fan advancing and
  // maxStill finite.
  g_potential = {std::max(1.0, ArgReal(args, 0)), std::max(1.0, ArgReal(args, 1)),
                       std::max(1.0, ArgReal(args, 2)), ArgBool(args, 3)};
}

BUILTIN(GridCreateFn) {
  const int64_t h = ArgInt64(args, 2), v = ArgInt64(args, 3), w = ArgInt64(args, 4), ht = ArgInt64(args, 5);
  // Counts and sizes must be at least 1, with at most 2^28 cells and sizes that fit int32;
  // otherwise the error is reported and -1 returned.
  if (h < 1 || v < 1 || w < 1 || ht < 1 || h * v > (int64_t(1) << 28) || w > INT32_MAX || ht > INT32_MAX) {
    GameError("Cannot create a grid of " + std::to_string(h) + " x " + std::to_string(v) + " cells of " +
              std::to_string(w) + " x " + std::to_string(ht) + " pixels.");
    result.SetReal(-1);
    return;
  }
  // Four bytes per cell: 10 × 10 cells reserve 400.
  MemoryReserve(h * v * 4, "a grid");
  auto g = std::make_unique<CGrid>();
  g->left = ArgInt(args, 0);
  g->top = ArgInt(args, 1);
  g->hCells = int32_t(h);
  g->vCells = int32_t(v);
  g->cellWidth = int32_t(w);
  g->cellHeight = int32_t(ht);
  g->cells.assign(size_t(h * v), 0);
  // The first empty slot is reused before the list grows; its index is the id returned.
  auto slot = std::find(Grids.begin(), Grids.end(), nullptr);
  if (slot == Grids.end()) slot = Grids.insert(Grids.end(), nullptr);
  *slot = std::move(g);
  result.SetReal(double(slot - Grids.begin()));
}
BUILTIN(GridDestroyFn) {
  if (ArgGrid(args)) Grids[size_t(ArgInt64(args, 0))].reset();
}
BUILTIN(GridClearAllFn) {
  if (CGrid* g = ArgGrid(args)) std::fill(g->cells.begin(), g->cells.end(), 0);
}
template <int32_t Value>
BUILTIN(GridCellFn) {
  CGrid* g = ArgGrid(args);
  const int64_t h = ArgInt64(args, 1), v = ArgInt64(args, 2);
  // Value 0 clears the cell and -1 forbids it; cell coordinates outside the grid are ignored.
  if (g && g->Inside(h, v)) g->At(int(h), int(v)) = Value;
}
template <int32_t Value>
BUILTIN(GridRectangleFn) {
  if (CGrid* g = ArgGrid(args))
    g->Fill(double(ArgInt64(args, 1)), double(ArgInt64(args, 2)), double(ArgInt64(args, 3)),
            double(ArgInt64(args, 4)), Value);
}
BUILTIN(GridAddInstancesFn) {
  CGrid* g = ArgGrid(args);
  if (!g) return;
  const int obj = ArgInt(args, 1);
  const bool precise = ArgBool(args, 2);
  for (CInstance* inst : DesignatedInstances(obj, self, other)) {
    // An instance without a box occupies nothing.
    if (!inst || inst->destroyed || inst->deactivated || inst->bboxLeft == kNoBoundingBox) continue;
    // Every cell the box overlaps is visited. Without precise, each one is forbidden; with
    // precise, only cells not yet forbidden whose rectangle InstanceInRectangle reports the
    // instance in.
    g->ForCells(inst->bboxLeft, inst->bboxTop, inst->bboxRight, inst->bboxBottom, [&](int h, int v) {
      int32_t& cell = g->At(h, v);
      // Cell rectangles are inclusive: a 32-wide cell at x 0 spans 0 to 31.
      const double x = g->left + double(h) * g->cellWidth, y = g->top + double(v) * g->cellHeight;
      if (!precise || (cell != -1 && InstanceInRectangle(*inst, x, y, x + g->cellWidth - 1, y + g->cellHeight - 1, true)))
        cell = -1;
    });
  }
}
BUILTIN(GridPathFn) {
  // A missing path is reported as the other path functions report it, grid or not.
  const bool havePath = PathArgument(args, 1);
  CGrid* g = ArgGrid(args);
  if (!g || !havePath) return;
  // After grid and path, the arguments are start x, start y, goal x, goal y and the diagonal flag.
  result.SetReal(g->FindPath(ArgInt(args, 1), ArgInt64(args, 2), ArgInt64(args, 3), ArgInt64(args, 4),
                             ArgInt64(args, 5), ArgBool(args, 6)));
}
BUILTIN(GridDrawFn) {
  CGrid* g = ArgGrid(args);
  if (!g) return;
  const double alpha = DrawGetAlpha();
  for (int h = 0; h < g->hCells; ++h)
    for (int v = 0; v < g->vCells; ++v) {
      // Forbidden cells are drawn in one colour and all others in another, both at the current
      // draw alpha.
      const uint32_t c = ColorToARGB(g->At(h, v) == -1 ? 255 : 32768, alpha);
      const double x = g->left + double(h) * g->cellWidth, y = g->top + double(v) * g->cellHeight;
      DrawRectangle(x, y, x + g->cellWidth - 1, y + g->cellHeight - 1, c, c, c, c, false);
    }
}

// Names without _object avoid all instances, and those with it avoid a given object, through the
// All and Of readers.
const BuiltinEntry kEntries[] = {
    {"mp_linear_step", LinearStepFn<All>},
    {"mp_linear_path", LinearPathFn<All>},
    {"mp_linear_step_object", LinearStepFn<Of>},
    {"mp_linear_path_object", LinearPathFn<Of>},
    {"mp_potential_settings", PotentialSettingsFn},
    {"mp_potential_step", PotentialStepFn<All>},
    {"mp_potential_path", PotentialPathFn<All>},
    {"mp_potential_step_object", PotentialStepFn<Of>},
    {"mp_potential_path_object", PotentialPathFn<Of>},
    {"mp_grid_create", GridCreateFn},
    {"mp_grid_destroy", GridDestroyFn},
    {"mp_grid_clear_all", GridClearAllFn},
    {"mp_grid_clear_cell", GridCellFn<0>},
    {"mp_grid_clear_rectangle", GridRectangleFn<0>},
    {"mp_grid_add_cell", GridCellFn<-1>},
    {"mp_grid_add_rectangle", GridRectangleFn<-1>},
    {"mp_grid_add_instances", GridAddInstancesFn},
    {"mp_grid_path", GridPathFn},
    {"mp_grid_draw", GridDrawFn},
};

}  // namespace

void RegisterMotionPlanningFunctions() { RegisterFunctions(kEntries, int(std::size(kEntries))); }
