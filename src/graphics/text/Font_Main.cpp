/*
 * Owns the default font and the calls that create, replace and delete entries of the Fonts table,
 * either from a face through FontRasterize or from a sprite's frames through BuildSpriteFont. Face
 * fonts keep an alpha sheet in memory and upload it as a texture when FontTexture is first asked
 * for it. Sprite fonts have no sheet and draw from the sprite itself. Replacements are built into
 * a temporary first, so a failed build leaves the old font as it was.
 */
#include "graphics/text/Font_Main.h"

#include <algorithm>
#include <memory>

#include "graphics/text/Font_Class.h"
#include "graphics/text/Font_Raster.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/render/Graphics_Texture.h"
#include "graphics/sprite/Sprite_Class.h"
#include "graphics/sprite/Sprite_Main.h"


namespace {

// Created by DefaultFont on its first call and kept for the rest of the run.
std::unique_ptr<CFont> g_default;

// -1 marks a font without a texture; resetting the id keeps a later FreeTexture or FontTexture
// from using a freed one.
void FreeTexture(CFont& font) {
  if (font.textureId >= 0) TextureFree(font.textureId);
  font.textureId = -1;
}

bool BuildFaceFont(CFont& font, const std::string& name, int32_t size, bool bold, bool italic,
                   int32_t first, int32_t last) {
  // Starts from a default CFont, so no glyphs, sheet, sprite or texture id of an earlier use
  // survive.
  font = {};
  font.fontName = name;
  font.size = size;
  font.bold = bold;
  font.italic = italic;
  font.first = first;
  font.last = last;
  return FontRasterize(font) == FontRender::Done;
}

// Columns left..right (inclusive) holding any pixel with alpha above 0;
// an empty frame gives width - 1 .. 0.
void InkColumns(const RBitmapRecord& frame, int& left, int& right) {
  left = frame.width - 1;
  right = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (frame.pixels[(static_cast<size_t>(y) * frame.width + x) * 4 + 3] > 0) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
}

}  // namespace

CFont& DefaultFont() {
  if (!g_default) {
    g_default = std::make_unique<CFont>();
    // Without any face the default font stays empty: it measures 1 x 1
    // and draws nothing.
    BuildFaceFont(*g_default, "Arial", 12, false, false, 32, 127);
  }
  return *g_default;
}

CFont& FontOrDefault(int index) {
  CFont* font = Fonts.Get(index);
  return font ? *font : DefaultFont();
}

int FontTexture(CFont& font) {
  // Sprite fonts draw from their sprite's frame textures, never from a sheet.
  if (font.sprite >= 0) return -1;
  // An id is reused only while the texture table still holds it; otherwise a new texture is made.
  if (font.textureId >= 0 && TextureExists(font.textureId)) return font.textureId;
  font.textureId = -1;
  if (font.textureWidth <= 0 || font.textureHeight <= 0 || !Graphics::DeviceReady()) return -1;
  // A sheet whose byte count is not width times height (one alpha byte per pixel) is not uploaded.
  if (font.texture.size() != static_cast<size_t>(font.textureWidth) * font.textureHeight) return -1;
  font.textureId = TextureCreateAlpha(font.textureWidth, font.textureHeight, font.texture.data());
  return font.textureId;
}

void PrepareFontTextures() {
  // The texture table was emptied with the device: old ids are forgotten,
  // not freed.
  auto prepare = [](CFont& font) {
    font.textureId = -1;
    FontTexture(font);
  };
  for (int i = 0; i < Fonts.Count(); ++i)
    if (CFont* font = Fonts.Get(i)) prepare(*font);
  if (g_default) prepare(*g_default);
}

int FontAdd(const std::string& name, int32_t size, bool bold, bool italic, int32_t first,
            int32_t last) {
  auto font = std::make_unique<CFont>();
  // When rasterizing fails, nothing is added to the table.
  if (!BuildFaceFont(*font, name, size, bold, italic, first, last)) return -1;
  FontTexture(*font);
  return Fonts.AddNew(std::move(font));
}

bool FontReplace(int index, const std::string& name, int32_t size, bool bold, bool italic,
                 int32_t first, int32_t last) {
  CFont* old = Fonts.Get(index);
  if (!old) return false;
  CFont font;
  // On failure old is left as it was, texture included.
  if (!BuildFaceFont(font, name, size, bold, italic, first, last)) return false;
  FreeTexture(*old);
  *old = std::move(font);
  FontTexture(*old);
  return true;
}

bool BuildSpriteFont(CFont& font, int sprite, int32_t first, bool proportional,
                     int32_t separation) {
  const CSprite* s = Sprites.Get(sprite);
  if (!s) return false;
  font = {};
  font.fontName.clear();
  font.sprite = sprite;
  // Example: first 250 with 10 frames gives last = min(259, 255) = 255, so the frames past 255 go
  // unused; a sprite with no frames gives last = first - 1 and no glyphs.
  font.first = std::clamp(first, 0, 255);
  int64_t frames = static_cast<int64_t>(s->frames.size());
  font.last = static_cast<int32_t>(std::min<int64_t>(font.first + frames - 1, 255));
  // Every glyph takes the first frame's height as its line height.
  int height = frames > 0 ? s->frames[0].height : 0;
  for (int c = font.first; c <= font.last; ++c) {
    // Read back from the frame's texture when the texture holds its pixels.
    const RBitmapRecord frame = SpriteFrameImage(*s, static_cast<size_t>(c - font.first));
    // A frame whose pixels could not be read stays a zero glyph, so it advances by 0.
    if (frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height * 4) continue;
    int left = 0, right = frame.width;
    if (proportional) InkColumns(frame, left, right);
    // Example: a 10-wide frame with ink in columns 2..7 and separation 1 gives advance 7 + 1 - 2 =
    // 6 and offset -2 when proportional, and advance 10 + 1 = 11 with offset 0 otherwise.
    font.glyphs[c] = {0, 0, frame.width, height, right + separation - left, -left};
  }
  return true;
}

int FontAddSprite(int sprite, int32_t first, bool proportional, int32_t separation) {
  auto font = std::make_unique<CFont>();
  if (!BuildSpriteFont(*font, sprite, first, proportional, separation)) return -1;
  return Fonts.AddNew(std::move(font));
}

bool FontReplaceSprite(int index, int sprite, int32_t first, bool proportional,
                       int32_t separation) {
  CFont* old = Fonts.Get(index);
  if (!old) return false;
  CFont font;
  if (!BuildSpriteFont(font, sprite, first, proportional, separation)) return false;
  // A sprite font needs no new texture, so the old one is only freed.
  FreeTexture(*old);
  *old = std::move(font);
  return true;
}

void FontDelete(int index) {
  // The texture is freed before the entry is deleted, while the font can still be reached.
  if (CFont* font = Fonts.Get(index)) FreeTexture(*font);
  Fonts.Delete(index);
}
