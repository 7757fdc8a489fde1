/*
 * Holds the 3D render state in the global Scene3D and pushes each change into the Graphics layer.
 * Immediate primitives gather vertices in one fixed buffer between Scene3DPrimitiveBegin and
 * Scene3DPrimitiveEnd. Solids build each face or band in a SolidBuilder. Both paths draw through
 * Send, which turns a vertex count into a primitive count and keeps a running vertex total. World
 * matrices can be saved on a fixed-size stack. Lights, rotations and projections turn degrees and
 * packed colours into Graphics types. Scene3DSetMode resets the device for the new mode and falls
 * back to 2D when that fails.
 */
#include "graphics/3d/Graphics_3D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Hooks.h"
#include "image/Image_Color.h"
#include "graphics/render/Graphics_Draw.h"
#include "graphics/render/Graphics_Texture.h"
#include "platform/Platform.h"

R3DState Scene3D;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
// Scene3DSetDepth clamps the depth to the range −16000 to 16000.
constexpr double kMaxDepth = 16000;
// Solid step counts are clamped to 3 to 128. These bounds also size the Rim and SolidBuilder
// arrays.
constexpr int kMinSteps = 3, kMaxSteps = 128;

using Graphics::RVertex;

// ---- render states ----------------------------------------------------------------------

// Depth only where both 3D mode and the flag say so; fully transparent
// pixels then write no depth either.
void ApplyHidden() {
  // Outside 3D mode, both the depth test and the alpha test are off, whatever the hidden flag
  // says.
  const bool on = Scene3D.mode && Scene3D.hidden;
  Graphics::SetDepthTest(on, true);
  Graphics::SetAlphaTest(on, Graphics::kCmpGreater, 0);
}

void ApplyFog() {
  // The fog colour is sent fully opaque.
  Graphics::SetFog(Scene3D.fog, ColorToARGB(Scene3D.fogColor, 1.0), static_cast<float>(Scene3D.fogStart),
                   static_cast<float>(Scene3D.fogEnd));
}

// ---- the primitive buffer ---------------------------------------------------------------------

struct PrimitiveBuffer {
  // This is a Graphics primitive kind. PrimitiveCount treats any unknown kind as drawing nothing.
  int kind = 0;
  int texture = -1;
  // The count of stored vertices, which never exceeds kScene3DMaxVertices.
  int count = 0;
  RVertex vertices[kScene3DMaxVertices];
};

PrimitiveBuffer g_buffer;
// A running total of vertices drawn, which Scene3DResetState leaves unchanged.
int64_t g_sent = 0;

// Vertices a primitive of `kind` uses from `n`, as its primitive count; 0
// for an unknown kind or too few vertices.
int PrimitiveCount(int kind, int n) {
  // For example, with 7 vertices a triangle list gives 2 triangles and ignores the leftover
  // vertex, a strip or fan gives 5, and a line list gives 3. With 1 vertex a line strip gives 0,
  // and Send then draws nothing.
  switch (kind) {
    case Graphics::kPointList: return n;
    case Graphics::kLineList: return n / 2;
    case Graphics::kLineStrip: return n - 1;
    case Graphics::kTriangleList: return n / 3;
    case Graphics::kTriangleStrip:
    case Graphics::kTriangleFan: return n - 2;
    default: return 0;
  }
}

// Every drawing path binds its own texture and addressing, so nothing is
// unbound afterwards: consecutive 3D primitives with one texture share a batch.
void Send(int kind, int n, const RVertex* v, int texture, bool wrap) {
  const int primitives = PrimitiveCount(kind, n);
  if (primitives <= 0) return;
  TextureSetCurrent(texture);
  Graphics::SetTextureWrap(wrap);
  Graphics::DrawPrimitive(kind, primitives, v);
  // The total grows by what Graphics::VertexCount reports for the primitives drawn, not by n.
  g_sent += Graphics::VertexCount(kind, primitives);
}

RVertex Vertex(double x, double y, double z, double nx, double ny, double nz, double u, double v,
               uint32_t argb) {
  // Position, colour and texture coordinates fill the aggregate's leading members. The normal is
  // set by name afterwards.
  RVertex r{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), argb,
            static_cast<float>(u), static_cast<float>(v)};
  r.nx = static_cast<float>(nx), r.ny = static_cast<float>(ny), r.nz = static_cast<float>(nz);
  return r;
}

// ---- solids ------------------------------------------------------------------------------------

int Steps(int64_t steps) { return static_cast<int>(std::clamp<int64_t>(steps, kMinSteps, kMaxSteps)); }

// A solid's faces and bands, each one primitive, all in the current colour.
class SolidBuilder {
 public:
  // The draw colour is read once here, so every face of a solid shares the colour current at the
  // call.
  SolidBuilder(int texture) : texture_(texture), color_(DrawColor()) {}
  void Add(double x, double y, double z, double nx, double ny, double nz, double u, double v) {
    // There is no bound check. The largest face is a band of 2 × 129 vertices, which exactly fills
    // v_.
    v_[n_++] = Vertex(x, y, z, nx, ny, nz, u, v, color_);
  }
  void End(int kind) {
    // Solids always wrap texture coordinates, whereas immediate primitives follow TextureRepeat().
    Send(kind, n_, v_, texture_, true);
    // Resetting the count lets the next face start from an empty array.
    n_ = 0;
  }

 private:
  int texture_;
  uint32_t color_;
  int n_ = 0;
  RVertex v_[2 * (kMaxSteps + 1)];
};

// Angles of the rim: steps + 1 points, the last equal to the first.
struct Rim {
  explicit Rim(int steps) : n(steps) {
    // For example, n = 4 gives angles of 0, 90, 180, 270 and 360 degrees. Repeating the first
    // point at the end closes strips and fans.
    for (int i = 0; i <= n; ++i) {
      const double a = 2 * kPi * i / n;
      c[i] = std::cos(a);
      s[i] = std::sin(a);
    }
  }
  int n;
  double c[kMaxSteps + 1], s[kMaxSteps + 1];
};

struct Ellipse {
  // The centre and half-extents of the box's x–y rectangle. If x1 > x2, rx is negative and the rim
  // is mirrored.
  explicit Ellipse(const RBox& b)
      : cx((b.x1 + b.x2) / 2), cy((b.y1 + b.y2) / 2), rx((b.x2 - b.x1) / 2), ry((b.y2 - b.y1) / 2) {}
  double cx, cy, rx, ry;
};

// Centre, then the rim from `steps` down to 0 at z1, facing down.
void BottomFan(SolidBuilder& out, const RBox& b, const Ellipse& e, const Rim& rim) {
  // The rim runs from `steps` down to 0, so the bottom fan winds opposite to the top cap.
  out.Add(e.cx, e.cy, b.z1, 0, 0, -1, 0, 0);
  for (int i = rim.n; i >= 0; --i)
    out.Add(e.cx + e.rx * rim.c[i], e.cy + e.ry * rim.s[i], b.z1, 0, 0, -1, 0, 0);
  out.End(Graphics::kTriangleFan);
}

}  // namespace

// ---- mode and states --------------------------------------------------------------------

bool Scene3DSetMode(bool on) {
  // Asking for the current mode returns true without touching the device or the flags.
  if (Scene3D.mode == on) return true;
  Scene3D.mode = on;
  // Entering 3D mode turns perspective and hidden-surface removal on, and leaving it turns them
  // off.
  Scene3D.perspective = on;
  Scene3D.hidden = on;
  // With no device yet, changing the state alone counts as success. Otherwise the device must be
  // rebuilt for the new mode.
  if (!Graphics::DeviceReady() || Graphics::ResetDevice(on)) {
    // Reapplying the stored depth clamps it in 3D mode and forces it to 0 outside it.
    Scene3DSetDepth(Scene3D.depth);
    ApplyHidden();
    return true;
  }
  // On failure the player is told, pending input is cleared if a hook exists, and everything
  // returns to 2D with depth 0. The call then returns false.
  Platform::ShowMessageBox("Failed to use 3D mode.", "", Platform::MessageButtons::Ok,
                           Platform::MessageAnswer::Ok);
  if (CodeHooks.errors.clearInput) CodeHooks.errors.clearInput();
  Scene3D.mode = false;
  Graphics::ResetDevice(false);
  Scene3DSetDepth(0);
  ApplyHidden();
  return false;
}

void Scene3DSetPerspective(bool on) { Scene3D.perspective = on; }

void Scene3DSetHidden(bool on) {
  Scene3D.hidden = on;
  ApplyHidden();
}

void Scene3DSetDepth(double depth) {
  // For example, 20000 in 3D mode becomes 16000. NaN, or any depth outside 3D mode, becomes 0.
  Scene3D.depth = !Scene3D.mode || std::isnan(depth) ? 0 : std::clamp(depth, -kMaxDepth, kMaxDepth);
  Graphics::SetDrawDepth(static_cast<float>(Scene3D.depth));
}

void Scene3DSetLighting(bool on) {
  Scene3D.lighting = on;
  Graphics::SetLighting(on);
}

void Scene3DSetShading(bool smooth) {
  Scene3D.smooth = smooth;
  Graphics::SetFlatShading(!smooth);
}

void Scene3DSetFog(bool on, int64_t color, double start, double end) {
  Scene3D.fog = on;
  // Only the low 24 bits of the colour are kept.
  Scene3D.fogColor = static_cast<int32_t>(color & 0xFFFFFF);
  Scene3D.fogStart = start;
  Scene3D.fogEnd = end;
  ApplyFog();
}

void Scene3DSetCulling(bool on) {
  Scene3D.culling = on;
  // When on, counter-clockwise faces are removed.
  Graphics::SetCullMode(on ? Graphics::kCullCounterClockwise : Graphics::kCullNone);
}

bool Scene3DPerspectiveProjection() { return Scene3D.mode && Scene3D.perspective; }

void Scene3DResetState() {
  // Leaving 3D mode first rebuilds the device before the state is wiped. Each setting is then
  // reapplied so the Graphics layer matches the defaults.
  Scene3DSetMode(false);
  Scene3D = R3DState();
  ApplyHidden();
  ApplyFog();
  Scene3DSetDepth(0);
  Scene3DSetLighting(false);
  Scene3DSetShading(true);
  Scene3DSetCulling(false);
  Scene3DStackClear();
  g_buffer.kind = 0;
  g_buffer.count = 0;
}

// ---- primitives -------------------------------------------------------------------------

void Scene3DPrimitiveBegin(int kind, int texture) {
  // Beginning a primitive discards any vertices gathered but not yet ended.
  g_buffer.kind = kind;
  g_buffer.texture = texture;
  g_buffer.count = 0;
}

void Scene3DVertex(double x, double y, double z, double nx, double ny, double nz, double u, double v,
               uint32_t argb) {
  // Vertices past the capacity are dropped without notice.
  if (g_buffer.count >= kScene3DMaxVertices) return;
  g_buffer.vertices[g_buffer.count++] = Vertex(x, y, z, nx, ny, nz, u, v, argb);
}

void Scene3DPrimitiveEnd() {
  // The count is left as it is, so the buffer keeps its vertices until the next begin.
  Send(g_buffer.kind, g_buffer.count, g_buffer.vertices, g_buffer.texture, TextureRepeat());
}

int64_t Scene3DVerticesSent() { return g_sent; }

// ---- solids ------------------------------------------------------------------------------------

void Scene3DDrawBlock(const RBox& b, int texture, double h, double v) {
  // The block is six quads, each a 4-vertex fan of two triangles. The faces come in the order
  // bottom, top, +y, +x, −y, −x, each with an outward normal.
  const double x1 = b.x1, y1 = b.y1, z1 = b.z1, x2 = b.x2, y2 = b.y2, z2 = b.z2;
  struct Face {
    double n[3];
    double p[4][3];
  };
  const Face faces[6] = {
      {{0, 0, -1}, {{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}, {x2, y1, z1}}},
      {{0, 0, 1}, {{x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}}},
      {{0, 1, 0}, {{x1, y2, z1}, {x1, y2, z2}, {x2, y2, z2}, {x2, y2, z1}}},
      {{1, 0, 0}, {{x2, y2, z1}, {x2, y2, z2}, {x2, y1, z2}, {x2, y1, z1}}},
      {{0, -1, 0}, {{x2, y1, z1}, {x2, y1, z2}, {x1, y1, z2}, {x1, y1, z1}}},
      {{-1, 0, 0}, {{x1, y1, z1}, {x1, y1, z2}, {x1, y2, z2}, {x1, y2, z1}}},
  };
  // The top face runs its corners the other way round, so its coordinates do too.
  const double uvFirst[4][2] = {{0, 0}, {0, v}, {h, v}, {h, 0}};
  const double uvTop[4][2] = {{0, 0}, {h, 0}, {h, v}, {0, v}};
  SolidBuilder out(texture);
  for (int f = 0; f < 6; ++f) {
    // Face 1 is the top.
    const double(*uv)[2] = f == 1 ? uvTop : uvFirst;
    for (int k = 0; k < 4; ++k)
      out.Add(faces[f].p[k][0], faces[f].p[k][1], faces[f].p[k][2], faces[f].n[0], faces[f].n[1],
              faces[f].n[2], uv[k][0], uv[k][1]);
    out.End(Graphics::kTriangleFan);
  }
}

void Scene3DDrawCylinder(const RBox& b, int texture, double h, double v, bool closed, int64_t steps) {
  // For example, a step count of 200 becomes 128 and a count of 0 becomes 3.
  const Rim rim(Steps(steps));
  const Ellipse e(b);
  SolidBuilder out(texture);
  if (closed) {
    // Every top-cap vertex has the texture coordinate (0, v), so the cap samples a single texture
    // point.
    out.Add(e.cx, e.cy, b.z2, 0, 0, 1, 0, v);
    for (int i = 0; i <= rim.n; ++i)
      out.Add(e.cx + e.rx * rim.c[i], e.cy + e.ry * rim.s[i], b.z2, 0, 0, 1, 0, v);
    out.End(Graphics::kTriangleFan);
  }
  // Each rim point adds a top and a bottom vertex. u runs from 0 to h around the side and v from v
  // at the top to 0 at the bottom. The normals are the unit circle's (c, s, 0), whatever the
  // ellipse's shape.
  for (int i = 0; i <= rim.n; ++i) {
    const double x = e.cx + e.rx * rim.c[i], y = e.cy + e.ry * rim.s[i], u = i * h / rim.n;
    out.Add(x, y, b.z2, rim.c[i], rim.s[i], 0, u, v);
    out.Add(x, y, b.z1, rim.c[i], rim.s[i], 0, u, 0);
  }
  out.End(Graphics::kTriangleStrip);
  // The bottom cap is drawn only for a closed cylinder.
  if (closed) BottomFan(out, b, e, rim);
}

void Scene3DDrawCone(const RBox& b, int texture, double h, double v, bool closed, int64_t steps) {
  const Rim rim(Steps(steps));
  const Ellipse e(b);
  SolidBuilder out(texture);
  for (int i = 0; i <= rim.n; ++i) {
    const double u = i * h / rim.n;
    // The apex is repeated for each rim point, so every strip pair joins the apex at z2 to a rim
    // point at z1.
    out.Add(e.cx, e.cy, b.z2, 0, 0, 1, u, v);
    out.Add(e.cx + e.rx * rim.c[i], e.cy + e.ry * rim.s[i], b.z1, rim.c[i], rim.s[i], 0, u, 0);
  }
  out.End(Graphics::kTriangleStrip);
  if (closed) BottomFan(out, b, e, rim);
}

void Scene3DDrawEllipsoid(const RBox& b, int texture, double h, double v, int64_t steps) {
  const Rim rim(Steps(steps));
  const Ellipse e(b);
  const double cz = (b.z1 + b.z2) / 2, rz = (b.z2 - b.z1) / 2;
  // For example, 24 steps give 12 rings of 15 degrees each, from the pole at z2 (p = 0, cos p = 1)
  // down to z1.
  const int rings = (rim.n + 1) / 2;
  SolidBuilder out(texture);
  for (int r = 0; r < rings; ++r) {
    const double p = r * kPi / rings, q = (r + 1) * kPi / rings;
    const double sp = std::sin(p), cp = std::cos(p), sq = std::sin(q), cq = std::cos(q);
    for (int i = 0; i <= rim.n; ++i) {
      const double c = rim.c[i], s = rim.s[i], u = i * h / rim.n;
      // The normal is the unit-sphere point and is not scaled for the ellipsoid's radii. v grows
      // from 0 at the top pole to v at the bottom.
      out.Add(e.cx + e.rx * sp * c, e.cy + e.ry * sp * s, cz + rz * cp, sp * c, sp * s, cp, u,
              r * v / rings);
      out.Add(e.cx + e.rx * sq * c, e.cy + e.ry * sq * s, cz + rz * cq, sq * c, sq * s, cq, u,
              (r + 1) * v / rings);
    }
    out.End(Graphics::kTriangleStrip);
  }
}

void Scene3DDrawWall(const RBox& b, int texture, double h, double v) {
  const double dx = b.x2 - b.x1, dy = b.y2 - b.y1, length = std::sqrt(dx * dx + dy * dy);
  // A zero-length base draws nothing, and it would otherwise divide by zero.
  if (length == 0) return;
  // The normal is perpendicular to the base in the x–y plane. For example, from (0,0) to (10,0) it
  // gives (0, −1).
  const double nx = dy / length, ny = -dx / length;
  SolidBuilder out(texture);
  out.Add(b.x1, b.y1, b.z1, nx, ny, 0, 0, 0);
  out.Add(b.x2, b.y2, b.z1, nx, ny, 0, h, 0);
  out.Add(b.x2, b.y2, b.z2, nx, ny, 0, h, v);
  out.Add(b.x1, b.y1, b.z2, nx, ny, 0, 0, v);
  out.End(Graphics::kTriangleFan);
}

void Scene3DDrawFloor(const RBox& b, int texture, double h, double v) {
  SolidBuilder out(texture);
  out.Add(b.x1, b.y1, b.z1, 0, 0, 1, 0, 0);
  out.Add(b.x1, b.y2, b.z1, 0, 0, 1, 0, v);
  // The far two corners take z2, so a floor can slope, yet its normal stays fixed at (0, 0, 1).
  out.Add(b.x2, b.y2, b.z2, 0, 0, 1, h, v);
  out.Add(b.x2, b.y1, b.z2, 0, 0, 1, h, 0);
  out.End(Graphics::kTriangleFan);
}

// ---- lights ---------------------------------------------------------------------------------

namespace {

Graphics::RLight Coloured(int64_t color) {
  Graphics::RLight l;
  // Red is the low byte and blue the third. For example, 0x0000FF gives r = 1 and g = b = 0.
  l.r = static_cast<float>(color & 0xFF) / 255.0f;
  l.g = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
  l.b = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
  return l;
}

}  // namespace

Graphics::RLight Scene3DDirectionalLight(double dx, double dy, double dz, int64_t color) {
  Graphics::RLight l = Coloured(color);
  l.type = Graphics::RLight::kDirectional;
  l.direction = {static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(dz)};
  return l;
}

Graphics::RLight Scene3DPointLight(double x, double y, double z, double range, int64_t color) {
  Graphics::RLight l = Coloured(color);
  l.type = Graphics::RLight::kPoint;
  l.position = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  l.range = static_cast<float>(range);
  l.attenuation0 = 1;
  // For example, a range of 200 gives a linear falloff of 0.02. A range of 0 or below gives none.
  l.attenuation1 = range > 0 ? static_cast<float>(4.0 / range) : 0.0f;
  return l;
}

void Scene3DLightDefine(int64_t index, const Graphics::RLight& light) { Graphics::SetLight(index, light); }
void Scene3DLightEnable(int64_t index, bool enable) { Graphics::EnableLight(index, enable); }

// ---- world transforms -------------------------------------------------------------------------

namespace {

struct TransformStack {
  // A value of −1 means empty. Otherwise it indexes the last saved matrix.
  int top = -1;
  RMatrix m[kScene3DStackSize];
};
TransformStack g_stack;

}  // namespace

void Scene3DTransformSet(const RMatrix& m) { Graphics::SetTransform(Graphics::kWorld, m); }

void Scene3DTransformAdd(const RMatrix& m) {
  // The product is current × m, in that order.
  Graphics::SetTransform(Graphics::kWorld, MatrixMultiply(Graphics::GetTransform(Graphics::kWorld), m));
}

RMatrix Scene3DRotation(int axis, double degrees) {
  // The degrees are negated before conversion, so 90 becomes −π/2.
  const auto a = static_cast<float>(-degrees * kDegToRad);
  // Any axis other than 0 or 1 rotates about z.
  return axis == 0 ? MatrixRotationX(a) : axis == 1 ? MatrixRotationY(a) : MatrixRotationZ(a);
}

RMatrix Scene3DRotationAxis(double xa, double ya, double za, double degrees) {
  const RVector3 axis = {static_cast<float>(xa), static_cast<float>(ya), static_cast<float>(za)};
  return MatrixRotationAxis(axis, static_cast<float>(-degrees * kDegToRad));
}

void Scene3DStackClear() { g_stack.top = -1; }
bool Scene3DStackEmpty() { return g_stack.top < 0; }

bool Scene3DStackPush() {
  // The stack is full once top + 1 reaches kScene3DStackSize, and a failed push changes nothing.
  if (g_stack.top + 1 >= kScene3DStackSize) return false;
  // Pushing saves the current world matrix without changing it.
  g_stack.m[++g_stack.top] = Graphics::GetTransform(Graphics::kWorld);
  return true;
}

bool Scene3DStackTop() {
  if (g_stack.top < 0) return false;
  // This restores the saved matrix and leaves it on the stack.
  Scene3DTransformSet(g_stack.m[g_stack.top]);
  return true;
}

bool Scene3DStackPop() {
  // Pop is top followed by removal, so an empty stack fails before anything is removed.
  if (!Scene3DStackTop()) return false;
  --g_stack.top;
  return true;
}

bool Scene3DStackDiscard() {
  if (g_stack.top < 0) return false;
  // Discard removes the top matrix without restoring it.
  --g_stack.top;
  return true;
}

// ---- projections --------------------------------------------------------------------------------

void Scene3DSetProjection(const RVector3& from, const RVector3& to, const RVector3& up) {
  // Only the view matrix is set, and the projection stays as it was.
  Graphics::SetTransform(Graphics::kView, MatrixLookAtLH(from, to, up));
}

void Scene3DSetProjectionExt(const RVector3& from, const RVector3& to, const RVector3& up,
                         double angle, double aspect, double znear, double zfar) {
  Scene3DSetProjection(from, to, up);
  // The field of view is converted from degrees to radians, and the matrix is left-handed,
  // matching the view.
  Graphics::SetTransform(Graphics::kProjection,
                         MatrixPerspectiveFovLH(static_cast<float>(angle * kDegToRad),
                                                static_cast<float>(aspect), static_cast<float>(znear),
                                                static_cast<float>(zfar)));
}

void Scene3DSetProjectionOrtho(double x, double y, double w, double h, double angle) {
  // The final flag chooses between orthographic (false) and perspective (true).
  Graphics::SetProjection2D(x, y, w, h, angle, false);
}

void Scene3DSetProjectionPerspective(double x, double y, double w, double h, double angle) {
  Graphics::SetProjection2D(x, y, w, h, angle, true);
}
