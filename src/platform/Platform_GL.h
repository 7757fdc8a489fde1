// The OpenGL 3.3 backend of the renderer. It speaks in the terms of the
// renderer façade (the game's render states, vertices, render targets) and is the one
// place that converts those conventions to GL: pixel centres on integer
// coordinates (+0.5 pixel shift), row 0 at the top of every target (a y flip
// in clip space), clip z in 0..1 (remapped to -1..1), depth test LEQUAL,
// cull winding, and a back buffer without alpha that is presented scaled
// into the window. No GL types appear here.
#pragma once

#include <cstdint>

namespace RenderGL {

// One vertex as the renderer stores it: position, colour 0xAARRGGBB, uv,
// normal (zero for 2D drawing, which therefore comes out black under
// lighting, as on the original device).
struct Vertex {
  float x, y, z;
  uint32_t color;
  float u, v;
  float nx = 0, ny = 0, nz = 0;
};

// A light as the lighting stage uses it, already in view space. Lighting is
// per vertex: vertex colour × light colour × max(0, N·L) × attenuation, no
// ambient, no specular; alpha is the vertex's.
struct Light {
  bool directional = true;
  float r = 0, g = 0, b = 0;     // diffuse colour 0..1
  float x = 0, y = 0, z = 0;     // point: position
  float dx = 0, dy = 0, dz = 1;  // directional: direction the light travels
  float range = 0;               // point: lights nothing beyond
  float att0 = 1, att1 = 0, att2 = 0;  // point: 1 / (att0 + att1·d + att2·d²)
  bool operator==(const Light&) const = default;
};
constexpr int kMaxLights = 8;

// What a batch draws; strips and fans are expanded into lists so that
// consecutive primitives with equal state share one draw call.
enum class Topology { Points, Lines, Triangles };

// Everything the pipeline state consists of. Two draws with equal State and
// texture go out in one draw call.
struct State {
  int srcBlend = 5;            // the game's blend factor codes 1..13
  int dstBlend = 6;
  bool blendEnable = true;
  bool alphaTest = false;      // pass when alpha `alphaFunc` alphaRef
  int alphaFunc = 5;           // the game's compare codes 1..8 (5 = greater)
  int alphaRef = 0;            // 0..255
  int cullMode = 1;            // 1 none, 2 clockwise, 3 counter-clockwise
  bool zEnable = false;
  bool zWrite = true;
  bool fogEnable = false;
  uint32_t fogColor = 0;       // 0x00RRGGBB
  float fogStart = 0, fogEnd = 1;
  uint32_t colorWriteMask = 15;  // bit 0 red, 1 green, 2 blue, 3 alpha
  bool linearFilter = true;
  bool wrap = false;           // texture addressing: wrap or clamp
  bool modulate = true;        // texture times vertex colour, or texture alone
  bool flatShading = false;    // each triangle in the colour of its first vertex
  bool lighting = false;

  bool operator==(const State&) const = default;
};

// ---- device -----------------------------------------------------------------------

// Needs the game window's GL context current. Creates the back buffer
// (width × height, RGB without alpha, with a depth buffer when asked).
bool Init(int backWidth, int backHeight, bool depth);
void Shutdown();
bool IsReady();
// Re-creates the back buffer (contents lost), e.g. when 3D mode switches.
bool ResizeBackBuffer(int width, int height, bool depth);
int BackBufferWidth();
int BackBufferHeight();
// GL_MAX_TEXTURE_SIZE.
int MaxTextureSize();
// GL_MAX_VIEWPORT_DIMS: a larger viewport is cut down to them.
void MaxViewportSize(int& width, int& height);

// ---- textures and render targets (handles are never 0) ----------------------------

uint32_t CreateTexture(int width, int height, bool renderTarget);
// A texture of exactly width × height made from B, G, R, A bytes (rows top
// first, no padding); not a render target.
uint32_t CreateTextureFrom(int width, int height, const uint8_t* bgra);
void FreeTexture(uint32_t handle);
// Copies B, G, R, A bytes (rows top first, `pitch` bytes per row) into the
// rectangle of the texture.
bool UploadTexture(uint32_t handle, int x, int y, int width, int height, const uint8_t* bgra,
                   int pitch);
// 0 selects the back buffer. Fails for a texture that is not a render target.
bool SetRenderTarget(uint32_t handle);
uint32_t RenderTarget();
// The size of the current target: the back buffer or the texture drawn to.
void TargetSize(int& width, int& height);
// Raw copy of a rectangle between targets (0 = back buffer), no blending.
bool CopyRect(uint32_t src, int sx, int sy, int width, int height, uint32_t dst, int dx, int dy);

// The GL name of a texture, for the runner's own windows (0 when unknown).
uint32_t NativeTexture(uint32_t handle);
// The top-left width × height pixels of a texture of the given size, as
// B, G, R, A bytes, rows top first (Platform_TextureRead.cpp).
bool ReadTexture(uint32_t handle, int textureWidth, int textureHeight, int width, int height, uint8_t* out);

// ---- state and drawing --------------------------------------------------------------

void SetViewport(int x, int y, int width, int height);
// Row-major matrices in the row-vector convention of the game's transforms (v' = v × M).
void SetMatrices(const float worldView[16], const float projection[16]);
// At most kMaxLights lights; more are ignored.
void SetLights(const Light* lights, int count);
void SetState(const State& s);
const State& GetState();
void SetTexture(uint32_t handle);  // 0 for none

// Adds `count` vertices forming a list of the given topology to the batch.
void Draw(Topology topology, const Vertex* vertices, int count);
// Adds `count` vertices (at most 65536) and the triangles `indices` make of
// them (three per triangle, counted from the first of these vertices).
void DrawIndexed(const Vertex* vertices, int count, const uint16_t* indices, int indexCount);
// Sends the pending batch (called before anything that reads or changes the target).
void Flush();

// Clears the current viewport; colour 0xAARRGGBB, depth 0..1.
void Clear(bool color, bool depth, uint32_t argb, float z);
// Reads a rectangle of the current target as B, G, R, A bytes, rows top
// first. The back buffer reads alpha 255.
bool ReadPixels(int x, int y, int width, int height, uint8_t* out);

// Fills the window with `bandColor` (0x00RRGGBB), copies the back buffer's
// rectangle (0, 0, srcWidth, srcHeight) scaled into the destination
// rectangle of the window (top-left origin) and swaps.
void Present(int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight,
             uint32_t bandColor);

// A pixel of the window as last presented (top-left origin), 0xAARRGGBB;
// meaningful with the offscreen (headless) surface only.
bool ReadWindowPixel(int x, int y, uint32_t& argb);

// Draw calls issued since start (for tests and measurements).
int64_t DrawCallCount();

// Draws the last presented frame into the window again (no swap), for the
// runner's own windows drawn over the game; false before any frame.
bool RepaintLastFrame();
// Makes the window's own framebuffer the drawing target (for drawing over it).
void BindWindowFramebuffer();
// Binds the current render target again after other drawing in the window.
void RestoreTarget();

}  // namespace RenderGL
