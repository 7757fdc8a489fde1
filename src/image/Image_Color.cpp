/*
 * Converts between game colours, ARGB pixel words and HSV, and blends game colours. A game colour
 * holds red in bits 0–7, green in 8–15 and blue in 16–23. Channel extracts those bytes for every
 * function here. Hue, saturation and value all use a 0..255 scale rather than degrees or
 * fractions.
 */
#include "image/Image_Color.h"

#include <algorithm>
#include <cmath>

#include "code/Code_Value.h"

namespace {

int Channel(int64_t color, int shift) { return static_cast<int>((color >> shift) & 255); }

}  // namespace

uint32_t ColorToARGB(int64_t color, double alpha) {
  // A NaN alpha becomes fully transparent. Any other alpha is clamped to 0..1 before scaling to
  // 0..255.
  double a = std::isnan(alpha) ? 0.0 : std::clamp(alpha * 255.0, 0.0, 255.0);
  uint32_t aa = static_cast<uint32_t>(RoundToInt64(a));
  return (aa << 24) | (static_cast<uint32_t>(Channel(color, 0)) << 16) |
         (static_cast<uint32_t>(Channel(color, 8)) << 8) | static_cast<uint32_t>(Channel(color, 16));
}

int32_t ARGBToColor(uint32_t argb) {
  // The reverse of the byte swap in ColorToARGB. Alpha is dropped.
  return static_cast<int32_t>(((argb >> 16) & 255) | (argb & 0xFF00) | ((argb & 255) << 16));
}

void ColorToHSV(int64_t color, int& hue, int& saturation, int& value) {
  double r = Channel(color, 0) / 255.0, g = Channel(color, 8) / 255.0, b = Channel(color, 16) / 255.0;
  double hi = std::max({r, g, b}), lo = std::min({r, g, b}), delta = hi - lo;
  double s = hi == 0 ? 0 : delta / hi;
  double h = 0;
  if (s != 0) {
    // Hue is taken from the largest channel. Pure blue, for example, gives 240 degrees, reported
    // as 240 × 255 / 360 = 170.
    if (r == hi)
      h = (g - b) * 60 / delta;
    else if (g != hi)
      h = (r - g) * 60 / delta + 240;
    else
      h = (b - r) * 60 / delta + 120;
    if (h < 0) h += 360;
  }
  value = static_cast<int>(hi * 255);
  saturation = static_cast<int>(s * 255);
  hue = static_cast<int>(h * 255 / 360);
}

int32_t HSVToColor(double hue, double saturation, double value) {
  double h = hue * 360 / 255;
  // Hue 255 maps to 360 degrees, which is folded to 0 so the sector stays within 0..5.
  if (h == 360) h = 0;
  double s = saturation / 255, v = value / 255;
  double r = v, g = v, b = v;
  if (s != 0) {
    h /= 60;
    double sector = std::floor(h);
    double f = h - sector;
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (static_cast<int>(sector)) {
      case 0: r = v, g = t, b = p; break;
      case 1: r = q, g = v, b = p; break;
      case 2: r = p, g = v, b = t; break;
      case 3: r = p, g = q, b = v; break;
      case 4: r = t, g = p, b = v; break;
      default: r = v, g = p, b = q; break;
    }
  }
  auto channel = [](double c) {
    // Each channel is truncated rather than rounded, then masked to one byte.
    return static_cast<int32_t>(RoundToInt64(std::trunc(c * 255))) & 255;
  };
  return channel(r) | (channel(g) << 8) | (channel(b) << 16);
}

int32_t MergeColor(int64_t a, int64_t b, double amount) {
  int32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    // amount 0 gives a, and 1 gives b. Mixing channels 0 and 255 at 0.5 gives 127.5 before
    // rounding. Values outside 0..1 extrapolate and are masked to a byte.
    int64_t c = RoundToInt64((1 - amount) * Channel(a, shift) + amount * Channel(b, shift));
    out |= static_cast<int32_t>(c & 255) << shift;
  }
  return out;
}
