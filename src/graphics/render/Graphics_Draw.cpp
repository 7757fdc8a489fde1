/*
 * Holds one global drawing state (colour, alpha, circle precision, cached circle tables and a
 * pending free primitive) and turns each shape request into untextured vertices sent to the
 * renderer. Each shape builds its vertices with V, which stamps the current drawing depth, and
 * passes them through Send, which unbinds any texture before drawing. Circles, ellipses and
 * rounded rectangles read the cosine and sine tables, which are rebuilt whenever the precision
 * changes. Free primitives collect vertices between DrawPrimitiveBegin and DrawPrimitiveEnd, and
 * only End draws them, textured when the stored texture exists.
 */
#include "graphics/render/Graphics_Draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "image/Image_Bitmap.h"
#include "image/Image_Color.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/render/Graphics_Texture.h"

using Graphics::RVertex;

namespace {

constexpr double kPi = 3.14159265358979323846;
// DrawVertex stops accepting vertices once the pending primitive holds this many.
constexpr int kMaxPrimitiveVertices = 1001;

// The only instance is g_draw, so every drawing call shares and changes the same state.
struct DrawState {
  int32_t color = 0;  // game colour
  double alpha = 1;
  int precision = 24;
  // Both hold precision + 1 entries; the last repeats angle 0, so a rim loop can index i + 1 up to
  // n without wrapping.
  std::vector<double> cosines, sines;
  int primitiveKind = 0;
  // Stays -1 (no texture) until a begin call stores a texture id, which DrawPrimitiveEnd checks
  // with TextureExists.
  int primitiveTexture = -1;
  std::vector<RVertex> primitive;
};

DrawState g_draw;

// Fills entry i with the point at angle 2πi/n. With n = 24, entry 6 is at 90°: cos 0, sin 1, which
// is downwards because y grows down.
void BuildTables() {
  int n = g_draw.precision;
  g_draw.cosines.resize(n + 1);
  g_draw.sines.resize(n + 1);
  for (int i = 0; i <= n; ++i) {
    g_draw.cosines[i] = std::cos(2 * kPi * i / n);
    g_draw.sines[i] = std::sin(2 * kPi * i / n);
  }
}

// Builds the tables on first use, at the default precision of 24, if no precision has been set
// yet.
const std::vector<double>& Cosines() {
  if (g_draw.cosines.empty()) BuildTables();
  return g_draw.cosines;
}
const std::vector<double>& Sines() {
  if (g_draw.sines.empty()) BuildTables();
  return g_draw.sines;
}

// Texture coordinates start at 0; only DrawVertex overwrites them.
RVertex V(double x, double y, uint32_t color) {
  return {static_cast<float>(x), static_cast<float>(y), Graphics::DrawDepth(), color, 0, 0};
}

// Every untextured shape goes through here, so a texture bound by earlier drawing never colours
// it.
void Send(int kind, int primitives, const RVertex* v) {
  Graphics::SetTexture(0);
  Graphics::DrawPrimitive(kind, primitives, v);
}

// The rectangle rule: sorted corners, and an integral larger coordinate
// grows by 0.01 so that the right and bottom edges cover their pixel.
void SortRect(double& x1, double& y1, double& x2, double& y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Example: (10, 5) to (2, 3) becomes (2, 3) to (10.01, 5.01), while a fractional corner such as
  // 10.5 stays as it is.
  if (x2 == std::floor(x2)) x2 += 0.01;
  if (y2 == std::floor(y2)) y2 += 0.01;
}

}  // namespace

// ---- state ---------------------------------------------------------------------------

void DrawSetColor(int64_t gameColor) { g_draw.color = static_cast<int32_t>(gameColor & 0xFFFFFF); }

void DrawSetAlpha(double alpha) {
  // A NaN alpha becomes 0, since clamp alone would leave it NaN.
  g_draw.alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
}

int32_t DrawGetColor() { return g_draw.color; }
double DrawGetAlpha() { return g_draw.alpha; }
// Combined each time it is called, so changing the colour or the alpha shows in the next shape.
uint32_t DrawColor() { return ColorToARGB(g_draw.color, g_draw.alpha); }

void DrawSetBlendMode(int mode) {
  static const int kFactors[4][2] = {{5, 6}, {5, 2}, {5, 4}, {1, 4}};
  // Out-of-range modes fall back to row 0, the normal factors.
  int m = mode >= 0 && mode <= 3 ? mode : 0;
  Graphics::SetBlendFactors(kFactors[m][0], kFactors[m][1]);
}

bool DrawSetBlendModeExt(int source, int destination) {
  return Graphics::SetBlendFactors(source, destination);
}

void DrawSetCirclePrecision(int64_t segments) {
  int64_t p = std::clamp<int64_t>(segments, 4, 64);
  // Example: 30 stays 30 after the clamp and becomes 28; 70 becomes 64; 3 becomes 4. A multiple of
  // 4 lets DrawRoundRect split the rim into four equal quarter arcs.
  g_draw.precision = static_cast<int>(p - p % 4);
  // Rebuilt at once, so the tables always match the precision.
  BuildTables();
}

int DrawCirclePrecision() { return g_draw.precision; }

void DrawResetState() {
  g_draw.color = 0;
  g_draw.alpha = 1;
  // Goes through the setter so the circle tables are rebuilt for 24 segments.
  DrawSetCirclePrecision(24);
  DrawSetBlendMode(0);
  g_draw.primitive.clear();
  g_draw.primitiveKind = 0;
}

// ---- primitives ---------------------------------------------------------------------------

void DrawClear(int64_t gameColor, double alpha) {
  // Only the colour is cleared; the depth buffer is left as it is.
  Graphics::Clear(true, false, ColorToARGB(gameColor, alpha));
}

void DrawPoint(double x, double y, uint32_t color) {
  RVertex v = V(x, y, color);
  Send(Graphics::kPointList, 1, &v);
}

void DrawLine(double x1, double y1, double x2, double y2, uint32_t color1, uint32_t color2) {
  RVertex v[2] = {V(x1, y1, color1), V(x2, y2, color2)};
  Send(Graphics::kLineList, 1, v);
}

void DrawLineWidth(double x1, double y1, double x2, double y2, double width, uint32_t color1,
                   uint32_t color2) {
  double len = std::hypot(x2 - x1, y2 - y1);
  if (len == 0 || !std::isfinite(len)) return;
  // (px, py) is the half-width normal. Example: (0,0) to (10,0) with width 4 gives len 10 and (px,
  // py) = (0, 2), so the corners are (0,2), (10,2), (10,-2), (0,-2).
  double px = -(y2 - y1) * width / (2 * len), py = (x2 - x1) * width / (2 * len);
  RVertex v[4] = {V(x1 + px, y1 + py, color1), V(x2 + px, y2 + py, color2),
                  V(x2 - px, y2 - py, color2), V(x1 - px, y1 - py, color1)};
  // The four corners in order form a fan of two triangles.
  Send(Graphics::kTriangleFan, 2, v);
}

void DrawRectangle(double x1, double y1, double x2, double y2, uint32_t c1, uint32_t c2,
                   uint32_t c3, uint32_t c4, bool outline) {
  SortRect(x1, y1, x2, y2);
  // The fifth vertex repeats the first so that the four-segment line strip closes; the fill fan
  // reads only the first four.
  RVertex v[5] = {V(x1, y1, c1), V(x2, y1, c2), V(x2, y2, c3), V(x1, y2, c4), V(x1, y1, c1)};
  if (outline)
    Send(Graphics::kLineStrip, 4, v);
  else
    Send(Graphics::kTriangleFan, 2, v);
}

void DrawTriangle(double x1, double y1, double x2, double y2, double x3, double y3, uint32_t c1,
                  uint32_t c2, uint32_t c3, bool outline) {
  // As with the rectangle, the repeated first vertex closes the outline; the triangle list uses
  // only the first three.
  RVertex v[4] = {V(x1, y1, c1), V(x2, y2, c2), V(x3, y3, c3), V(x1, y1, c1)};
  if (outline)
    Send(Graphics::kLineStrip, 3, v);
  else
    Send(Graphics::kTriangleList, 1, v);
}

void DrawEllipse(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t edge,
                 bool outline) {
  const std::vector<double>& cs = Cosines();
  const std::vector<double>& sn = Sines();
  int n = g_draw.precision;
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
  std::vector<RVertex> v;
  v.reserve(n + 2);
  if (outline) {
    // The outline starts at the last rim point, so the n + 1 vertices make n segments that close
    // the loop at angle 0.
    v.push_back(V(cx + rx * cs[n - 1], cy + ry * sn[n - 1], edge));
    for (int i = 0; i < n; ++i) v.push_back(V(cx + rx * cs[i], cy + ry * sn[i], edge));
    Send(Graphics::kLineStrip, n, v.data());
  } else {
    v.push_back(V(cx, cy, centre));
    // The fill uses the centre plus n + 1 rim points (the last equal to the first), which makes n
    // fan triangles.
    for (int i = 0; i <= n; ++i) v.push_back(V(cx + rx * cs[i], cy + ry * sn[i], edge));
    Send(Graphics::kTriangleFan, n, v.data());
  }
}

void DrawCircle(double x, double y, double r, uint32_t centre, uint32_t edge, bool outline) {
  DrawEllipse(x - r, y - r, x + r, y + r, centre, edge, outline);
}

void DrawRoundRect(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t edge,
                   bool outline) {
  SortRect(x1, y1, x2, y2);
  double w = x2 - x1, h = y2 - y1;
  // The corner is at most 10 units across, and smaller when the rectangle is, so the arcs never
  // overlap.
  double cw = std::min(10.0, w), ch = std::min(10.0, h);
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  // The offset from the middle to each arc's centre. Example: width 30 gives cw 10 and dx 10, so
  // the arc centres sit 10 units left and right of the middle.
  double dx = w / 2 - cw / 2, dy = h / 2 - ch / 2;
  const std::vector<double>& cs = Cosines();
  const std::vector<double>& sn = Sines();
  // Each arc takes q + 1 table points, from index arc·q to arc·q + q, so the four arcs give n + 4
  // rim vertices. The precision is a multiple of 4, so q is exact.
  int n = g_draw.precision, q = n / 4;
  // Quarter arcs: bottom-right, bottom-left, top-left, top-right (y down).
  const double centres[4][2] = {{cx + dx, cy + dy}, {cx - dx, cy + dy}, {cx - dx, cy - dy},
                                {cx + dx, cy - dy}};
  std::vector<RVertex> v;
  v.reserve(n + 6);
  if (!outline) v.push_back(V(cx, cy, centre));
  size_t first = v.size();
  for (int arc = 0; arc < 4; ++arc)
    for (int i = arc * q; i <= arc * q + q; ++i)
      v.push_back(V(centres[arc][0] + cw / 2 * cs[i], centres[arc][1] + ch / 2 * sn[i], edge));
  // Closing copy of the first rim vertex. The outline then has n + 5 vertices for n + 4 segments,
  // and the fill has the centre plus n + 5 for n + 4 triangles.
  v.push_back(v[first]);
  if (outline)
    Send(Graphics::kLineStrip, n + 4, v.data());
  else
    Send(Graphics::kTriangleFan, n + 4, v.data());
}

void DrawArrow(double x1, double y1, double x2, double y2, double size) {
  uint32_t c = DrawColor();
  DrawLine(x1, y1, x2, y2, c, c);
  double len = std::hypot(x2 - x1, y2 - y1);
  if (len == 0 || !std::isfinite(len)) return;
  // The head is never longer than the line. Example: (0,0) to (30,0) with size 12 gives s 12, base
  // (18,0) and half-width 4, so the head is (30,0), (18,4), (18,-4).
  double s = std::min(len, size);
  double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
  double bx = x2 - ux * s, by = y2 - uy * s;
  double nx = -uy * s / 3, ny = ux * s / 3;
  DrawTriangle(x2, y2, bx + nx, by + ny, bx - nx, by - ny, c, c, c, false);
}

void DrawButton(double x1, double y1, double x2, double y2, bool up) {
  // The white and grey used here take the current alpha but not the current colour.
  uint32_t white = ColorToARGB(16777215, g_draw.alpha), grey = ColorToARGB(8421504, g_draw.alpha);
  uint32_t topLeft = up ? white : grey, bottomRight = up ? grey : white;
  // The two triangles split the box along the diagonal from top-right to bottom-left: the top-left
  // half is light when up and the bottom-right half is dark, and the reverse when down.
  DrawTriangle(x1, y1, x2, y1, x1, y2, topLeft, topLeft, topLeft, false);
  DrawTriangle(x2, y1, x2, y2, x1, y2, bottomRight, bottomRight, bottomRight, false);
  uint32_t c = DrawColor();
  // The face in the current colour is inset by 2 on each side, so a 2-unit band of the shading
  // shows around it.
  DrawRectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2, c, c, c, c, false);
}

void DrawHealthbar(double x1, double y1, double x2, double y2, double amount, int64_t backColor,
                   int64_t minColor, int64_t maxColor, int direction, bool showBack,
                   bool showBorder, int64_t middleColor) {
  // NaN counts as empty.
  amount = std::isnan(amount) ? 0 : std::clamp(amount, 0.0, 100.0);
  double a = g_draw.alpha;
  uint32_t black = ColorToARGB(0, a);
  if (showBack) {
    uint32_t b = ColorToARGB(backColor, a);
    DrawRectangle(x1, y1, x2, y2, b, b, b, b, false);
    if (showBorder) DrawRectangle(x1, y1, x2, y2, black, black, black, black, true);
  }
  // A negative middleColor means the halfway mix of the two ends.
  const int64_t middle = middleColor >= 0 ? middleColor : MergeColor(minColor, maxColor, 0.5);
  // Example: amount 25 mixes minColor and the middle at 0.5; amount 75 mixes the middle and
  // maxColor at 0.5.
  int32_t bar = amount <= 50 ? MergeColor(minColor, middle, amount / 50)
                             : MergeColor(middle, maxColor, (amount - 50) / 50);
  double f = amount / 100;
  // Direction 0 (and any unknown value) fills from the left, 1 from the right, 2 from the top and
  // 3 from the bottom. f scales the edge that moves.
  switch (direction) {
    case 1: x1 = x2 - (x2 - x1) * f; break;
    case 2: y2 = y1 + (y2 - y1) * f; break;
    case 3: y1 = y2 - (y2 - y1) * f; break;
    default: x2 = x1 + (x2 - x1) * f; break;
  }
  uint32_t c = ColorToARGB(bar, a);
  DrawRectangle(x1, y1, x2, y2, c, c, c, c, false);
  // This border traces the filled part, not the whole box. It is drawn whether or not the
  // background was shown.
  if (showBorder) DrawRectangle(x1, y1, x2, y2, black, black, black, black, true);
}

// ---- free primitives --------------------------------------------------------------------

void DrawPrimitiveBegin(int kind, int texture) {
  // Dropping the earlier vertices means each begin starts an empty primitive. The list then stays
  // stored after the end call until the next begin.
  g_draw.primitiveKind = kind;
  g_draw.primitiveTexture = texture;
  g_draw.primitive.clear();
}

void DrawVertex(double x, double y, uint32_t color, double u, double v) {
  // Vertices past the cap are dropped silently.
  if (static_cast<int>(g_draw.primitive.size()) >= kMaxPrimitiveVertices) return;
  RVertex vertex = V(x, y, color);
  vertex.u = static_cast<float>(u);
  vertex.v = static_cast<float>(v);
  g_draw.primitive.push_back(vertex);
}

void DrawPrimitiveEnd() {
  int n = static_cast<int>(g_draw.primitive.size());
  int count = 0;
  // Surplus vertices are ignored. Example: 7 vertices as a triangle list make 2 triangles, and 7
  // as a fan make 5. An unknown kind draws nothing.
  switch (g_draw.primitiveKind) {
    case Graphics::kPointList: count = n; break;
    case Graphics::kLineList: count = n / 2; break;
    case Graphics::kLineStrip: count = n - 1; break;
    case Graphics::kTriangleList: count = n / 3; break;
    case Graphics::kTriangleStrip:
    case Graphics::kTriangleFan: count = n - 2; break;
    default: return;
  }
  if (count <= 0) return;
  // A texture that does not exist draws the primitive untextured through Send rather than skipping
  // it.
  if (TextureExists(g_draw.primitiveTexture)) {
    TextureSetCurrent(g_draw.primitiveTexture);
    Graphics::SetTextureWrap(TextureRepeat());
    Graphics::DrawPrimitive(g_draw.primitiveKind, count, g_draw.primitive.data());
    // Unbinds the texture afterwards, as Send would before the next shape.
    Graphics::SetTexture(0);
  } else {
    Send(g_draw.primitiveKind, count, g_draw.primitive.data());
  }
}

// ---- pixels ---------------------------------------------------------------------------------

int32_t DrawGetPixel(int64_t x, int64_t y) {
  CImage one;
  // Returns 0 both when the grab fails and when it does not give exactly one pixel, for example at
  // a point outside the used area.
  if (!Graphics::GrabBackBuffer(x, y, 1, 1, one) || one.Width() != 1 || one.Height() != 1) return 0;
  return ARGBToColor(one.Pixel(0, 0));
}
