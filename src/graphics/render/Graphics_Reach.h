// The part of the drawing plane that can reach the current target: what a
// repeated drawing (tiles, tiled backgrounds and sprites) need cover, so
// its cost follows the screen, not the room.
#pragma once

namespace Graphics {

struct RPlaneArea {
  double left, top, right, bottom;
  bool Empty() const { return right < left || bottom < top; }
};

// The rectangle of drawing coordinates, at the current drawing depth, whose
// points can land on the target's pixels inside the viewport: those pixels,
// one wider all round, taken back through the transforms. Empty when the
// viewport misses the target. False (and `area` untouched) when there is no
// such rectangle: a perspective that sees the horizon, a transform that
// flattens the plane, no device.
bool ReachableArea(RPlaneArea& area);

}  // namespace Graphics
