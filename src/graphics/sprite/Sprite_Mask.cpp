#include "graphics/sprite/Sprite_Mask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "code/Code_Value.h"
#include "image/Image_Bitmap.h"

namespace {

// Rounded halves to even and saturated to 32 bits: game-set positions and
// scales can be anything.
[[gnu::always_inline]] inline int32_t N(double v) {
  // Within 32 bits (every box of a moving instance), adding and taking away
  // 2^52 rounds to a whole number as RoundToInt64 does, halves to even,
  // without a library call; the sign keeps the sum in the range where
  // doubles are whole.
  constexpr double kWhole = 4503599627370496.0;  // 2^52
  if (v > -2147483648.0 && v < 2147483648.0) {
    const double r = v >= 0 ? (v + kWhole) - kWhole : (v - kWhole) + kWhole;
    return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
  }
  int64_t r = RoundToInt64(v);
  return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

uint8_t AlphaAt(const uint8_t* bgra, int width, int x, int y) {
  return bgra[(static_cast<size_t>(y) * width + x) * 4 + 3];
}

// Sets the bits of a shape inside the mask's box (bits already set stay set).
void DrawShape(TMask& m, int kind, const uint8_t* bgra, int tolerance) {
  const int l = m.left, t = m.top, r = m.right, b = m.bottom;
  const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
  const double rx = cx - l + 0.5, ry = cy - t + 0.5;
  if ((kind == kMaskEllipse || kind == kMaskDiamond) && !(rx > 0 && ry > 0)) return;
  for (int y = t; y <= b; ++y) {
    const size_t row = static_cast<size_t>(y) * m.width;
    if (kind == kMaskRectangle) {
      if (l <= r) m.bits.SetRun(row + l, size_t(r - l + 1));
      continue;
    }
    for (int x = l; x <= r; ++x) {
      bool on = false;
      switch (kind) {
        case kMaskPrecise: on = bgra && AlphaAt(bgra, m.width, x, y) > tolerance; break;
        case kMaskEllipse: {
          double u = (x - cx) / rx, v = (y - cy) / ry;
          on = u * u + v * v < 1;
          break;
        }
        case kMaskDiamond: on = std::fabs(x - cx) / rx + std::fabs(y - cy) / ry < 1; break;
        default: break;
      }
      if (on) m.bits.Set(row + x);
    }
  }
}

}  // namespace

// ---- making masks -------------------------------------------------------------------

TMask MakeMask(int width, int height, const uint8_t* bgra, const RMaskSettings& s) {
  TMask m;
  if (width <= 0 || height <= 0 || !bgra) return m;
  m.width = width;
  m.height = height;
  m.bits.resize(static_cast<size_t>(width) * height);
  switch (s.boxMode) {
    case kMaskBoxFull:
      m.left = 0, m.top = 0, m.right = width - 1, m.bottom = height - 1;
      break;
    case kMaskBoxManual:
      m.left = std::max(0, s.box.left);
      m.top = std::max(0, s.box.top);
      m.right = std::min(width - 1, s.box.right);
      m.bottom = std::min(height - 1, s.box.bottom);
      break;
    default:  // automatic: inside out until a pixel counts
      m.left = width - 1, m.top = height - 1, m.right = 0, m.bottom = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          if (AlphaAt(bgra, width, x, y) > s.tolerance) {
            m.left = std::min(m.left, x);
            m.right = std::max(m.right, x);
            m.top = std::min(m.top, y);
            m.bottom = std::max(m.bottom, y);
          }
      break;
  }
  DrawShape(m, s.kind, bgra, s.tolerance);
  m.Compact();
  return m;
}

TMask MakeMask(const CImage& image, const RMaskSettings& s) {
  return MakeMask(image.Width(), image.Height(), image.Bytes(), s);
}

TMask MakeMask(const RBitmapRecord& image, const RMaskSettings& s) {
  const size_t need = static_cast<size_t>(std::max(0, image.width)) * std::max(0, image.height) * 4;
  if (image.pixels.size() < need) return TMask{};
  return MakeMask(image.width, image.height, image.pixels.data(), s);
}

void MergeMask(TMask& target, const RBitmapRecord& image, const RMaskSettings& s) {
  TMask own = MakeMask(image, s);
  if (target.width <= 0 || target.height <= 0) {
    target = std::move(own);
    return;
  }
  if (own.width <= 0 || own.height <= 0) return;
  target.left = std::min(target.left, own.left);
  target.top = std::min(target.top, own.top);
  target.right = std::max(target.right, own.right);
  target.bottom = std::max(target.bottom, own.bottom);
  if (s.kind == kMaskPrecise) {
    const int w = std::min(target.width, own.width), h = std::min(target.height, own.height);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (own.At(x, y)) target.bits.Set(static_cast<size_t>(y) * target.width + x);
    target.Compact();
    return;
  }
  // The shape over the united box, clipped to the target's size.
  TMask clipped = target;
  clipped.right = std::min(clipped.right, target.width - 1);
  clipped.bottom = std::min(clipped.bottom, target.height - 1);
  clipped.left = std::max(clipped.left, 0);
  clipped.top = std::max(clipped.top, 0);
  DrawShape(clipped, s.kind, nullptr, s.tolerance);
  target.bits = std::move(clipped.bits);
  target.Compact();
}

std::vector<TMask> MakeSpriteMasks(const std::vector<RBitmapRecord>& frames, bool separate,
                                   const RMaskSettings& s) {
  std::vector<TMask> masks;
  if (frames.empty()) return masks;
  if (separate) {
    masks.reserve(frames.size());
    for (const RBitmapRecord& f : frames) masks.push_back(MakeMask(f, s));
    return masks;
  }
  masks.push_back(MakeMask(frames[0], s));
  for (size_t i = 1; i < frames.size(); ++i) MergeMask(masks[0], frames[i], s);
  return masks;
}

RBox SpriteBoxOf(const std::vector<TMask>& masks) {
  if (masks.empty()) return RBox{};
  if (masks.size() == 1) return RBox{masks[0].left, masks[0].top, masks[0].right, masks[0].bottom};
  RBox box{masks[0].width - 1, masks[0].height - 1, 0, 0};
  for (const TMask& m : masks) {
    box.left = std::min(box.left, m.left);
    box.top = std::min(box.top, m.top);
    box.right = std::max(box.right, m.right);
    box.bottom = std::max(box.bottom, m.bottom);
  }
  return box;
}

const TMask* MaskOfImage(const std::vector<TMask>& masks, bool separate, double imageIndex) {
  if (masks.empty()) return nullptr;
  if (!separate) return &masks[0];
  int64_t i = std::isfinite(imageIndex) ? RoundToInt64(std::floor(imageIndex)) : 0;
  int64_t n = static_cast<int64_t>(masks.size());
  i %= n;
  if (i < 0) i += n;
  return &masks[static_cast<size_t>(i)];
}

// ---- placing -------------------------------------------------------------------------

namespace {

bool Whole32(double v) { return v > -2147483648.0 && v < 2147483648.0 && double(int32_t(v)) == v; }
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Out of line, so the whole road in ComputeBoundingBox stays short.
[[gnu::noinline]] RBox TransformedBox(const RBox& sb, double ox, double oy, double xs, double ys, double angle,
                                      double x, double y) {
  RBox box;
  if (angle == 0) {
    box.left = N((sb.left - ox) * xs + x);
    box.right = N((sb.right - ox + 1) * xs + x - 1);
    if (box.right < box.left) std::swap(box.left, box.right);
    box.top = N((sb.top - oy) * ys + y);
    box.bottom = N(y + ys * (sb.bottom - oy + 1) - 1);
    if (box.bottom < box.top) std::swap(box.top, box.bottom);
    return box;
  }
  const double x0 = (std::min(sb.left, sb.right) - ox) * xs;
  const double x1 = (std::max(sb.left, sb.right) - ox + 1) * xs - 1;
  const double y0 = (std::min(sb.top, sb.bottom) - oy) * ys;
  const double y1 = (std::max(sb.top, sb.bottom) - oy + 1) * ys - 1;
  const double a = angle * M_PI / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  box.left = N(x + std::min(c * x0, c * x1) + std::min(s * y0, s * y1));
  box.right = N(x + std::max(c * x0, c * x1) + std::max(s * y0, s * y1));
  box.top = N(y + std::min(c * y0, c * y1) - std::max(s * x0, s * x1));
  box.bottom = N(y + std::max(c * y0, c * y1) - std::min(s * x0, s * x1));
  return box;
}

}  // namespace

RBox ComputeBoundingBox(const RBox& sb, double ox, double oy, double xs, double ys, double angle,
                        double x, double y) {
  if (!(angle == 0 && xs == 1 && ys == 1 && Whole32(x) && Whole32(y) && Whole32(ox) && Whole32(oy)))
    return TransformedBox(sb, ox, oy, xs, ys, angle, x, y);
  // Whole positions and origins at scale 1 (most moves): every sum of the
  // transformed road is an exact integer, so there is nothing to round.
  const int64_t dx = int64_t(x) - int64_t(ox), dy = int64_t(y) - int64_t(oy);
  RBox box;
  box.left = Clamp32(sb.left + dx);
  box.right = Clamp32(sb.right + dx);
  if (box.right < box.left) std::swap(box.left, box.right);
  box.top = Clamp32(sb.top + dy);
  box.bottom = Clamp32(sb.bottom + dy);
  if (box.bottom < box.top) std::swap(box.top, box.bottom);
  return box;
}

namespace {

// Room pixels into one placed mask, with the trigonometry done once.
struct Mapper {
  const TMask* mask;
  double X, Y, ox, oy, xs, ys, c, s;
  bool plain;   // unscaled and unrotated: plain index offsets
  bool usable;  // a zero or non-finite transform hits nothing

  explicit Mapper(const RPlacedMask& p)
      : mask(p.mask), X(N(p.x)), Y(N(p.y)), ox(p.ox), oy(p.oy), xs(p.xscale), ys(p.yscale) {
    const double a = p.angle * M_PI / 180.0;
    c = std::cos(a);
    s = std::sin(a);
    plain = xs == 1 && ys == 1 && p.angle == 0;
    usable = mask && mask->width > 0 && mask->height > 0 && xs != 0 && ys != 0 && std::isfinite(xs) &&
             std::isfinite(ys) && std::isfinite(c) && std::isfinite(s) && std::isfinite(ox) &&
             std::isfinite(oy);
  }

  bool Hit(double px, double py) const {
    if (!usable) return false;
    const double dx = px - X, dy = py - Y;
    double mx, my;
    if (plain) {
      mx = std::floor(dx + ox);
      my = std::floor(dy + oy);
    } else {
      mx = std::floor(ox + (dx * c - dy * s) / xs);
      my = std::floor(oy + (dy * c + dx * s) / ys);
    }
    // Comparisons on doubles: NaN and huge values fail them.
    if (!(mx >= 0 && mx < mask->width && my >= 0 && my < mask->height)) return false;
    return mask->At(static_cast<int64_t>(mx), static_cast<int64_t>(my));
  }

  // Unrotated with both scales at least 1 in size: consecutive room pixels
  // never skip a mask pixel, so a room rectangle covers a mask rectangle.
  bool CellwiseExact() const { return usable && s == 0 && c == 1 && std::fabs(xs) >= 1 && std::fabs(ys) >= 1; }

  // Any set bit among the mask pixels under room pixels [x1..x2] × [y1..y2].
  bool AnyInCells(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
    double ma = std::floor(ox + (x1 - X) / xs), mb = std::floor(ox + (x2 - X) / xs);
    double na = std::floor(oy + (y1 - Y) / ys), nb = std::floor(oy + (y2 - Y) / ys);
    if (ma > mb) std::swap(ma, mb);
    if (na > nb) std::swap(na, nb);
    ma = std::max(ma, 0.0), na = std::max(na, 0.0);
    mb = std::min(mb, mask->width - 1.0), nb = std::min(nb, mask->height - 1.0);
    if (ma > mb || na > nb) return false;
    return mask->AnyIn(static_cast<int64_t>(ma), static_cast<int64_t>(na), static_cast<int64_t>(mb),
                       static_cast<int64_t>(nb));
  }
};

// Pixel walks over rotated masks cost the area they cover, which a huge
// scale makes unbounded. Past this many room pixels the walk samples a
// regular grid instead, so a test always ends in bounded time; the pixels
// of a mask that large span many grid steps each.
constexpr int64_t kMaxWalk = int64_t{1} << 24;

int64_t WalkStride(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const double area = (double(x2) - double(x1) + 1) * (double(y2) - double(y1) + 1);
  if (!(area > double(kMaxWalk))) return 1;
  return static_cast<int64_t>(std::ceil(std::sqrt(area / double(kMaxWalk))));
}

bool InBox(const RBox& b, double x, double y) {
  return b.left <= x && x < b.right + 1.0 && b.top <= y && y < b.bottom + 1.0;
}

// The room rectangle (normalised) overlaps the box.
bool RectOverlapsBox(const RBox& b, double x1, double y1, double x2, double y2) {
  return x1 < b.right + 1.0 && x2 >= b.left && y1 < b.bottom + 1.0 && y2 >= b.top;
}

// Any hit among the room pixels [x1..x2] × [y1..y2] clipped to the box.
bool AnyPixel(const Mapper& m, const RBox& b, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  x1 = std::max<int64_t>(x1, b.left), x2 = std::min<int64_t>(x2, b.right);
  y1 = std::max<int64_t>(y1, b.top), y2 = std::min<int64_t>(y2, b.bottom);
  if (x1 > x2 || y1 > y2 || !m.usable) return false;
  if (m.CellwiseExact()) return m.AnyInCells(x1, y1, x2, y2);
  const int64_t step = WalkStride(x1, y1, x2, y2);
  for (int64_t y = y1; y <= y2; y += step)
    for (int64_t x = x1; x <= x2; x += step)
      if (m.Hit(static_cast<double>(x), static_cast<double>(y))) return true;
  return false;
}

// The room coordinates in [lo, hi] at which an unrotated mask's column (or
// row) can change, each with a pixel of slack for rounding; between two of
// them the mapping stays the same. Starts with lo.
void AddBreaks(std::vector<int64_t>& out, double pos, double origin, double scale, int cells, int64_t lo,
               int64_t hi) {
  out.push_back(lo);
  for (int k = 0; k <= cells; ++k) {
    const double b = std::floor(pos + (k - origin) * scale);
    for (int d = -1; d <= 1; ++d) {
      const double c = b + d;
      if (c > static_cast<double>(lo) && c <= static_cast<double>(hi)) out.push_back(static_cast<int64_t>(c));
    }
  }
}

void SortUnique(std::vector<int64_t>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

void Order(double& a, double& b) {
  if (a > b) std::swap(a, b);
}

}  // namespace

bool MaskHitAt(const RPlacedMask& p, double px, double py) { return Mapper(p).Hit(px, py); }

bool PlacedAtPoint(const RPlacedMask& p, double x, double y, bool precise) {
  if (precise && !p.mask) return false;
  if (!InBox(p.box, x, y)) return false;
  return !precise || Mapper(p).Hit(N(x), N(y));
}

bool PlacedInRectangle(const RPlacedMask& p, double x1, double y1, double x2, double y2, bool precise) {
  if (precise && !p.mask) return false;
  Order(x1, x2);
  Order(y1, y2);
  if (!RectOverlapsBox(p.box, x1, y1, x2, y2)) return false;
  if (!precise) return true;
  return AnyPixel(Mapper(p), p.box, N(x1), N(y1), N(x2), N(y2));
}

bool PlacedInEllipse(const RPlacedMask& p, double x1, double y1, double x2, double y2, bool precise) {
  if (precise && !p.mask) return false;
  Order(x1, x2);
  Order(y1, y2);
  if (!RectOverlapsBox(p.box, x1, y1, x2, y2)) return false;
  const int64_t rx1 = N(x1), ry1 = N(y1), rx2 = N(x2), ry2 = N(y2);
  if (rx1 == rx2 || ry1 == ry2) return PlacedInRectangle(p, x1, y1, x2, y2, precise);
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  auto inside = [&](double x, double y) {
    const double u = x - cx, v = y - cy;
    return u * u / (rx * rx) + v * v / (ry * ry) <= 1;
  };
  const RBox& b = p.box;
  const bool boxStage = (b.left <= cx && cx <= b.right) || (b.top <= cy && cy <= b.bottom) ||
                        inside(b.left, b.top) || inside(b.right, b.top) || inside(b.left, b.bottom) ||
                        inside(b.right, b.bottom);
  if (!boxStage) return false;
  if (!precise) return true;
  const Mapper m(p);
  if (!m.usable) return false;
  const int64_t xa = std::max<int64_t>(rx1, b.left), xb = std::min<int64_t>(rx2, b.right);
  const int64_t ya = std::max<int64_t>(ry1, b.top), yb = std::min<int64_t>(ry2, b.bottom);
  const int64_t step = WalkStride(xa, ya, xb, yb);
  for (int64_t y = ya; y <= yb; y += step)
    for (int64_t x = xa; x <= xb; x += step)
      if (inside(static_cast<double>(x), static_cast<double>(y)) &&
          m.Hit(static_cast<double>(x), static_cast<double>(y)))
        return true;
  return false;
}

bool PlacedOnLine(const RPlacedMask& p, double x1, double y1, double x2, double y2, bool precise) {
  if (precise && !p.mask) return false;
  if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2))) return false;
  const RBox& b = p.box;
  // Clip to the box's x range, then compare the y range.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (x2 < b.left || x1 >= b.right + 1.0) return false;
  double ca = y1, cb = y2;
  if (x1 != x2) {
    const double slope = (y2 - y1) / (x2 - x1);
    if (x1 < b.left) ca = y1 + (b.left - x1) * slope;
    if (x2 > b.right + 1.0) cb = y1 + (b.right + 1.0 - x1) * slope;
  }
  if (std::max(ca, cb) < b.top || std::min(ca, cb) >= b.bottom + 1.0) return false;
  if (!precise) return true;
  if (x1 == x2 || y1 == y2) return PlacedInRectangle(p, x1, y1, x2, y2, true);
  const Mapper m(p);
  if (!m.usable) return false;
  if (std::fabs(x2 - x1) >= std::fabs(y2 - y1)) {
    const double slope = (y2 - y1) / (x2 - x1);
    const int64_t xa = std::max<int64_t>(static_cast<int64_t>(std::ceil(x1)), b.left);
    const int64_t xb = std::min<int64_t>(static_cast<int64_t>(std::floor(x2)), b.right);
    for (int64_t x = xa; x <= xb; ++x)
      if (m.Hit(static_cast<double>(x), y1 + (x - x1) * slope)) return true;
  } else {
    double ya = y1, yb = y2, xa = x1;
    if (ya > yb) {
      std::swap(ya, yb);
      xa = x2;
    }
    const double slope = (x2 - x1) / (y2 - y1);
    const int64_t ia = std::max<int64_t>(static_cast<int64_t>(std::ceil(ya)), b.top);
    const int64_t ib = std::min<int64_t>(static_cast<int64_t>(std::floor(yb)), b.bottom);
    for (int64_t y = ia; y <= ib; ++y)
      if (m.Hit(xa + (y - ya) * slope, static_cast<double>(y))) return true;
  }
  return false;
}

bool PlacedCollide(const RPlacedMask& a, const RPlacedMask& b) {
  const RBox& p = a.box;
  const RBox& q = b.box;
  if (p.left >= q.right + 1LL || q.left >= p.right + 1LL || p.top >= q.bottom + 1LL || q.top >= p.bottom + 1LL)
    return false;
  const Mapper ma(a), mb(b);
  if (!ma.usable || !mb.usable) return false;
  const int64_t x1 = std::max(p.left, q.left), x2 = std::min(p.right, q.right);
  const int64_t y1 = std::max(p.top, q.top), y2 = std::min(p.bottom, q.bottom);
  // Large overlaps of unrotated masks are sampled once per stretch in which
  // neither mask's pixel changes: the work follows the masks' sizes, not the
  // room area a huge scale covers.
  const bool unrotated = ma.s == 0 && ma.c == 1 && mb.s == 0 && mb.c == 1;
  if (unrotated && (x2 - x1 + 1) * (y2 - y1 + 1) > 4096) {
    std::vector<int64_t> xs, ys;
    AddBreaks(xs, ma.X, ma.ox, ma.xs, ma.mask->width, x1, x2);
    AddBreaks(xs, mb.X, mb.ox, mb.xs, mb.mask->width, x1, x2);
    AddBreaks(ys, ma.Y, ma.oy, ma.ys, ma.mask->height, y1, y2);
    AddBreaks(ys, mb.Y, mb.oy, mb.ys, mb.mask->height, y1, y2);
    SortUnique(xs);
    SortUnique(ys);
    for (int64_t y : ys)
      for (int64_t x : xs) {
        const double px = static_cast<double>(x), py = static_cast<double>(y);
        if (ma.Hit(px, py) && mb.Hit(px, py)) return true;
      }
    return false;
  }
  const int64_t step = WalkStride(x1, y1, x2, y2);
  for (int64_t y = y1; y <= y2; y += step)
    for (int64_t x = x1; x <= x2; x += step) {
      const double px = static_cast<double>(x), py = static_cast<double>(y);
      if (ma.Hit(px, py) && mb.Hit(px, py)) return true;
    }
  return false;
}
