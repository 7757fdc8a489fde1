// Sprites and backgrounds in memory: frames as bitmaps with their textures,
// origin, bounding box and masks; loading from pictures and from the
// product's own sprite and background files; grabbing, merging, copying,
// saving and generated backgrounds. Bad files fail; they never crash.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/sprite/Background_Class.h"
#include "graphics/sprite/Sprite_Class.h"
#include "graphics/sprite/Sprite_Mask.h"  // RBox

class CImage;

CImage RecordToBitmap(const RBitmapRecord& record);
RBitmapRecord BitmapToRecord(const CImage& bitmap);

// ---- pictures held by their textures --------------------------------------------------
//
// Once a frame's (or background's) texture holds its whole picture, the
// record gives its pixels up: the texture is the only copy. The functions
// that read pixels get a copy back from the texture for as long as they
// need it.

// Whether the record's pixels live only in its texture.
bool HeldByTexture(const RBitmapRecord& r);
// The frame with its pixels (from the texture when held there; none when
// the texture is gone).
RBitmapRecord SpriteFrameImage(const CSprite& s, size_t frame);
std::vector<RBitmapRecord> SpriteFrameImages(const CSprite& s);
RBitmapRecord BackgroundImage(const CBackground& b);
// Bytes a copy of the pictures would take.
int64_t SpritePixelBytes(const CSprite& s);

// ---- sprites -----------------------------------------------------------------------------

// Size of the first frame, 1 × 1 without frames.
int SpriteWidth(const CSprite& s);
int SpriteHeight(const CSprite& s);
// From the masks (the union of separate ones, starting at (w-1, h-1, 0, 0));
// the whole frame when no masks were built; zeros without frames.
RBox SpriteBBox(const CSprite& s);
// The frame index wrapped into the frames (-1 when there are none).
int SpriteWrapFrame(const CSprite& s, int64_t frame);
// Texture of a frame (wrapped), -1 when none.
int SpriteFrameTexture(const CSprite& s, int64_t frame);

void SpriteFreeTextures(CSprite& s);
void SpriteCreateTextures(CSprite& s);
// Textures for every sprite that has none of this device's yet.
void CreateAllSpriteTextures();
void SpriteClear(CSprite& s);

// How the masks of a sprite are built (the mask module does the work).
struct RMaskParams {
  bool separate = false;
  int boxKind = 0;  // 0 automatic, 1 full image, 2 manual
  int left = 0, top = 0, right = 0, bottom = 0;
  int shape = 0;    // 0 precise ...
  int tolerance = 0;
};
// Builds `s.masks` from the frames.
void SpriteSetMasks(CSprite& s, const RMaskParams& params);

// Removing the background keys on the bottom-left pixel; the transparent
// colour fix follows a removal.
void PrepareFrame(CImage& b, bool removeBack, bool smooth);

// The game's sprite_add / sprite_replace: false leaves `s` unchanged when
// the file is missing or not a GIF it can read; an undecodable other picture
// leaves the sprite without frames.
bool SpriteLoadPicture(CSprite& s, const std::string& path, int64_t frames, bool removeBack,
                       bool smooth, int xOrigin, int yOrigin);
// A ".ldspr" file; false (nothing changed) when it cannot be read.
bool SpriteLoadSpriteFile(CSprite& s, const std::string& path);
// Appends a grabbed picture as a frame, resampled to the sprite's size; an
// empty picture (a grab clipped away) adds nothing.
void SpriteAddFrame(CSprite& s, CImage frame, bool removeBack, bool smooth);
void SpriteMerge(CSprite& dst, const CSprite& src);
void SpriteCopy(CSprite& dst, const CSprite& src);
void SpriteAlphaFrom(CSprite& s, const CSprite& other);
// Writes frame `frame` (not wrapped); false when there is nothing to write.
bool SpriteSaveFrame(const CSprite& s, int64_t frame, const std::string& hostPath);
bool SpriteSaveStrip(const CSprite& s, const std::string& hostPath);
// The product's sprite file for the sprite (masks by the given params).
bool SpriteWriteSpriteFile(const CSprite& s, const RMaskParams& params, const std::string& hostPath);

// ---- backgrounds -------------------------------------------------------------------------

void BackgroundFreeTexture(CBackground& b);
void BackgroundCreateTexture(CBackground& b);
// A texture for every background that has none yet.
void CreateAllBackgroundTextures();
// Before the device goes, every picture only its texture holds comes back
// into its record, and the records forget their texture ids, so the next
// device makes textures from them again.
void TakeBackHeldPictures();
// Replaces the image (and the texture).
void BackgroundSetImage(CBackground& b, const CImage& image);
bool BackgroundLoadPicture(CBackground& b, const std::string& path, bool removeBack, bool smooth);
bool BackgroundLoadFile(CBackground& b, const std::string& path);
// Gradient kinds 0..11 as the game's background_create_gradient; other
// kinds give the plain first colour. Colours are game colours.
CImage MakeGradient(int width, int height, int64_t color1, int64_t color2, int kind);
bool BackgroundWriteFile(const CBackground& b, const std::string& hostPath);
