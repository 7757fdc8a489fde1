/*
 * Keeps a table of surfaces, each a render-target texture from the texture table, and routes
 * targeting, reading and copying through the renderer. g_target records which surface is the
 * render target, so that freeing it or switching to another first puts the back buffer back with
 * the used size's viewport and projection. Grabs switch the renderer's target only for the read
 * and restore the previous one, leaving g_target as it was. Caller coordinates arrive as int64 and
 * are clipped before they are narrowed to int.
 */
#include "graphics/render/Graphics_Surface.h"

#include <algorithm>
#include <vector>

#include "code/Code_Memory.h"

#include "image/Image_Bitmap.h"
#include "image/Image_Png.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/render/Graphics_Texture.h"

namespace {

// Indexed by surface id; a freed entry has exists false and is reused by the next SurfaceCreate,
// since the vector never shrinks.
std::vector<RSurface> g_surfaces;
// Id of the surface that is the render target; -1 means the back buffer.
int g_target = -1;
int64_t g_freeAllCount = 0;

// Null for ids outside the table and for freed entries, so every public call ignores invalid ids.
RSurface* Slot(int id) {
  if (id < 0 || id >= static_cast<int>(g_surfaces.size()) || !g_surfaces[id].exists) return nullptr;
  return &g_surfaces[id];
}

// The backend handle of the surface's texture, or 0 when its texture id names no texture.
uint32_t Handle(const RSurface& s) {
  const RTexture* t = TextureGet(s.texture);
  return t ? t->texture : 0;
}

// Clips the rectangle (x, y, w, h) to 0..maxW × 0..maxH.
bool Clip(int64_t& x, int64_t& y, int64_t& w, int64_t& h, int64_t maxW, int64_t maxH) {
  // The right and bottom edges are taken before x and y are raised, so a negative start shortens
  // the rectangle: x=-3, w=10, maxW=5 gives x2=5, x=0, w=5.
  int64_t x2 = std::min(x + w, maxW), y2 = std::min(y + h, maxH);
  x = std::max<int64_t>(x, 0);
  y = std::max<int64_t>(y, 0);
  w = x2 - x;
  h = y2 - y;
  return w > 0 && h > 0;
}

}  // namespace

int SurfaceCreate(int64_t width, int64_t height) {
  if (width < 1 || height < 1 || width > Graphics::MaxTextureSize() ||
      height > Graphics::MaxTextureSize())
    return -1;
  // The sizes were checked against MaxTextureSize just above, so width*height*4 cannot overflow
  // int64.
  MemoryReserve(width * height * 4, "a surface");
  int texture = TextureCreate(static_cast<int>(width), static_cast<int>(height), true);
  if (texture < 0) return -1;
  // First free entry, or a new one appended at the end.
  int id = 0;
  while (id < static_cast<int>(g_surfaces.size()) && g_surfaces[id].exists) ++id;
  if (id == static_cast<int>(g_surfaces.size())) g_surfaces.emplace_back();
  g_surfaces[id] = RSurface{texture, static_cast<int>(width), static_cast<int>(height), true};
  return id;
}

void SurfaceFree(int id) {
  RSurface* s = Slot(id);
  if (!s) return;
  // The back buffer is restored before the texture is freed, so the renderer never keeps a freed
  // texture as its target.
  if (g_target == id) SurfaceResetTarget();
  TextureFree(s->texture);
  *s = RSurface{};
}

bool SurfaceExists(int id) { return Slot(id) != nullptr; }
const RSurface* SurfaceGet(int id) { return Slot(id); }

void SurfaceFreeAll() {
  // Entries are freed but stay in the table, so ids are handed out again from 0 afterwards.
  ++g_freeAllCount;
  for (int id = 0; id < static_cast<int>(g_surfaces.size()); ++id) SurfaceFree(id);
}

int64_t SurfaceFreeAllCount() { return g_freeAllCount; }

bool SurfaceSetTarget(int id) {
  RSurface* s = Slot(id);
  if (!s || !Graphics::DeviceReady()) return false;
  // Already the target: the viewport and projection are not set again.
  if (g_target == id) return true;
  // If SetRenderTarget then fails, the back buffer stays the target and g_target stays -1.
  if (g_target >= 0) SurfaceResetTarget();
  if (!Graphics::SetRenderTarget(Handle(*s))) return false;
  Graphics::SetViewport(0, 0, s->width, s->height);
  Graphics::SetProjection2D(0, 0, s->width, s->height, 0, false);
  g_target = id;
  return true;
}

bool SurfaceResetTarget() {
  if (g_target < 0 || !Graphics::DeviceReady()) return false;
  Graphics::SetRenderTarget(0);
  Graphics::SetViewport(0, 0, Graphics::UsedWidth(), Graphics::UsedHeight());
  Graphics::SetProjection2D(0, 0, Graphics::UsedWidth(), Graphics::UsedHeight(), 0, false);
  g_target = -1;
  return true;
}

int SurfaceTarget() { return g_target; }

bool SurfaceGrab(int id, int64_t x, int64_t y, int64_t width, int64_t height, CImage& out) {
  // Emptied first, so every false return leaves out empty.
  out.Free();
  RSurface* s = Slot(id);
  if (!s || !Clip(x, y, width, height, s->width, s->height)) return false;
  if (!out.Create(static_cast<int>(width), static_cast<int>(height))) return false;
  uint32_t previous = Graphics::RenderTarget();
  // Only the target changes for the read; viewport and projection are left alone, and g_target is
  // not touched.
  Graphics::SetRenderTarget(Handle(*s));
  bool ok = Graphics::ReadPixels(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                                 static_cast<int>(height), out.Bytes());
  Graphics::SetRenderTarget(previous);
  if (!ok) out.Free();
  return ok;
}

int32_t SurfaceGetPixel(int id, int64_t x, int64_t y) {
  RSurface* s = Slot(id);
  if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return 0;
  CImage one;
  if (!SurfaceGrab(id, x, y, 1, 1, one)) return 0;
  uint32_t p = one.Pixel(0, 0);
  // Swaps bits 0..7 with bits 16..23 and drops bits 24..31: 0xFF112233 becomes 0x00332211.
  return static_cast<int32_t>(((p >> 16) & 255) | (p & 0xFF00) | ((p & 255) << 16));
}

void SurfaceCopyPart(int destination, int64_t x, int64_t y, int source, int64_t left, int64_t top,
                     int64_t width, int64_t height) {
  RSurface* dst = Slot(destination);
  RSurface* src = Slot(source);
  if (!dst || !src) return;
  // Clip to the source, then move the destination along with the start.
  int64_t sx = left, sy = top;
  if (!Clip(sx, sy, width, height, src->width, src->height)) return;
  // The destination moves by as much as clipping moved the source start: left=-4, x=10 gives sx=0
  // and x=14.
  x += sx - left;
  y += sy - top;
  // A negative destination position moves the source start the other way and shortens the copy:
  // x=-3 gives sx+=3, width-=3, x=0.
  if (x < 0) sx -= x, width += x, x = 0;
  if (y < 0) sy -= y, height += y, y = 0;
  // The right and bottom edges are then cut to the destination.
  width = std::min(width, dst->width - x);
  height = std::min(height, dst->height - y);
  if (width <= 0 || height <= 0) return;
  Graphics::CopyRect(Handle(*src), static_cast<int>(sx), static_cast<int>(sy),
                     static_cast<int>(width), static_cast<int>(height), Handle(*dst),
                     static_cast<int>(x), static_cast<int>(y));
}

void SurfaceCopy(int destination, int64_t x, int64_t y, int source) {
  RSurface* src = Slot(source);
  // The whole source, with clipping left to SurfaceCopyPart.
  if (src) SurfaceCopyPart(destination, x, y, source, 0, 0, src->width, src->height);
}

bool SurfaceSave(int id, const std::string& path, int64_t x, int64_t y, int64_t width,
                 int64_t height, bool* writeFailed) {
  // Reset first, so a false return from the grab reads as nothing to save rather than a failed
  // write.
  if (writeFailed) *writeFailed = false;
  CImage image;
  if (!SurfaceGrab(id, x, y, width, height, image)) return false;
  // A PNG keeps the surface's alpha unless all of it is zero.
  image.MakeOpaqueIfNoAlpha();
  const bool written = WritePictureFile(image, path);
  if (writeFailed) *writeFailed = !written;
  return written;
}
