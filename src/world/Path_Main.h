// Paths as the game uses them: the polyline computed from the control points
// (straight or smoothed, open or closed), sampling a position along it, an
// instance following a path, drawing a path, and the path functions.
#pragma once

#include <vector>

#include "world/Path_Class.h"

struct CInstance;

struct RPathSample {
  double x = 0, y = 0, speed = 100;
};

// The polyline of a path (made on first use after a change).
const RComputedPath& PathPolyline(int path);
// Drops the polyline of a path after its points or settings change.
void PathChanged(int path);
RPathSample SamplePath(int path, double position);
double PathLength(int path);

// path_start / path_end.
void StartPath(CInstance& inst, int path, double speed, int endAction, bool absolute);
void EndPath(CInstance& inst);
// One step along the path; true when an end was reached.
bool AdvancePath(CInstance& inst);
// draw_path.
void DrawPath(int path, double x, double y, bool absolute);

// The path resource functions, path_start, path_end and draw_path; installs
// the path stage of the step.
void RegisterPathFunctions();
