#include "graphics/render/Graphics_Reach.h"

#include <algorithm>
#include <cmath>

#include "graphics/render/Graphics_Matrix.h"
#include "graphics/render/Graphics_Renderer.h"

namespace Graphics {

namespace {

// 3 x 3, row vectors: [x y 1] * m = [clip x, clip y, clip w].
struct RPlaneMap {
  double m[3][3];

  double Determinant() const {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  }

  // The inverse, times the determinant (its sign kept: only ratios and the
  // sign of the last column are read).
  RPlaneMap Adjugate() const {
    RPlaneMap a;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
        a.m[r][c] = m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
      }
    return a;
  }
};

// Where the plane z = depth goes: world, view and projection together,
// without the z the clip space keeps.
RPlaneMap PlaneMap(float depth) {
  const RMatrix all = MatrixMultiply(MatrixMultiply(GetTransform(kWorld), GetTransform(kView)),
                                     GetTransform(kProjection));
  RPlaneMap p;
  const int columns[3] = {0, 1, 3};
  for (int c = 0; c < 3; ++c) {
    p.m[0][c] = all.m[0][columns[c]];
    p.m[1][c] = all.m[1][columns[c]];
    p.m[2][c] = double(depth) * all.m[2][columns[c]] + all.m[3][columns[c]];
  }
  return p;
}

}  // namespace

bool ReachableArea(RPlaneArea& area) {
  if (!DeviceReady()) return false;
  int targetWidth = 0, targetHeight = 0, vx = 0, vy = 0, vw = 0, vh = 0, maxWidth = 0, maxHeight = 0;
  TargetSize(targetWidth, targetHeight);
  GetViewport(vx, vy, vw, vh);
  // The device maps through the viewport as it cuts it down.
  MaxViewportSize(maxWidth, maxHeight);
  vw = std::min(vw, maxWidth), vh = std::min(vh, maxHeight);
  // The target's pixels inside the viewport.
  const int x0 = std::max(vx, 0), y0 = std::max(vy, 0);
  const int x1 = std::min(vx + vw, targetWidth), y1 = std::min(vy + vh, targetHeight);
  if (vw <= 0 || vh <= 0 || x1 <= x0 || y1 <= y0) {
    area = {0, 0, -1, -1};
    return true;
  }
  const RPlaneMap map = PlaneMap(DrawDepth());
  const double det = map.Determinant();
  if (!std::isfinite(det) || std::fabs(det) < 1e-300) return false;
  const RPlaneMap back = map.Adjugate();
  // Pixel edges to normalised device coordinates as the vertex stage maps
  // them the other way (row 0 at the top, pixel centres half a pixel in).
  const double px[2] = {x0 - 1.0, x1 + 1.0}, py[2] = {y0 - 1.0, y1 + 1.0};
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  for (double sx : px)
    for (double sy : py) {
      const double ndc[3] = {2 * (sx - 0.5 - vx) / vw - 1, 1 - 2 * (sy - 0.5 - vy) / vh, 1};
      double v[3];
      for (int c = 0; c < 3; ++c) v[c] = ndc[0] * back.m[0][c] + ndc[1] * back.m[1][c] + ndc[2] * back.m[2][c];
      // Clip w is 1 / (v[2] / det): the corner's point lies behind the eye
      // unless that is positive, and the area then has no bound.
      const double w = v[2] / det;
      if (!(w > 0)) return false;
      const double x = v[0] / v[2], y = v[1] / v[2];
      if (!std::isfinite(x) || !std::isfinite(y)) return false;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  area = {left, top, right, bottom};
  return true;
}

}  // namespace Graphics
