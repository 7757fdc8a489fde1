/*
 * Keeps one record of render state, transforms, viewport, used area and drawing depth, and
 * forwards it to the GL backend. Any setter called before a device exists only updates the record;
 * ApplyAll sends the whole record when a device is created or reset. Lights live in a map and are
 * resent, moved into view space, whenever the lights or the view change. Drawing converts line
 * strips, triangle strips and fans into lists or indexed triangles, and quads into indexed pairs
 * of triangles, reusing scratch buffers between calls.
 */
#include "graphics/render/Graphics_Renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "image/Image_Bitmap.h"
#include "graphics/render/Graphics_Surface.h"
#include "graphics/render/Graphics_Texture.h"
#include "graphics/sprite/Sprite_Main.h"
#include "platform/Platform_GL.h"

namespace Graphics {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Larger textures are refused: their memory would be out of proportion to
// anything a 2D game draws.
constexpr int kTextureSideCap = 8192;

// The record that ApplyAll resends. The used size starts at 640×480 and is clipped to the back
// buffer when a device is created.
struct Device {
  bool ready = false;
  bool depth = false;
  int usedWidth = 640, usedHeight = 480;
  RenderGL::State state;
  // Indexed by kWorld, kView and kProjection.
  RMatrix transforms[3] = {MatrixIdentity(), MatrixIdentity(), MatrixIdentity()};
  int viewport[4] = {0, 0, 640, 480};
  // The z that V in the drawing code stamps on every 2D vertex.
  float drawDepth = 0;
};

Device d;
// Reused by DrawPrimitive to avoid allocating a buffer on each call; its contents are valid only
// within one call.
std::vector<RenderGL::Vertex> scratch;
std::vector<uint16_t> indexScratch;

struct LightSlot {
  RLight light;
  bool enabled = false;
};
// An ordered map, so the lights are sent in ascending index order.
std::map<int64_t, LightSlot> lights;

// The enabled lights, moved into view space, to the backend.
void SendLights() {
  if (!d.ready) return;
  RenderGL::Light list[RenderGL::kMaxLights];
  int n = 0;
  const RMatrix& view = d.transforms[kView];
  for (const auto& [index, slot] : lights) {
    if (!slot.enabled) continue;
    // Enabled lights past the backend's limit are left out, and those with the higher indices go
    // first.
    if (n == RenderGL::kMaxLights) break;
    const RLight& l = slot.light;
    RenderGL::Light& out = list[n++];
    // Every type other than a point light is sent as directional.
    out.directional = l.type != RLight::kPoint;
    out.r = l.r, out.g = l.g, out.b = l.b;
    // Positions move with the whole view matrix; the direction below uses only its 3×3 part, so
    // translation does not affect it.
    RVector3 p = TransformCoord(l.position, view);
    out.x = p.x, out.y = p.y, out.z = p.z;
    const RVector3& v = l.direction;
    out.dx = v.x * view.m[0][0] + v.y * view.m[1][0] + v.z * view.m[2][0];
    out.dy = v.x * view.m[0][1] + v.y * view.m[1][1] + v.z * view.m[2][1];
    out.dz = v.x * view.m[0][2] + v.y * view.m[1][2] + v.z * view.m[2][2];
    out.range = l.range;
    out.att0 = l.attenuation0, out.att1 = l.attenuation1, out.att2 = l.attenuation2;
  }
  RenderGL::SetLights(list, n);
}

void SendMatrices() {
  // World and view are combined and sent as one matrix, with the projection sent separately.
  RMatrix worldView = MatrixMultiply(d.transforms[kWorld], d.transforms[kView]);
  RenderGL::SetMatrices(&worldView.m[0][0], &d.transforms[kProjection].m[0][0]);
  // Light data is in view space, so it is resent each time the matrices change.
  SendLights();
}

void ApplyAll() {
  // Sends the stored state, then the matrices, then the viewport.
  RenderGL::SetState(d.state);
  SendMatrices();
  RenderGL::SetViewport(d.viewport[0], d.viewport[1], d.viewport[2], d.viewport[3]);
}

void ChangeState(const RenderGL::State& s) {
  // The state is stored even when no device exists, so ApplyAll can send it later.
  d.state = s;
  if (d.ready) RenderGL::SetState(s);
}

}  // namespace

// ---- device ---------------------------------------------------------------------------

bool CreateDevice(int backWidth, int backHeight, bool depth) {
  // Pictures held in textures are taken back before the old device and its textures go.
  if (d.ready) {
    TakeBackHeldPictures();  // the textures go with the device
    ReleaseDevice();
  }
  if (backWidth < 1 || backHeight < 1) return false;
  if (!RenderGL::Init(backWidth, backHeight, depth)) return false;
  // Ready is set before the table is cleared and ApplyAll runs, so the calls that follow reach the
  // backend.
  d.ready = true;
  // Textures of an earlier device are gone with it.
  TextureTableClear();
  d.depth = depth;
  // Only shrinks the used size to fit the new back buffer; it never grows it.
  d.usedWidth = std::min(d.usedWidth, backWidth);
  d.usedHeight = std::min(d.usedHeight, backHeight);
  ApplyAll();
  SetViewport(0, 0, d.usedWidth, d.usedHeight);
  // The viewport and the 2D projection are reset to the used area, replacing whatever was set
  // before.
  SetProjection2D(0, 0, d.usedWidth, d.usedHeight, 0, false);
  return true;
}

void ReleaseDevice() {
  if (!d.ready) return;
  RenderGL::Shutdown();
  d.ready = false;
}

bool DeviceReady() { return d.ready; }

bool ResetDevice(bool depth) {
  if (!d.ready) return false;
  // Surfaces do not survive a reset: their ids become invalid.
  SurfaceFreeAll();
  RenderGL::SetRenderTarget(0);
  // Keeps the current back-buffer size and changes only the depth buffer. On failure, d.depth
  // keeps its old value, and the surfaces are already freed.
  if (!RenderGL::ResizeBackBuffer(RenderGL::BackBufferWidth(), RenderGL::BackBufferHeight(), depth))
    return false;
  d.depth = depth;
  ApplyAll();
  return true;
}

bool HasDepthBuffer() { return d.depth; }
int BackBufferWidth() { return RenderGL::BackBufferWidth(); }
int BackBufferHeight() { return RenderGL::BackBufferHeight(); }
// The smaller of the backend's limit and the 8192 cap.
int MaxTextureSize() { return std::min(RenderGL::MaxTextureSize(), kTextureSideCap); }

void SetUsedSize(int width, int height) {
  if (d.ready) {
    // The back-buffer limit applies only while a device exists; the minimum of 1 always applies.
    width = std::min(width, RenderGL::BackBufferWidth());
    height = std::min(height, RenderGL::BackBufferHeight());
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
  // An unchanged size returns early, so a custom viewport or projection is not reset.
  if (width == d.usedWidth && height == d.usedHeight) return;
  d.usedWidth = width;
  d.usedHeight = height;
  SetViewport(0, 0, width, height);
  SetProjection2D(0, 0, width, height, 0, false);
}

int UsedWidth() { return d.usedWidth; }
int UsedHeight() { return d.usedHeight; }

// ---- render states --------------------------------------------------------------------

bool SetBlendFactors(int source, int destination) {
  // A factor outside 1..13 refuses the pair and leaves both factors unchanged.
  if (source < 1 || source > 13 || destination < 1 || destination > 13) return false;
  // Each setter copies the state, edits the copy and hands it to ChangeState, so the other fields
  // are left as they were.
  RenderGL::State s = d.state;
  s.srcBlend = source;
  s.dstBlend = destination;
  ChangeState(s);
  return true;
}

int SourceBlend() { return d.state.srcBlend; }
int DestinationBlend() { return d.state.dstBlend; }

void SetAlphaBlendEnable(bool enable) {
  RenderGL::State s = d.state;
  s.blendEnable = enable;
  ChangeState(s);
}

void SetAlphaTest(bool enable, int func, int reference) {
  RenderGL::State s = d.state;
  s.alphaTest = enable;
  s.alphaFunc = func;
  // The reference is clamped to 0..255; the function is stored as given.
  s.alphaRef = std::clamp(reference, 0, 255);
  ChangeState(s);
}

void SetCullMode(int mode) {
  RenderGL::State s = d.state;
  s.cullMode = mode;
  ChangeState(s);
}

void SetDepthTest(bool enable, bool write) {
  RenderGL::State s = d.state;
  s.zEnable = enable;
  s.zWrite = write;
  ChangeState(s);
}

void SetFog(bool enable, uint32_t color, float start, float end) {
  RenderGL::State s = d.state;
  s.fogEnable = enable;
  // Only the low 24 bits are kept; any alpha byte is dropped.
  s.fogColor = color & 0xFFFFFF;
  s.fogStart = start;
  s.fogEnd = end;
  ChangeState(s);
}

void SetColorWriteMask(uint32_t mask) {
  RenderGL::State s = d.state;
  // Only the low four bits are kept, one for each channel.
  s.colorWriteMask = mask & 15;
  ChangeState(s);
}

void SetTextureFilter(bool linear) {
  RenderGL::State s = d.state;
  s.linearFilter = linear;
  ChangeState(s);
}

void SetTextureModulate(bool modulate) {
  RenderGL::State s = d.state;
  s.modulate = modulate;
  ChangeState(s);
}

void SetTextureWrap(bool wrap) {
  RenderGL::State s = d.state;
  s.wrap = wrap;
  ChangeState(s);
}

void SetFlatShading(bool flat) {
  RenderGL::State s = d.state;
  s.flatShading = flat;
  ChangeState(s);
}

bool TextureFilter() { return d.state.linearFilter; }
bool TextureModulate() { return d.state.modulate; }
bool TextureWrap() { return d.state.wrap; }

// ---- lighting -------------------------------------------------------------------------

void SetLighting(bool enable) {
  RenderGL::State s = d.state;
  s.lighting = enable;
  ChangeState(s);
}

bool Lighting() { return d.state.lighting; }

void SetLight(int64_t index, const RLight& light) {
  // Setting a light does not enable it; the enabled flag of an existing slot stays as it was.
  lights[index].light = light;
  SendLights();
}

void EnableLight(int64_t index, bool enable) {
  lights[index].enabled = enable;  // a new slot holds the default light
  SendLights();
}

// ---- transforms and viewport ------------------------------------------------------------

void SetTransform(TransformKind kind, const RMatrix& m) {
  // Stored even without a device; ApplyAll sends it later.
  d.transforms[kind] = m;
  if (d.ready) SendMatrices();
}

const RMatrix& GetTransform(TransformKind kind) { return d.transforms[kind]; }

void SetViewport(int x, int y, int width, int height) {
  d.viewport[0] = x;
  d.viewport[1] = y;
  // Negative sizes become 0. The offset is passed as given, and may lie outside the target.
  d.viewport[2] = std::max(width, 0);
  d.viewport[3] = std::max(height, 0);
  if (d.ready) RenderGL::SetViewport(x, y, d.viewport[2], d.viewport[3]);
}

void GetViewport(int& x, int& y, int& width, int& height) {
  x = d.viewport[0];
  y = d.viewport[1];
  width = d.viewport[2];
  height = d.viewport[3];
}

void MaxViewportSize(int& width, int& height) { RenderGL::MaxViewportSize(width, height); }

void SetProjection2D(double x, double y, double w, double h, double angle, bool perspective) {
  // The angle is in degrees; the up vector is turned by its negative to rotate the view.
  double a = angle * kPi / 180.0;
  RVector3 up = {static_cast<float>(std::sin(-a)), static_cast<float>(std::cos(-a)), 0};
  float cx = static_cast<float>(x + w / 2), cy = static_cast<float>(y + h / 2);
  RMatrix view, proj;
  if (perspective) {
    // The eye sits w units in front of the plane. The projection is 1 unit wide at a near distance
    // of 1, so at distance w the plane shows exactly w by h. Example: w 640 and h 480 put the eye
    // at z = -640.
    view = MatrixLookAtLH({cx, cy, static_cast<float>(-w)}, {cx, cy, 0}, up);
    // As in the orthographic case, the negative height keeps room y growing
    // downwards: the room at depth 0 looks as it does in 2D.
    proj = MatrixPerspectiveLH(1, static_cast<float>(-h / w), 1, 32000);
  } else {
    // The eye at -16000 with depths 1..32000 keeps plane z from -15999 up to 16000 in view; depth
    // 0 falls about halfway.
    view = MatrixLookAtLH({cx, cy, -16000}, {cx, cy, 0}, up);
    // The negative height makes room y grow downwards.
    proj = MatrixOrthoLH(static_cast<float>(w), static_cast<float>(-h), 1, 32000);
  }
  d.transforms[kView] = view;
  d.transforms[kProjection] = proj;
  if (d.ready) SendMatrices();
}

void SetDrawDepth(float z) { d.drawDepth = z; }
float DrawDepth() { return d.drawDepth; }

// ---- textures and targets ------------------------------------------------------------------

uint32_t CreateTextureObject(int width, int height, bool renderTarget) {
  // Sizes below 1 or above MaxTextureSize return handle 0, as does a missing device.
  if (!d.ready || width < 1 || height < 1 || width > MaxTextureSize() || height > MaxTextureSize())
    return 0;
  return RenderGL::CreateTexture(width, height, renderTarget);
}

uint32_t CreateTextureObjectFrom(int width, int height, const uint8_t* bgra) {
  if (!d.ready) return 0;
  return RenderGL::CreateTextureFrom(width, height, bgra);
}

void FreeTextureObject(uint32_t handle) { RenderGL::FreeTexture(handle); }

bool UploadTextureRect(uint32_t handle, int x, int y, int width, int height, const uint8_t* bgra,
                       int pitch) {
  return RenderGL::UploadTexture(handle, x, y, width, height, bgra, pitch);
}

bool ReadTextureRect(uint32_t handle, int textureWidth, int textureHeight, int width, int height,
                     uint8_t* bgra) {
  return RenderGL::ReadTexture(handle, textureWidth, textureHeight, width, height, bgra);
}

void SetTexture(uint32_t handle) { RenderGL::SetTexture(handle); }
bool SetRenderTarget(uint32_t handle) { return RenderGL::SetRenderTarget(handle); }
uint32_t RenderTarget() { return RenderGL::RenderTarget(); }
void TargetSize(int& width, int& height) { RenderGL::TargetSize(width, height); }

bool CopyRect(uint32_t source, int sx, int sy, int width, int height, uint32_t destination, int dx,
              int dy) {
  return RenderGL::CopyRect(source, sx, sy, width, height, destination, dx, dy);
}

bool GrabBackBuffer(int64_t x, int64_t y, int64_t width, int64_t height, CImage& out) {
  out.Free();
  if (!d.ready) return false;
  // Clips to the used area, not the whole back buffer. Example: x = -5 with width 10 reads columns
  // 0..4.
  int64_t x2 = std::min<int64_t>(x + width, d.usedWidth), y2 = std::min<int64_t>(y + height, d.usedHeight);
  x = std::max<int64_t>(x, 0);
  y = std::max<int64_t>(y, 0);
  if (x2 <= x || y2 <= y || !out.Create(static_cast<int>(x2 - x), static_cast<int>(y2 - y)))
    return false;
  // Reads from the back buffer (target 0), then restores whichever target was bound.
  uint32_t target = RenderGL::RenderTarget();
  RenderGL::SetRenderTarget(0);
  bool ok = RenderGL::ReadPixels(static_cast<int>(x), static_cast<int>(y), out.Width(), out.Height(),
                                 out.Bytes());
  RenderGL::SetRenderTarget(target);
  // On failure the image is left empty; it was freed at the start too.
  if (!ok) out.Free();
  return ok;
}

// ---- drawing ---------------------------------------------------------------------------

int VertexCount(int kind, int n) {
  // The number of vertices n primitives of a kind need. Example: a fan of 3 triangles needs 5. A
  // zero, negative or unknown count gives 0 and nothing is drawn.
  if (n <= 0) return 0;
  switch (kind) {
    case kPointList: return n;
    case kLineList: return 2 * n;
    case kLineStrip: return n + 1;
    case kTriangleList: return 3 * n;
    case kTriangleStrip:
    case kTriangleFan: return n + 2;
    default: return 0;
  }
}

void DrawPrimitive(int kind, int n, const RVertex* vertices) {
  int count = VertexCount(kind, n);
  // The backend draws lists directly. Strips and fans fall through to be converted below.
  if (!d.ready || count == 0 || !vertices) return;
  const RVertex* v = vertices;
  switch (kind) {
    case kPointList: RenderGL::Draw(RenderGL::Topology::Points, v, count); return;
    case kLineList: RenderGL::Draw(RenderGL::Topology::Lines, v, count); return;
    case kTriangleList: RenderGL::Draw(RenderGL::Topology::Triangles, v, count); return;
    default: break;
  }
  // Line strips become lists, strips and fans indexed triangles, so that
  // they join the batch. Each triangle keeps the winding the strip or fan
  // gives it and starts with the vertex whose colour flat shading uses
  // (strip triangle i: v[i]; fan: v[i + 1]).
  if (kind == kLineStrip) {
    // Each segment i becomes the pair v[i], v[i + 1], so n segments give 2n vertices.
    scratch.clear();
    for (int i = 0; i < n; ++i) {
      scratch.push_back(v[i]);
      scratch.push_back(v[i + 1]);
    }
    RenderGL::Draw(RenderGL::Topology::Lines, scratch.data(), static_cast<int>(scratch.size()));
    return;
  }
  // Vertex k (0..2) of triangle i. Odd strip triangles turn back to keep
  // the strip's winding; v[i] still comes first, as flat shading takes its colour.
  const auto corner = [kind](int i, int k) {
    // Fan triangle i is (i + 1, i + 2, 0).
    if (kind == kTriangleFan) return k == 2 ? 0 : i + 1 + k;
    // Even strip triangles are (i, i + 1, i + 2), odd ones (i, i + 2, i + 1). Example: triangle 1
    // is (1, 3, 2).
    return i % 2 == 0 || k == 0 ? i + k : i + 3 - k;
  };
  // At most 65536 vertices means every index, up to count - 1, fits in 16 bits.
  if (count <= 65536) {
    indexScratch.clear();
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) indexScratch.push_back(static_cast<uint16_t>(corner(i, k)));
    RenderGL::DrawIndexed(v, count, indexScratch.data(), static_cast<int>(indexScratch.size()));
    return;
  }
  // Beyond what 16-bit indices reach: every triangle with its own vertices.
  scratch.clear();
  // Copies three vertices per triangle, so a large strip or fan of n triangles uses 3n vertices.
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) scratch.push_back(v[corner(i, k)]);
  RenderGL::Draw(RenderGL::Topology::Triangles, scratch.data(), static_cast<int>(scratch.size()));
}

void DrawQuads(const RVertex* vertices, int quads) {
  constexpr int kQuadsPerPiece = 16384;  // 65536 vertices, what 16-bit indices reach
  // Built once, even before a device exists. Quad q has indices 4q+1, 4q+2, 4q, 4q+2, 4q+3, 4q,
  // two triangles that share the diagonal from corner 0 to corner 2.
  static std::vector<uint16_t> pattern;
  if (pattern.empty()) {
    for (int q = 0; q < kQuadsPerPiece; ++q)
      for (int k : {1, 2, 0, 2, 3, 0}) pattern.push_back(static_cast<uint16_t>(4 * q + k));
  }
  if (!d.ready) return;
  // Each piece restarts at its own vertex offset, so one pattern serves every piece. Example:
  // 20000 quads are drawn as 16384 and then 3616.
  for (int at = 0; at < quads; at += kQuadsPerPiece) {
    const int n = std::min(kQuadsPerPiece, quads - at);
    RenderGL::DrawIndexed(vertices + 4 * size_t(at), 4 * n, pattern.data(), 6 * n);
  }
}

void Clear(bool color, bool depth, uint32_t argb, float z) {
  if (d.ready) RenderGL::Clear(color, depth, argb, z);
}

bool ReadPixels(int x, int y, int width, int height, uint8_t* out) {
  return d.ready && RenderGL::ReadPixels(x, y, width, height, out);
}

bool ReadWindowPixel(int x, int y, uint32_t& argb) { return d.ready && RenderGL::ReadWindowPixel(x, y, argb); }

void Present(int dstX, int dstY, int dstWidth, int dstHeight, uint32_t bandColor) {
  // Only the used area of the back buffer is presented, into the given window rectangle; bandColor
  // is passed on to the backend unchanged.
  if (d.ready) RenderGL::Present(d.usedWidth, d.usedHeight, dstX, dstY, dstWidth, dstHeight, bandColor);
}

void Flush() {
  if (d.ready) RenderGL::Flush();
}

int64_t DrawCallCount() { return RenderGL::DrawCallCount(); }

}  // namespace Graphics
