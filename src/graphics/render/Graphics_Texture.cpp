/*
 * Keeps the table of textures: each entry holds a backend handle, the picture's size and the
 * texture's size, which is padded up to a power of two when g_texturePowerOfTwo is set and capped
 * at the largest side either way. Pictures are uploaded into the top-left corner, and the
 * picture/texture ratios become the far texture coordinates, so draws show only the picture. The
 * filter, modulate and wrap states are mirrored here so TextureApplyStates can send them again.
 * Drawing builds quads whose corners are shifted half a pixel and turned about a point, then sends
 * them to the renderer as single fans or as one batch.
 */
#include "graphics/render/Graphics_Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "code/Code_Memory.h"
#include "code/Code_Value.h"
#include "image/Image_Bitmap.h"
#include "image/Image_Color.h"
#include "graphics/render/Graphics_Reach.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/sprite/Graphics_Tiling.h"
#include "platform/Platform.h"

// When true, texture sides are rounded up to powers of two; when false they equal the picture's
// side. Both are capped at MaxTextureSize.
bool g_texturePowerOfTwo = true;

namespace {

// Indexed by texture id; freed entries keep exists false and are reused by AddToTable.
std::vector<RTexture> g_table;
// The last filter, modulate and wrap choices, re-sent by TextureApplyStates.
bool g_interpolation = true;
bool g_blending = true;
bool g_repeat = false;

RTexture* Slot(int id) {
  if (id < 0 || id >= static_cast<int>(g_table.size()) || !g_table[id].exists) return nullptr;
  return &g_table[id];
}

// Example with a cap of 2048: size 300 gives 512 and size 3000 gives 2048, so a texture can be
// smaller than its picture.
int TextureSide(int size) {
  int cap = Graphics::MaxTextureSize();
  if (size >= cap) return cap;
  if (!g_texturePowerOfTwo) return size;
  int side = 1;
  while (side < size) side *= 2;
  return std::min(side, cap);
}

using Graphics::RVertex;

// Sends one quad: corners top-left, top-right, bottom-right, bottom-left.
void SendQuad(const RTexture& t, const double px[4], const double py[4], const uint32_t colors[4],
              double u0, double v0, double u1, double v1) {
  float z = Graphics::DrawDepth();
  const double us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  RVertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = {static_cast<float>(px[i]), static_cast<float>(py[i]), z, colors[i],
            static_cast<float>(us[i]), static_cast<float>(vs[i])};
  // Wrap is forced off for each quad so the padding beyond the picture is not repeated in;
  // g_repeat keeps the caller's choice for TextureApplyStates.
  Graphics::SetTextureWrap(false);
  Graphics::SetTexture(t.texture);
  // Two fan triangles over the corners in the order top-left, top-right, bottom-right,
  // bottom-left.
  Graphics::DrawPrimitive(Graphics::kTriangleFan, 2, v);
}

// Corner offsets (left, top)..(right, bottom) turned by `angle` about (x, y):
// a positive angle turns counter-clockwise on the screen.
void Corners(double x, double y, double left, double top, double right, double bottom,
             double angle, double px[4], double py[4]) {
  const double ox[4] = {left, right, right, left}, oy[4] = {top, top, bottom, bottom};
  // Angles under 0.001 are treated as zero so unturned quads keep exact coordinates; std::cos and
  // std::sin take the angle in radians.
  bool turn = std::fabs(angle) >= 0.001;
  double c = turn ? std::cos(angle) : 1, s = turn ? std::sin(angle) : 0;
  for (int i = 0; i < 4; ++i) {
    // With angle π/2 (c=0, s=1), the offset (1, 0) goes to (x, y-1), which is up on a screen whose
    // y grows downwards.
    px[i] = x + ox[i] * c + oy[i] * s;
    py[i] = y - ox[i] * s + oy[i] * c;
  }
}

}  // namespace

// ---- table ---------------------------------------------------------------------------

namespace {

// A table slot for a texture just made; -1 (the texture freed) without one.
int AddToTable(uint32_t handle, int width, int height, int tw, int th) {
  // A zero handle means the backend made no texture, and nothing is added to the table.
  if (!handle) return -1;
  int id = 0;
  while (id < static_cast<int>(g_table.size()) && g_table[id].exists) ++id;
  if (id == static_cast<int>(g_table.size())) g_table.emplace_back();
  g_table[id] = RTexture{handle, width, height, tw, th, true};
  return id;
}

// TextureUpload over bytes, which need not be aligned for 32-bit reads (a
// picture's pixels may lie anywhere in the block it was read from).
bool UploadBytes(int id, const uint8_t* bytes) {
  RTexture* t = Slot(id);
  if (!t || !bytes) return false;
  // The picture (cut to the texture) straight from the pixels given; then
  // the extra column and row, where the texture has room, repeat the last
  // ones, so that filtering at the edges samples no garbage.
  const int w = t->width, h = t->height;
  // Only the part of the picture that fits is sent; a capped texture drops the rest.
  const int cw = std::min(w, t->textureWidth), ch = std::min(h, t->textureHeight);
  if (!Graphics::UploadTextureRect(t->texture, 0, 0, cw, ch, bytes, w * 4)) return false;
  if (cw < t->textureWidth) {
    // One pixel longer than the picture where there is room, so that the corner pixel is filled as
    // well.
    std::vector<uint32_t> column(static_cast<size_t>(std::min(h + 1, t->textureHeight)));
    for (size_t y = 0; y < column.size(); ++y)
      std::memcpy(&column[y], bytes + (std::min<size_t>(y, size_t(h - 1)) * w + size_t(w - 1)) * 4, 4);
    if (!Graphics::UploadTextureRect(t->texture, cw, 0, 1, int(column.size()),
                                     reinterpret_cast<const uint8_t*>(column.data()), 4))
      return false;
  }
  if (ch < t->textureHeight)
    return Graphics::UploadTextureRect(t->texture, 0, ch, cw, 1, bytes + static_cast<size_t>(h - 1) * w * 4, w * 4);
  return true;
}

}  // namespace

int TextureCreate(int width, int height, bool renderTarget) {
  // Fails without a device or for an empty size; the table is left unchanged.
  if (width < 1 || height < 1 || !Graphics::DeviceReady()) return -1;
  int tw = TextureSide(width), th = TextureSide(height);
  // Reserved for the padded size, not the picture's size.
  MemoryReserve(int64_t(tw) * th * 4, "a texture");
  return AddToTable(Graphics::CreateTextureObject(tw, th, renderTarget), width, height, tw, th);
}

bool TextureUpload(int id, const uint32_t* pixels) {
  return UploadBytes(id, reinterpret_cast<const uint8_t*>(pixels));
}

int TextureCreateFromPixels(int width, int height, const uint8_t* bgra) {
  if (!bgra || width < 1 || height < 1) return -1;
  // A picture that fills its texture becomes one in a single copy.
  if (Graphics::DeviceReady() && TextureSide(width) == width && TextureSide(height) == height &&
      width <= Graphics::MaxTextureSize() && height <= Graphics::MaxTextureSize()) {
    MemoryReserve(int64_t(width) * height * 4, "a texture");
    return AddToTable(Graphics::CreateTextureObjectFrom(width, height, bgra), width, height, width, height);
  }
  int id = TextureCreate(width, height, false);
  if (id >= 0 && !UploadBytes(id, bgra)) {
    TextureFree(id);
    return -1;
  }
  return id;
}

bool TextureHoldsImage(int id) {
  const RTexture* t = Slot(id);
  // False when the cap made the texture smaller than the picture, so that reading the texture back
  // would cut the picture off.
  return t && t->width <= t->textureWidth && t->height <= t->textureHeight;
}

bool TextureReadPixels(int id, uint8_t* bgra) {
  const RTexture* t = Slot(id);
  // Reads only the picture's top-left width × height part of the texture.
  return t && bgra && TextureHoldsImage(id) &&
         Graphics::ReadTextureRect(t->texture, t->textureWidth, t->textureHeight, t->width, t->height, bgra);
}

int TextureCreateFromBitmap(const CImage& bitmap) {
  if (bitmap.Empty()) return -1;
  int id = TextureCreate(bitmap.Width(), bitmap.Height(), false);
  if (id >= 0 && !TextureUpload(id, bitmap.Pixels())) {
    TextureFree(id);
    return -1;
  }
  return id;
}

int TextureCreateAlpha(int width, int height, const uint8_t* alpha) {
  if (!alpha || !CImage::SizeAllowed(width, height)) return -1;
  CImage bmp;
  if (!bmp.Create(width, height) || bmp.Empty()) return -1;
  uint32_t* p = bmp.Pixels();
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
    p[i] = 0x00FFFFFFu | (static_cast<uint32_t>(alpha[i]) << 24);
  return TextureCreateFromBitmap(bmp);
}

void TextureFree(int id) {
  RTexture* t = Slot(id);
  if (!t) return;
  Graphics::FreeTextureObject(t->texture);
  *t = RTexture{};
}

bool TextureExists(int id) { return Slot(id) != nullptr; }
const RTexture* TextureGet(int id) { return Slot(id); }

double TextureWidthRatio(int id) {
  const RTexture* t = Slot(id);
  return t ? static_cast<double>(t->width) / t->textureWidth : 1.0;
}

double TextureHeightRatio(int id) {
  const RTexture* t = Slot(id);
  return t ? static_cast<double>(t->height) / t->textureHeight : 1.0;
}

void TexturePreload(int) {}
void TextureSetPriority(int, int) {}

void TextureSetCurrent(int id) {
  const RTexture* t = Slot(id);
  Graphics::SetTexture(t ? t->texture : 0);
}

// Frees every backend texture and empties the table, so new ids start again from 0.
void TextureTableClear() {
  for (RTexture& t : g_table)
    if (t.exists) Graphics::FreeTextureObject(t.texture);
  g_table.clear();
}

// Counts table entries, freed ones included.
int TextureCount() { return static_cast<int>(g_table.size()); }

// ---- texturing states ------------------------------------------------------------------

void TextureSetInterpolation(bool linear) {
  g_interpolation = linear;
  Graphics::SetTextureFilter(linear);
}
bool TextureInterpolation() { return g_interpolation; }

void TextureSetBlending(bool modulate) {
  g_blending = modulate;
  Graphics::SetTextureModulate(modulate);
}
bool TextureBlending() { return g_blending; }

void TextureSetRepeat(bool repeat) {
  g_repeat = repeat;
  Graphics::SetTextureWrap(repeat);
}
bool TextureRepeat() { return g_repeat; }

void TextureApplyStates() {
  Graphics::SetTextureFilter(g_interpolation);
  Graphics::SetTextureModulate(g_blending);
  Graphics::SetTextureWrap(g_repeat);
}

// ---- textured quads ------------------------------------------------------------------------

void TextureDrawPlain(int id, double x, double y) {
  const RTexture* t = Slot(id);
  if (!t) return;
  // Corners shifted by half a pixel put the texel edges on pixel edges, since pixel centres lie on
  // integer coordinates: at x=10, a 4-wide texture covers 9.5..13.5, which is pixels 10..13.
  const double px[4] = {x - 0.5, x + t->width - 0.5, x + t->width - 0.5, x - 0.5};
  const double py[4] = {y - 0.5, y - 0.5, y + t->height - 0.5, y + t->height - 0.5};
  const uint32_t c[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  SendQuad(*t, px, py, c, 0, 0, TextureWidthRatio(id), TextureHeightRatio(id));
}

void TextureDrawTransformed(int id, int64_t color, double xOrigin, double yOrigin, double x,
                            double y, double xScale, double yScale, double angle, double alpha) {
  const RTextureCopy copy{x, y, xScale, yScale, angle, ColorToARGB(color, alpha)};
  TextureDrawCopies(id, xOrigin, yOrigin, &copy, 1);
}

void TextureDrawCopies(int id, double xOrigin, double yOrigin, const RTextureCopy* copies, int count) {
  const RTexture* t = Slot(id);
  if (!t || count <= 0) return;
  // Kept between calls so its capacity is reused; all copies go out in one DrawQuads batch.
  static std::vector<RVertex> vertices;
  vertices.resize(size_t(count) * 4);
  const float z = Graphics::DrawDepth();
  const auto u1 = float(TextureWidthRatio(id)), v1 = float(TextureHeightRatio(id));
  const float us[4] = {0, u1, u1, 0}, vs[4] = {0, 0, v1, v1};
  for (int i = 0; i < count; ++i) {
    const RTextureCopy& c = copies[i];
    // Example: width 32, xOrigin 16, xScale 2 gives left=-32.5 and right=31.5, centred on c.x.
    const double left = -xOrigin * c.xScale - 0.5, right = left + t->width * c.xScale;
    const double top = -yOrigin * c.yScale - 0.5, bottom = top + t->height * c.yScale;
    double px[4], py[4];
    Corners(c.x, c.y, left, top, right, bottom, c.angle, px, py);
    RVertex* v = &vertices[size_t(i) * 4];
    for (int k = 0; k < 4; ++k) v[k] = {float(px[k]), float(py[k]), z, c.argb, us[k], vs[k]};
  }
  Graphics::SetTextureWrap(false);
  Graphics::SetTexture(t->texture);
  Graphics::DrawQuads(vertices.data(), count);
}

void TextureDrawGeneral(int id, int64_t color1, int64_t color2, double left, double top,
                        double width, double height, double x, double y, double xScale,
                        double yScale, double angle, int64_t color3, int64_t color4, double alpha) {
  const RTexture* t = Slot(id);
  if (!t) return;
  double px[4], py[4];
  // The drawn size is the part's size times the scale; the texture coordinates divide picture
  // pixels by the texture's size, which works because the picture sits at the texture's top-left
  // corner.
  Corners(x, y, -0.5, -0.5, width * xScale - 0.5, height * yScale - 0.5, angle, px, py);
  const uint32_t c[4] = {ColorToARGB(color1, alpha), ColorToARGB(color2, alpha),
                         ColorToARGB(color3, alpha), ColorToARGB(color4, alpha)};
  SendQuad(*t, px, py, c, left / t->textureWidth, top / t->textureHeight,
           (left + width) / t->textureWidth, (top + height) / t->textureHeight);
}

void TextureDrawPart(int id, int64_t color, double left, double top, double width, double height,
                     double x, double y, double xScale, double yScale, double angle, double alpha) {
  TextureDrawGeneral(id, color, color, left, top, width, height, x, y, xScale, yScale, angle, color,
                     color, alpha);
}

void TextureDrawTiled(int id, bool tileHorizontal, bool tileVertical, double xOrigin,
                      double yOrigin, double x, double y, double xScale, double yScale,
                      double visibleLeft, double visibleTop, double visibleWidth,
                      double visibleHeight, int64_t color, double alpha) {
  const RTexture* t = Slot(id);
  if (!t) return;
  // When a scaled tile rounds to under one pixel, nothing is drawn.
  int64_t tileW = RoundToInt64(t->width * xScale), tileH = RoundToInt64(t->height * yScale);
  if (tileW < 1 || tileH < 1) return;
  double left = -xScale * xOrigin - 0.5, right = t->width * xScale + left;
  double top = -yScale * yOrigin - 0.5, bottom = t->height * yScale + top;
  // Only copies that can reach the target are sent: a room of any size
  // costs what the screen shows.
  Graphics::RPlaneArea reach{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
  // When ReachableArea returns false, reach stays infinite and so sets no limit; an empty reach
  // means no copy could show.
  if (Graphics::ReachableArea(reach) && reach.Empty()) return;
  // Without tiling in a direction there is exactly one column (or row).
  const RTileRun columns = TileRun(tileHorizontal, RoundToInt64(x), tileW, visibleLeft, visibleLeft + visibleWidth,
                                   left, right, reach.left, reach.right);
  const RTileRun rows = TileRun(tileVertical, RoundToInt64(y), tileH, visibleTop, visibleTop + visibleHeight, top,
                                bottom, reach.top, reach.bottom);
  uint32_t d3d = ColorToARGB(color, alpha);
  const uint32_t c[4] = {d3d, d3d, d3d, d3d};
  double u1 = TextureWidthRatio(id), v1 = TextureHeightRatio(id);
  int64_t sent = 0;
  // first and last are inclusive.
  for (int64_t i = columns.first; i <= columns.last; ++i) {
    for (int64_t j = rows.first; j <= rows.last; ++j) {
      // Nothing is left to clip under a camera that sees the horizon: a
      // termination signal must not wait for hours of copies.
      if (sent++ % 4096 == 0 && Platform::StopSignalled()) return;
      double px[4], py[4];
      Corners(static_cast<double>(columns.At(i)), static_cast<double>(rows.At(j)), left, top, right, bottom, 0,
              px, py);
      SendQuad(*t, px, py, c, 0, 0, u1, v1);
    }
  }
}
