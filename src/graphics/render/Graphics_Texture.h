// The texture table: every image the game draws is a texture here, named by
// its index. Textures are allocated at power-of-two sizes (the rule of the
// era's hardware, so uv ratios and `texture_get_width` match); the image
// keeps its own size and the texture's extra column and row repeat the
// image's last ones so that filtering at the edges samples no garbage.
// Also the five textured-quad operations all sprite, background, surface
// and font drawing ends in.
#pragma once

#include <cstdint>

class CImage;

struct RTexture {
  uint32_t texture = 0;         // renderer handle
  int width = 0, height = 0;    // the image put into it
  int textureWidth = 0, textureHeight = 0;  // the allocated size
  bool exists = false;
};

// Power-of-two sizes on (the default) or exact sizes.
extern bool g_texturePowerOfTwo;

// ---- table ---------------------------------------------------------------------------

// Id of a new texture (first free slot), or -1.
int TextureCreate(int width, int height, bool renderTarget);
// Puts image-sized pixels (0xAARRGGBB words, rows top first) into the texture.
bool TextureUpload(int id, const uint32_t* pixels);
int TextureCreateFromBitmap(const CImage& bitmap);
// From B, G, R, A bytes of a width × height picture, without a copy when the
// texture has the picture's size.
int TextureCreateFromPixels(int width, int height, const uint8_t* bgra);
// Whether the texture holds every pixel of its picture (one larger than the
// renderer's largest texture is cut).
bool TextureHoldsImage(int id);
// The picture's pixels back from the texture (width × height × 4 bytes as
// B, G, R, A); false for an invalid id or a cut picture.
bool TextureReadPixels(int id, uint8_t* bgra);
// Every pixel white with the given alpha (font glyph sheets).
int TextureCreateAlpha(int width, int height, const uint8_t* alpha);
void TextureFree(int id);
bool TextureExists(int id);
const RTexture* TextureGet(int id);  // null for an invalid id
// Image size / texture size; 1 for an invalid id.
double TextureWidthRatio(int id);
double TextureHeightRatio(int id);
// The driver manages residency itself: both accept any id and do nothing.
void TexturePreload(int id);
void TextureSetPriority(int id, int priority);
// Stage-0 texture: the id's, or none for an invalid id or -1.
void TextureSetCurrent(int id);
// Empties the table (device creation).
void TextureTableClear();
int TextureCount();

// ---- texturing states (cached, re-applied after a reset) -------------------------------

void TextureSetInterpolation(bool linear);
bool TextureInterpolation();
void TextureSetBlending(bool modulate);
bool TextureBlending();
void TextureSetRepeat(bool repeat);
bool TextureRepeat();
// Re-applies the three states to the renderer.
void TextureApplyStates();

// ---- textured quads (colours are game colours, alpha 0..1, angles in radians) -----------

void TextureDrawPlain(int id, double x, double y);
// Many copies of one texture, each placed, scaled, turned (radians) and
// tinted (0xAARRGGBB) as TextureDrawTransformed places one, in one batch.
struct RTextureCopy {
  double x, y, xScale, yScale, angle;
  uint32_t argb;
};
void TextureDrawCopies(int id, double xOrigin, double yOrigin, const RTextureCopy* copies, int count);
void TextureDrawTransformed(int id, int64_t color, double xOrigin, double yOrigin, double x,
                            double y, double xScale, double yScale, double angle, double alpha);
void TextureDrawPart(int id, int64_t color, double left, double top, double width, double height,
                     double x, double y, double xScale, double yScale, double angle, double alpha);
void TextureDrawGeneral(int id, int64_t color1, int64_t color2, double left, double top,
                        double width, double height, double x, double y, double xScale,
                        double yScale, double angle, int64_t color3, int64_t color4, double alpha);
void TextureDrawTiled(int id, bool tileHorizontal, bool tileVertical, double xOrigin,
                      double yOrigin, double x, double y, double xScale, double yScale,
                      double visibleLeft, double visibleTop, double visibleWidth,
                      double visibleHeight, int64_t color, double alpha);
