// Generated backgrounds: the gradient kinds drawn with a small rasteriser
// on a bitmap (lines leave out their end point, rectangles and ellipses
// their right and bottom edges, as the original canvas did).
#include <algorithm>
#include <cmath>
#include <functional>

#include "image/Image_Bitmap.h"
#include "image/Image_Color.h"
#include "graphics/sprite/Sprite_Main.h"

namespace {

uint32_t Argb(int64_t c) {
  return 0xFF000000u | uint32_t((c & 0xFF) << 16) | uint32_t(c & 0xFF00) | uint32_t((c >> 16) & 0xFF);
}

void Line(CImage& b, int x0, int y0, int x1, int y1, uint32_t c) {
  int64_t dx = x1 - x0, dy = y1 - y0;
  int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
  // Only the part inside the bitmap can show; skip the rest cheaply.
  for (int64_t i = 0; i < steps; ++i) {
    int x = int(std::lround(x0 + double(dx) * i / steps));
    int y = int(std::lround(y0 + double(dy) * i / steps));
    if (x >= 0 && y >= 0 && x < b.Width() && y < b.Height()) b.SetPixel(x, y, c);
  }
}

// Whether pixel (x, y) is inside the filled ellipse of the box (x0, y0) to
// (x1, y1), right and bottom edges left out: row by row, pixel centres.
bool InEllipse(int x, int y, double x0, double y0, double x1, double y1) {
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
  if (rx <= 0 || ry <= 0 || y < std::floor(y0) || y >= std::ceil(y1)) return false;
  double d = (y + 0.5 - cy) / ry;
  if (d * d > 1) return false;
  double half = rx * std::sqrt(1 - d * d);
  return x >= std::ceil(cx - half - 0.5) && x <= std::floor(cx + half - 0.5);
}

// Nested shapes drawn one over the other leave each pixel in the colour of
// the last shape that holds it. Shapes shrink with their index, so that is
// found per pixel by bisection instead of filling every shape (which costs
// the cube of the size).
template <class Holds>
void PaintNested(CImage& b, int first, int last, bool lastWins, Holds holds,
                 const std::function<uint32_t(int)>& colour) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      // holds(i) is true for i up to some bound (lastWins) or from some
      // bound on (otherwise); find the winning index.
      int lo = first, hi = last, found = -1;
      while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        if (holds(x, y, mid)) {
          found = mid;
          if (lastWins) lo = mid + 1; else hi = mid - 1;
        } else {
          if (lastWins) hi = mid - 1; else lo = mid + 1;
        }
      }
      if (found >= 0) b.SetPixel(x, y, colour(found));
    }
}

}  // namespace

CImage MakeGradient(int width, int height, int64_t c1, int64_t c2, int kind) {
  CImage b;
  if (!b.CreateFilled(std::max(width, 1), std::max(height, 1), Argb(c1))) return b;
  int w = width, h = height;
  // A zero divisor (tiny images) takes the first colour.
  auto merge = [&](double num, double den) { return Argb(MergeColor(c1, c2, den == 0 ? 0 : num / den)); };
  switch (kind) {
    case 0:
      for (int x = 0; x < w; ++x) Line(b, x, 0, x, h, merge(x, w));
      break;
    case 1:
      for (int y = 0; y < h; ++y) Line(b, 0, y, w, y, merge(y, h));
      break;
    case 2:
    case 3: {
      // Rectangles or ellipses from (i, i) to (w - i, h - i), i = 0..m.
      int m = std::min(w, h) / 2;
      auto holds = [&](int x, int y, int i) {
        if (kind == 2) return x >= i && y >= i && x < w - i && y < h - i;
        return InEllipse(x, y, i, i, w - i, h - i);
      };
      PaintNested(b, 0, m, true, holds, [&](int i) { return merge(i, m); });
      break;
    }
    case 4: {
      int m = w / 2;
      for (int i = 0; i <= m; ++i) {
        Line(b, i, 0, i, h, merge(i, m));
        Line(b, w - i, 0, w - i, h, merge(i, m));
      }
      break;
    }
    case 5: {
      int m = h / 2;
      for (int i = 0; i <= m; ++i) {
        Line(b, 0, i, w, i, merge(i, m));
        Line(b, 0, h - i, w, h - i, merge(i, m));
      }
      break;
    }
    case 6:
      for (int i = 0; i <= h; ++i) {
        Line(b, 0, i, w, h + i, merge(i, h));
        Line(b, 0, -i, w, h - i, merge(i, h));
      }
      break;
    case 7:
      for (int i = 0; i <= h; ++i) {
        Line(b, 0, h + i, w, i, merge(i, h));
        Line(b, 0, h - i, w, -i, merge(i, h));
      }
      break;
    case 8:
    case 9:
    case 10:
    case 11: {
      // Circles of radius n down to 1 about a corner: the smallest wins.
      int n = std::min(w, h);
      double cx = (kind == 9 || kind == 11) ? w : 0, cy = (kind >= 10) ? h : 0;
      auto holds = [&](int x, int y, int r) { return InEllipse(x, y, cx - r, cy - r, cx + r, cy + r); };
      PaintNested(b, 1, n, false, holds, [&](int r) { return merge(n - r, n); });
      break;
    }
    default:
      break;
  }
  b.SetAlpha(255);
  return b;
}
