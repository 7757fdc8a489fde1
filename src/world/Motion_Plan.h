// Motion planning: a straight step towards a goal that gives up when
// blocked, a potential-field step that turns left and right of the goal to
// get round what is in the way, both also as whole paths worked out in
// advance, and grids of cells with a shortest-path search around the
// forbidden ones.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct CInstance;

// What counts as in the way: every instance (object -3; solid ones only
// unless checkAll) or the instances of one object.
struct RObstacles {
  int object = -3;
  bool checkAll = false;
};

bool LinearStep(CInstance& inst, double x, double y, double stepSize, RObstacles in);
// False when the path does not exist or stepSize <= 0; the instance does not move.
bool LinearPath(CInstance& inst, int path, double x, double y, double stepSize, RObstacles in);
bool PotentialStep(CInstance& inst, double x, double y, double stepSize, RObstacles in);
bool PotentialPath(CInstance& inst, int path, double x, double y, double stepSize, double factor, RObstacles in);

struct RPotentialSettings {
  double maxRotation = 30, rotationStep = 10, stepsAhead = 3;
  bool turnOnSpot = true;
};

// A grid of cells over the room: 0 free, -1 forbidden (positive values
// only during a search). Cells are stored column by column.
class CGrid {
 public:
  int32_t left = 0, top = 0, cellWidth = 1, cellHeight = 1, hCells = 0, vCells = 0;
  std::vector<int32_t> cells;

  static int64_t Clamp(int64_t cell, int32_t count) { return cell < 0 ? 0 : cell >= count ? count - 1 : cell; }

  int32_t& At(int h, int v) { return cells[size_t(v) + size_t(h) * size_t(vCells)]; }
  bool Inside(int64_t h, int64_t v) const { return h >= 0 && h < hCells && v >= 0 && v < vCells; }
  // The cell holding a room point (division truncating towards zero).
  int64_t CellH(double x) const { return int64_t(x - left) / cellWidth; }
  int64_t CellV(double y) const { return int64_t(y - top) / cellHeight; }
  // fn(h, v) for every cell from the cell of (x1, y1) to the cell of (x2, y2)
  // (in either order), clamped to the grid.
  template <class F>
  void ForCells(double x1, double y1, double x2, double y2, F fn) {
    if (hCells <= 0 || vCells <= 0) return;
    const int64_t h1 = Clamp(CellH(x1 < x2 ? x1 : x2), hCells), h2 = Clamp(CellH(x1 < x2 ? x2 : x1), hCells);
    const int64_t v1 = Clamp(CellV(y1 < y2 ? y1 : y2), vCells), v2 = Clamp(CellV(y1 < y2 ? y2 : y1), vCells);
    for (int64_t h = h1; h <= h2; ++h)
      for (int64_t v = v1; v <= v2; ++v) fn(int(h), int(v));
  }
  void Fill(double x1, double y1, double x2, double y2, int32_t value) {
    ForCells(x1, y1, x2, y2, [&](int h, int v) { At(h, v) = value; });
  }
  // A shortest path of cells from start to goal made into the path
  // resource; false (the path unchanged) when there is none.
  bool FindPath(int path, int64_t xStart, int64_t yStart, int64_t xGoal, int64_t yGoal, bool diagonals);
};

extern std::vector<std::unique_ptr<CGrid>> Grids;
// Forgets every grid and the settings (a new game).
void ResetMotionPlanning();

void RegisterMotionPlanningFunctions();
