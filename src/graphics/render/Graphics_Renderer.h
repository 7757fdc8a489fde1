// The renderer the graphics code draws with. It keeps the semantics of the
// original device: render targets (the back buffer or render-target
// textures), a viewport, world/view/projection transforms in the row-vector
// convention, cached render states that survive a device reset, primitives
// of vertices with colour 0xAARRGGBB whose pixel centres lie on integer
// coordinates, clearing, reading pixels back and presenting. Consecutive
// primitives with the same texture and state are sent in one draw call.
#pragma once

#include <cstdint>

#include "graphics/render/Graphics_Matrix.h"
#include "platform/Platform_GL.h"

class CImage;

namespace Graphics {

enum PrimitiveKind {
  kPointList = 1,
  kLineList = 2,
  kLineStrip = 3,
  kTriangleList = 4,
  kTriangleStrip = 5,
  kTriangleFan = 6,
};

// Blend factors (the device's numbering).
enum BlendFactor {
  kBlendZero = 1,
  kBlendOne,
  kBlendSrcColor,
  kBlendInvSrcColor,
  kBlendSrcAlpha,
  kBlendInvSrcAlpha,
  kBlendDestAlpha,
  kBlendInvDestAlpha,
  kBlendDestColor,
  kBlendInvDestColor,
  kBlendSrcAlphaSat,
  kBlendBothSrcAlpha,
  kBlendBothInvSrcAlpha,
};

enum CullMode { kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3 };

enum CompareFunc {
  kCmpNever = 1,
  kCmpLess,
  kCmpEqual,
  kCmpLessEqual,
  kCmpGreater,
  kCmpNotEqual,
  kCmpGreaterEqual,
  kCmpAlways,
};

enum TransformKind { kWorld = 0, kView = 1, kProjection = 2 };

// Position, colour 0xAARRGGBB, texture coordinates (untextured draws
// ignore u, v): the renderer's own vertex, passed on without conversion.
using RVertex = RenderGL::Vertex;

// ---- device ---------------------------------------------------------------------------

// Creates the device on the game window: a back buffer of the given size
// (without alpha; with a depth buffer when `depth`), cleared to black, the
// viewport and 2D projection over the used size, all cached states applied,
// the texture table emptied.
bool CreateDevice(int backWidth, int backHeight, bool depth);
// Call while the game window (and its GL context) still exists.
void ReleaseDevice();
bool DeviceReady();
// Frees every surface, re-creates the back buffer (contents lost) with or
// without a depth buffer, clears it and re-applies the cached states.
// Textures survive.
bool ResetDevice(bool depth);
bool HasDepthBuffer();
int BackBufferWidth();
int BackBufferHeight();
// The largest texture side the renderer allows.
int MaxTextureSize();

// The part of the back buffer that holds the picture. Changing it sets the
// viewport and the 2D projection to the new size.
void SetUsedSize(int width, int height);
int UsedWidth();
int UsedHeight();

// ---- render states (cached; re-applied after a reset) ------------------------------------

// False, and nothing changes, for a factor outside 1..13.
bool SetBlendFactors(int source, int destination);
int SourceBlend();
int DestinationBlend();
void SetAlphaBlendEnable(bool enable);
void SetAlphaTest(bool enable, int func, int reference);
void SetCullMode(int mode);
void SetDepthTest(bool enable, bool write);
void SetFog(bool enable, uint32_t color, float start, float end);
// Bits 0..3: red, green, blue, alpha.
void SetColorWriteMask(uint32_t mask);
// Flat: each triangle in the colour of its first vertex (strip triangle i:
// vertex i; fan triangle i: vertex i + 1); otherwise colours are interpolated.
void SetFlatShading(bool flat);
// Stage-0 texture states.
void SetTextureFilter(bool linear);
void SetTextureModulate(bool modulate);
void SetTextureWrap(bool wrap);
bool TextureFilter();
bool TextureModulate();
bool TextureWrap();

// ---- lighting -------------------------------------------------------------------------

// A light in world space, keyed by any integer index.
struct RLight {
  enum Type { kPoint = 1, kDirectional = 3 };
  int type = kDirectional;
  float r = 1, g = 1, b = 1;  // diffuse 0..1
  RVector3 position = {0, 0, 0};
  RVector3 direction = {0, 0, 1};
  float range = 0;
  float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
};

void SetLighting(bool enable);
bool Lighting();
void SetLight(int64_t index, const RLight& light);
// Enabling an index never set gives a white light shining along +z, as the
// original device did. At most eight enabled lights take part, the lowest
// indices first.
void EnableLight(int64_t index, bool enable);

// ---- transforms and viewport ---------------------------------------------------------------

void SetTransform(TransformKind kind, const RMatrix& m);
const RMatrix& GetTransform(TransformKind kind);
void SetViewport(int x, int y, int width, int height);
void GetViewport(int& x, int& y, int& width, int& height);
// The largest viewport the device takes: a larger one is cut down to it.
void MaxViewportSize(int& width, int& height);
// View and projection for the room rectangle (x, y, w, h) turned by `angle`
// degrees: orthographic, room y growing downwards; perspective when asked.
void SetProjection2D(double x, double y, double w, double h, double angle, bool perspective);
// z of 2D vertices (the instance depth in 3D mode, 0 otherwise).
void SetDrawDepth(float z);
float DrawDepth();

// ---- textures and targets (backend handles; 0 is none) --------------------------------------

uint32_t CreateTextureObject(int width, int height, bool renderTarget);
// A texture of exactly width × height holding the given B, G, R, A bytes.
uint32_t CreateTextureObjectFrom(int width, int height, const uint8_t* bgra);
void FreeTextureObject(uint32_t handle);
// The top-left width × height pixels of a texture of the given size, back
// as B, G, R, A bytes.
bool ReadTextureRect(uint32_t handle, int textureWidth, int textureHeight, int width, int height,
                     uint8_t* bgra);
bool UploadTextureRect(uint32_t handle, int x, int y, int width, int height, const uint8_t* bgra,
                       int pitch);
void SetTexture(uint32_t handle);
// 0 selects the back buffer. The viewport and projection are the caller's.
bool SetRenderTarget(uint32_t handle);
uint32_t RenderTarget();
// The size of the current target (the back buffer or a surface's texture).
void TargetSize(int& width, int& height);
bool CopyRect(uint32_t source, int sx, int sy, int width, int height, uint32_t destination, int dx,
              int dy);
// The rectangle of the back buffer's used area (clipped to it) as a bitmap,
// whatever the current target; false when nothing is left after clipping.
bool GrabBackBuffer(int64_t x, int64_t y, int64_t width, int64_t height, CImage& out);

// ---- drawing ---------------------------------------------------------------------------

// Draws `primitiveCount` primitives of `kind` from `vertices` with the
// current texture and states. Kinds outside 1..6 draw nothing.
void DrawPrimitive(int kind, int primitiveCount, const RVertex* vertices);
// Vertices a primitive count needs (0 for an unknown kind).
int VertexCount(int kind, int primitiveCount);
// Quads of four vertices each, each drawn as the fan of two triangles
// DrawPrimitive makes of them; one batch for many quads.
void DrawQuads(const RVertex* vertices, int quads);
// Clears the current viewport of the current target.
void Clear(bool color, bool depth, uint32_t argb, float z = 1.0f);
// Reads a rectangle of the current target as B, G, R, A bytes, rows top
// first; false when it is not inside the target.
bool ReadPixels(int x, int y, int width, int height, uint8_t* out);
// Presents the used rectangle scaled into the window's destination rectangle,
// the rest of the window in `bandColor` (0x00RRGGBB).
void Present(int dstX, int dstY, int dstWidth, int dstHeight, uint32_t bandColor);
// A pixel of the window as last presented (tests and diagnostics).
bool ReadWindowPixel(int x, int y, uint32_t& argb);
// Sends pending primitives.
void Flush();
// Draw calls sent so far.
int64_t DrawCallCount();

}  // namespace Graphics
