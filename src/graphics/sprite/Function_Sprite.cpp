/*
 * Implements the game-code builtins for sprites, backgrounds, their textures and their drawing.
 * Each builtin reads its arguments by position from args and finds its resource in the Sprites or
 * Backgrounds table. Get is used for quiet queries that answer -1 or do nothing; ArgResource is
 * used, with a message, where a missing resource is an error. The work goes to the sprite and
 * background helpers, and any answer is written into result. New objects get their slot through
 * AddNew. The delete builtins free textures before removing the record. kEntries maps each game
 * name to its builtin, and RegisterSpriteFunctions installs the whole table.
 */
#include "graphics/sprite/Function_Sprite.h"
#include "graphics/Graphics_Hooks.h"

#include <cmath>
#include <memory>

#include "code/Code_Error.h"
#include "code/Code_Memory.h"
#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "code/Instance_Class.h"
#include "image/Image_Bitmap.h"
#include "image/Image_Png.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/render/Graphics_Surface.h"
#include "graphics/render/Graphics_Texture.h"
#include "graphics/sprite/Sprite_Draw.h"
#include "graphics/sprite/Sprite_Main.h"
#include "system/System_Path.h"
#include "system/System_Secure.h"


namespace {

// The tint that the non-ext draw builtins pass, always with alpha 1, in place of the colour and
// alpha arguments that the ext forms take.
constexpr int64_t kWhite = 0xFFFFFF;

// The grab functions of sprites take their flags only above one half.
bool ArgAboveHalf(const RValue* args, int i) { return ArgReal(args, i) > 0.5; }

// ---- sprite queries -------------------------------------------------------------------------

BUILTIN(SpriteExistsFn) { result.SetReal(Sprites.Exists(ArgInt(args, 0))); }
// Registered under both sprite_get_name and sprite_name.
BUILTIN(SpriteNameFn) { result.SetString(RString(Sprites.Name(ArgInt(args, 0)))); }

// Queries that give -1 for a missing sprite, without an error.
template <int (*Get)(const CSprite&)>
BUILTIN(SpriteQuery) {
  // Get yields null for an id without a sprite; that case answers -1 rather than reporting an
  // error.
  const CSprite* s = Sprites.Get(ArgInt(args, 0));
  // Get is a function pointer template argument, so each instantiation in kEntries is its own
  // builtin.
  result.SetReal(s ? Get(*s) : -1);
}
int Number(const CSprite& s) { return int(s.frames.size()); }
int XOffset(const CSprite& s) { return s.xOrigin; }
int YOffset(const CSprite& s) { return s.yOrigin; }
// Each bbox query computes the whole box through SpriteBBox and keeps one side of it.
int BoxLeft(const CSprite& s) { return SpriteBBox(s).left; }
int BoxRight(const CSprite& s) { return SpriteBBox(s).right; }
int BoxTop(const CSprite& s) { return SpriteBBox(s).top; }
int BoxBottom(const CSprite& s) { return SpriteBBox(s).bottom; }

// A missing sprite is ignored silently; arguments 1 and 2 become the new origin.
BUILTIN(SpriteSetOffsetFn) {
  if (CSprite* s = Sprites.Get(ArgInt(args, 0))) {
    s->xOrigin = ArgInt(args, 1);
    s->yOrigin = ArgInt(args, 2);
  }
}
// Both the target (arg 0) and the sprite giving the alpha (arg 1) must exist, or nothing happens.
BUILTIN(SpriteSetAlphaFromSpriteFn) {
  CSprite* s = Sprites.Get(ArgInt(args, 0));
  const CSprite* o = Sprites.Get(ArgInt(args, 1));
  if (s && o) SpriteAlphaFrom(*s, *o);
}

// ---- sprite creation --------------------------------------------------------------------------

CImage GrabScreen(const RValue* args) {
  // Arguments 0 to 3 are the screen region, read as 64-bit integers. The add builtins pass args +
  // 1 so the region comes after the sprite id.
  CImage b;
  Graphics::GrabBackBuffer(ArgInt64(args, 0), ArgInt64(args, 1), ArgInt64(args, 2), ArgInt64(args, 3), b);
  return b;
}
// Argument 0 is the surface; arguments 1 to 4 are the region, one place later than for a screen
// grab.
CImage GrabSurface(const RValue* args) {
  CImage b;
  SurfaceGrab(ArgInt(args, 0), ArgInt64(args, 1), ArgInt64(args, 2), ArgInt64(args, 3), ArgInt64(args, 4), b);
  return b;
}

// A new sprite of one grabbed frame (none when the grab was empty).
int NewGrabbedSprite(CImage frame, bool removeBack, bool smooth, int xo, int yo) {
  // The slot is taken before the frame is added, so an empty grab still yields a new sprite: it
  // has no frames but its origin is set.
  int id = Sprites.AddNew(std::make_unique<CSprite>());
  CSprite& s = *Sprites.Get(id);
  if (!frame.Empty()) SpriteAddFrame(s, std::move(frame), removeBack, smooth);
  s.xOrigin = xo;
  s.yOrigin = yo;
  return id;
}
// Layout: region 0 to 3, flags 4 and 5 (true only above 0.5), origin 6 and 7.
BUILTIN(SpriteCreateFromScreenFn) {
  result.SetReal(NewGrabbedSprite(GrabScreen(args), ArgAboveHalf(args, 4), ArgAboveHalf(args, 5),
                                  ArgInt(args, 6), ArgInt(args, 7)));
}
// Same as the screen form with every argument one place later for the surface id.
BUILTIN(SpriteCreateFromSurfaceFn) {
  result.SetReal(NewGrabbedSprite(GrabSurface(args), ArgAboveHalf(args, 5), ArgAboveHalf(args, 6),
                                  ArgInt(args, 7), ArgInt(args, 8)));
}
// The sprite is arg 0, the region is 1 to 4 and the flags are 5 and 6. The grabbed frame is passed
// on without the emptiness test that NewGrabbedSprite makes.
BUILTIN(SpriteAddFromScreenFn) {
  CSprite* s = ArgResource(Sprites, args, 0, "Trying to add to non-existing sprite.");
  if (!s) return;
  CImage b = GrabScreen(args + 1);
  SpriteAddFrame(*s, std::move(b), ArgAboveHalf(args, 5), ArgAboveHalf(args, 6));
}
// The sprite is arg 0, the surface and region are 1 to 5 and the flags are 6 and 7.
BUILTIN(SpriteAddFromSurfaceFn) {
  CSprite* s = ArgResource(Sprites, args, 0, "Trying to add to non-existing sprite.");
  if (!s) return;
  CImage b = GrabSurface(args + 1);
  SpriteAddFrame(*s, std::move(b), ArgAboveHalf(args, 6), ArgAboveHalf(args, 7));
}
// Loads into a sprite that is not yet in the table. On failure it is cleared and then destroyed
// with the unique_ptr, never taking a slot, and the result is -1.
BUILTIN(SpriteAddFn) {
  auto s = std::make_unique<CSprite>();
  if (!SpriteLoadPicture(*s, HostPath(ArgText(args, 0)), ArgInt64(args, 1), ArgBool(args, 2),
                         ArgBool(args, 3), ArgInt(args, 4), ArgInt(args, 5))) {
    SpriteClear(*s);
    result.SetReal(-1);
    return;
  }
  result.SetReal(Sprites.AddNew(std::move(s)));
}
// The result is the loader's success as 1 or 0. The arguments follow the same layout as
// sprite_add, one place later.
BUILTIN(SpriteReplaceFn) {
  CSprite* s = ArgResource(Sprites, args, 0, "Trying to replace non-existing sprite.");
  if (!s) return;
  result.SetReal(SpriteLoadPicture(*s, HostPath(ArgText(args, 1)), ArgInt64(args, 2), ArgBool(args, 3),
                                   ArgBool(args, 4), ArgInt(args, 5), ArgInt(args, 6)));
}
// Loads a whole sprite file into a fresh sprite. The sprite gets a slot only when loading
// succeeds, and -1 otherwise.
BUILTIN(SpriteAddSpriteFn) {
  auto s = std::make_unique<CSprite>();
  if (!SpriteLoadSpriteFile(*s, HostPath(ArgText(args, 0)))) {
    result.SetReal(-1);
    return;
  }
  result.SetReal(Sprites.AddNew(std::move(s)));
}
BUILTIN(SpriteReplaceSpriteFn) {
  CSprite* s = ArgResource(Sprites, args, 0, "Trying to replace non-existing sprite.");
  if (!s) return;
  result.SetReal(SpriteLoadSpriteFile(*s, HostPath(ArgText(args, 1))));
}
// Textures are freed while s still points at the record; after Delete that pointer no longer
// refers to a live sprite.
BUILTIN(SpriteDeleteFn) {
  CSprite* s = ArgResource(Sprites, args, 0, "Trying to delete non-existing sprite.");
  if (!s) return;
  SpriteFreeTextures(*s);
  Sprites.Delete(ArgInt(args, 0));
  result.SetReal(1);
}
// SpriteCopy reads from s before AddNew inserts the copy, so s is only used while the table is
// unchanged.
BUILTIN(SpriteDuplicateFn) {
  const CSprite* s = ArgResource(Sprites, args, 0, "Trying to duplicate non-existing sprite.");
  if (!s) return;
  auto copy = std::make_unique<CSprite>();
  SpriteCopy(*copy, *s);
  result.SetReal(Sprites.AddNew(std::move(copy)));
}
// dst must lie within the table's current range but may be an empty slot. For example, assigning
// to empty slot 3 first creates a sprite named "__newsprite3" there. A missing source or an
// out-of-range dst reports an error.
BUILTIN(SpriteAssignFn) {
  int dst = ArgInt(args, 0);
  const CSprite* src = Sprites.Get(ArgInt(args, 1));
  if (!src || dst < 0 || dst >= Sprites.Count()) {
    GameError("Error assigning a sprite.");
    return;
  }
  if (!Sprites.Exists(dst))
    Sprites.Set(dst, std::make_unique<CSprite>(), "__newsprite" + std::to_string(dst));
  SpriteCopy(*Sprites.Get(dst), *src);
}
// When both ids name one sprite, its frame images are first copied into a temporary sprite. The
// merge then reads from that copy instead of from the sprite it is adding to.
BUILTIN(SpriteMergeFn) {
  CSprite* dst = ArgResource(Sprites, args, 0, "Trying to merge to non-existing sprite.");
  if (!dst) return;
  const CSprite* src = ArgResource(Sprites, args, 1, "Trying to merge from non-existing sprite.");
  if (!src) return;
  if (dst == src) {
    CSprite copy;
    copy.frames = SpriteFrameImages(*src);
    SpriteMerge(*dst, copy);
  } else {
    SpriteMerge(*dst, *src);
  }
}

// The save target after the checks; empty when nothing may be written.
std::string SavePath(const std::string& name, const char* emptyMessage) {
  // An empty name reports the given message. A refusal by SecureAllows returns empty with no
  // message from here.
  if (name.empty()) {
    GameError(emptyMessage);
    return {};
  }
  if (!SecureAllows(SecureAction::WriteFile, name)) return {};
  return HostPath(name);
}
// Arguments: sprite 0, frame 1 (64-bit), file name 2. Nothing is written when SavePath gave an
// empty path.
BUILTIN(SpriteSaveFn) {
  const CSprite* s = ArgResource(Sprites, args, 0, "Trying to save non-existing sprite bitmap.");
  if (!s) return;
  std::string path =
      SavePath(ArgText(args, 2).str(), "Trying to save sprite bitmap to empty image file name.");
  if (!path.empty()) SpriteSaveFrame(*s, ArgInt64(args, 1), path);
}
// Saves every frame into one picture; the file name is argument 1.
BUILTIN(SpriteSaveStripFn) {
  const CSprite* s = ArgResource(Sprites, args, 0, "Trying to save non-existing sprite bitmap.");
  if (!s) return;
  std::string path =
      SavePath(ArgText(args, 1).str(), "Trying to save sprite bitmap to empty image file name.");
  if (!path.empty()) SpriteSaveStrip(*s, path);
}
// Arguments 1 to 8 fill the mask parameters in order, and SpriteSetMasks applies them in one call.
BUILTIN(SpriteCollisionMaskFn) {
  CSprite* s = ArgResource(Sprites, args, 0, "Trying to set collision mode for non-existing sprite.");
  if (!s) return;
  RMaskParams p;
  p.separate = ArgBool(args, 1);
  p.boxKind = ArgInt(args, 2);
  p.left = ArgInt(args, 3);
  p.top = ArgInt(args, 4);
  p.right = ArgInt(args, 5);
  p.bottom = ArgInt(args, 6);
  p.shape = ArgInt(args, 7);
  p.tolerance = ArgInt(args, 8);
  SpriteSetMasks(*s, p);
}

// ---- backgrounds -----------------------------------------------------------------------------

BUILTIN(BackgroundExistsFn) { result.SetReal(Backgrounds.Exists(ArgInt(args, 0))); }
// Registered under both background_get_name and background_name.
BUILTIN(BackgroundNameFn) { result.SetString(RString(Backgrounds.Name(ArgInt(args, 0)))); }
// The stored picture's width, or -1 for a missing background; no error is reported.
BUILTIN(BackgroundGetWidthFn) {
  const CBackground* b = Backgrounds.Get(ArgInt(args, 0));
  result.SetReal(b ? b->image.width : -1);
}
BUILTIN(BackgroundGetHeightFn) {
  const CBackground* b = Backgrounds.Get(ArgInt(args, 0));
  result.SetReal(b ? b->image.height : -1);
}
// Converts both stored pictures to bitmaps and copies the second's alpha into the first. The
// result replaces the first background's image. Both ids must exist.
BUILTIN(BackgroundSetAlphaFn) {
  CBackground* b = Backgrounds.Get(ArgInt(args, 0));
  const CBackground* o = Backgrounds.Get(ArgInt(args, 1));
  if (!b || !o) return;
  CImage img = RecordToBitmap(BackgroundImage(*b));
  img.AlphaFrom(RecordToBitmap(BackgroundImage(*o)));
  BackgroundSetImage(*b, img);
}
// The slot is taken first and the image prepared afterwards. Unlike the sprite grabs, an empty
// image is still prepared and set.
int NewBackground(CImage img, bool removeBack, bool smooth) {
  int id = Backgrounds.AddNew(std::make_unique<CBackground>());
  PrepareFrame(img, removeBack, smooth);
  BackgroundSetImage(*Backgrounds.Get(id), img);
  return id;
}
// The two flags are read with ArgBool, not with the above-one-half test that the sprite grabs use.
BUILTIN(BackgroundCreateFromScreenFn) {
  result.SetReal(NewBackground(GrabScreen(args), ArgBool(args, 4), ArgBool(args, 5)));
}
BUILTIN(BackgroundCreateFromSurfaceFn) {
  result.SetReal(NewBackground(GrabSurface(args), ArgBool(args, 5), ArgBool(args, 6)));
}
BUILTIN(BackgroundCreateColorFn) {
  CImage img;
  int64_t c = ArgInt64(args, 2);
  // Game colours hold red in the low byte, so the bytes are swapped into opaque ARGB. For example
  // 0x0000FF becomes 0xFFFF0000.
  uint32_t argb = 0xFF000000u | uint32_t((c & 0xFF) << 16) | uint32_t(c & 0xFF00) | uint32_t((c >> 16) & 0xFF);
  // Sizes come from game code: refuse what cannot be held.
  if (!img.CreateFilled(ArgInt(args, 0), ArgInt(args, 1), argb)) {
    // CreateFilled refused the size; no slot has been taken yet.
    result.SetReal(-1);
    return;
  }
  result.SetReal(NewBackground(std::move(img), false, false));
}
BUILTIN(BackgroundCreateGradientFn) {
  int w = ArgInt(args, 0), h = ArgInt(args, 1);
  // MakeGradient raises sizes below 1 to 1, so the check uses the same raised sizes as the image
  // that will be made.
  if (!CImage::SizeAllowed(std::max(w, 1), std::max(h, 1))) {
    result.SetReal(-1);
    return;
  }
  result.SetReal(
      NewBackground(MakeGradient(w, h, ArgInt64(args, 2), ArgInt64(args, 3), ArgInt(args, 4)), false, false));
}
BUILTIN(BackgroundAddFn) {
  auto b = std::make_unique<CBackground>();
  // Arguments: file name 0 and two flags 1 and 2. On failure any texture left by the loader is
  // released before the object is dropped, and the result is -1.
  if (!BackgroundLoadPicture(*b, HostPath(ArgText(args, 0)), ArgBool(args, 1), ArgBool(args, 2))) {
    BackgroundFreeTexture(*b);
    result.SetReal(-1);
    return;
  }
  result.SetReal(Backgrounds.AddNew(std::move(b)));
}
BUILTIN(BackgroundReplaceFn) {
  CBackground* b = ArgResource(Backgrounds, args, 0, "Trying to replace non-existing background.");
  // A missing background leaves result unset after the error.
  if (b)
    result.SetReal(BackgroundLoadPicture(*b, HostPath(ArgText(args, 1)), ArgBool(args, 2), ArgBool(args, 3)));
}
BUILTIN(BackgroundAddBackgroundFn) {
  auto b = std::make_unique<CBackground>();
  // The background gets a slot only when the stand-alone file loads.
  if (!BackgroundLoadFile(*b, HostPath(ArgText(args, 0)))) {
    result.SetReal(-1);
    return;
  }
  result.SetReal(Backgrounds.AddNew(std::move(b)));
}
BUILTIN(BackgroundReplaceBackgroundFn) {
  CBackground* b = ArgResource(Backgrounds, args, 0, "Trying to replace non-existing background.");
  if (b) result.SetReal(BackgroundLoadFile(*b, HostPath(ArgText(args, 1))));
}
BUILTIN(BackgroundDeleteFn) {
  CBackground* b = ArgResource(Backgrounds, args, 0, "Trying to delete non-existing background.");
  if (!b) return;
  // The texture is released while b is still valid, before Delete removes the record.
  BackgroundFreeTexture(*b);
  Backgrounds.Delete(ArgInt(args, 0));
  result.SetReal(1);
}
BUILTIN(BackgroundDuplicateFn) {
  const CBackground* b = ArgResource(Backgrounds, args, 0, "Trying to duplicate non-existing background.");
  if (!b) return;
  // Reserves 8 bytes per pixel before copying; a negative height reserves nothing. The width is
  // widened to 64 bits so the product cannot overflow int. For example, 1024 × 1024 asks for 8
  // MiB.
  MemoryReserve(int64_t(b->image.width) * std::max(b->image.height, 0) * 8, "a background");
  auto copy = std::make_unique<CBackground>();
  copy->image = BackgroundImage(*b);
  // The copy gets its own texture rather than sharing b's texture id, so deleting either one
  // leaves the other drawable.
  BackgroundCreateTexture(*copy);
  result.SetReal(Backgrounds.AddNew(std::move(copy)));
}
BUILTIN(BackgroundAssignFn) {
  int dst = ArgInt(args, 0);
  const CBackground* src = Backgrounds.Get(ArgInt(args, 1));
  // dst must be inside the current table range; an empty slot there is filled with a new
  // background named "__newbackground" plus the index.
  if (!src || dst < 0 || dst >= Backgrounds.Count()) {
    GameError("Error assigning a background.");
    return;
  }
  if (!Backgrounds.Exists(dst))
    Backgrounds.Set(dst, std::make_unique<CBackground>(), "__newbackground" + std::to_string(dst));
  CBackground* d = Backgrounds.Get(dst);
  // Assigning a background to itself changes nothing.
  if (d == src) return;
  d->image = BackgroundImage(*src);
  BackgroundCreateTexture(*d);
}
BUILTIN(BackgroundSaveFn) {
  const CBackground* b = ArgResource(Backgrounds, args, 0, "Trying to save non-existing background bitmap.");
  if (!b) return;
  std::string path =
      SavePath(ArgText(args, 1).str(), "Trying to save background bitmap to empty image file name.");
  if (path.empty()) return;
  CImage img = RecordToBitmap(BackgroundImage(*b));
  // An empty picture is not written.
  if (!img.Empty()) WritePictureFile(img, path);
}

// ---- textures ---------------------------------------------------------------------------------

int64_t Frame(CInstance* self, const RValue* args, int i) {
  // A negative frame means the calling instance's imageIndex, or 0 without an instance. The value
  // is then floored, so -1 with imageIndex 2.7 gives 2, and 1.9 gives 1.
  double f = ArgReal(args, i);
  if (f < 0) f = self ? self->imageIndex : 0;
  return RoundToInt64(std::floor(f));
}
BUILTIN(SpriteGetTextureFn) {
  const CSprite* s = ArgResource(Sprites, args, 0, "Trying to get texture from non-existing sprite.");
  // -1 for a missing sprite (after the error); otherwise whatever SpriteFrameTexture answers for
  // that frame.
  result.SetReal(s ? SpriteFrameTexture(*s, Frame(self, args, 1)) : -1);
}
BUILTIN(BackgroundGetTextureFn) {
  const CBackground* b =
      ArgResource(Backgrounds, args, 0, "Trying to get texture from non-existing background.");
  // The background's texture field, which stays -1 until a texture is made.
  result.SetReal(b ? b->texture : -1);
}

// ---- drawing ----------------------------------------------------------------------------------

const CSprite* DrawnSprite(const RValue* args) {
  return ArgResource(Sprites, args, 0, "Trying to draw non-existing sprite.");
}
const CBackground* DrawnBackground(const RValue* args) {
  return ArgResource(Backgrounds, args, 0, "Trying to draw non-existing background.");
}
void RoomArea(double& w, double& h) {
  // The hook may fill in the room size; when it is unset or returns false, the renderer's used
  // area is taken instead.
  if (!GraphicsHooks.roomSize || !GraphicsHooks.roomSize(w, h)) {
    w = Graphics::UsedWidth();
    h = Graphics::UsedHeight();
  }
}
void Tiled(int t, double x, double y, double xs, double ys, int64_t c, double alpha) {
  double w, h;
  RoomArea(w, h);
  // Tiles both ways from origin (0, 0), with the visible area running from the room's corner over
  // its whole size.
  TextureDrawTiled(t, true, true, 0, 0, x, y, xs, ys, 0, 0, w, h, c, alpha);
}

BUILTIN(DrawSpriteFn) {
  // Arguments: sprite 0, frame 1, position 2 and 3.
  if (const CSprite* s = DrawnSprite(args))
    SpriteDraw(*s, Frame(self, args, 1), ArgReal(args, 2), ArgReal(args, 3));
}
BUILTIN(DrawSpriteExtFn) {
  // After the position come three reals, a colour (arg 7) and an alpha (arg 8), passed straight
  // through.
  if (const CSprite* s = DrawnSprite(args))
    SpriteDrawTransformed(*s, Frame(self, args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                          ArgReal(args, 5), ArgReal(args, 6), ArgInt64(args, 7), ArgReal(args, 8));
}
BUILTIN(DrawSpriteStretchedFn) {
  // Arguments 4 and 5 are the stretched size; the tint is white with full alpha.
  if (const CSprite* s = DrawnSprite(args))
    SpriteDrawStretched(*s, Frame(self, args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                        ArgReal(args, 5), kWhite, 1);
}
BUILTIN(DrawSpriteStretchedExtFn) {
  if (const CSprite* s = DrawnSprite(args))
    SpriteDrawStretched(*s, Frame(self, args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                        ArgReal(args, 5), ArgInt64(args, 6), ArgReal(args, 7));
}
BUILTIN(DrawSpritePartFn) {
  // Arguments 2 to 5 pick the part and 6 and 7 place it, at scale 1, white and opaque.
  if (const CSprite* s = DrawnSprite(args))
    SpriteDrawPart(*s, Frame(self, args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                   ArgReal(args, 5), ArgReal(args, 6), ArgReal(args, 7), 1, 1, kWhite, 1);
}
BUILTIN(DrawSpritePartExtFn) {
  if (const CSprite* s = DrawnSprite(args))
    SpriteDrawPart(*s, Frame(self, args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                   ArgReal(args, 5), ArgReal(args, 6), ArgReal(args, 7), ArgReal(args, 8), ArgReal(args, 9),
                   ArgInt64(args, 10), ArgReal(args, 11));
}
BUILTIN(DrawSpriteGeneralFn) {
  // Sixteen arguments: after the sprite and frame come nine reals, four colours (11 to 14) and an
  // alpha (15).
  if (const CSprite* s = DrawnSprite(args))
    SpriteDrawGeneral(*s, Frame(self, args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                      ArgReal(args, 5), ArgReal(args, 6), ArgReal(args, 7), ArgReal(args, 8),
                      ArgReal(args, 9), ArgReal(args, 10), ArgInt64(args, 11), ArgInt64(args, 12),
                      ArgInt64(args, 13), ArgInt64(args, 14), ArgReal(args, 15));
}
// Tiling covers the whole room whatever the view.
void SpriteTiled(CInstance* self, const RValue* args, double xs, double ys, int64_t c, double alpha) {
  // A missing sprite reports an error and draws nothing.
  const CSprite* s = DrawnSprite(args);
  if (!s) return;
  double w, h;
  RoomArea(w, h);
  // Arguments 2 and 3 are the tiling position; the visible area is the whole room from (0, 0).
  SpriteDrawTiled(*s, Frame(self, args, 1), ArgReal(args, 2), ArgReal(args, 3), xs, ys, c, alpha, 0, 0, w, h);
}
// Unscaled, white and opaque.
BUILTIN(DrawSpriteTiledFn) { SpriteTiled(self, args, 1, 1, kWhite, 1); }
BUILTIN(DrawSpriteTiledExtFn) {
  // Scale is taken from args 4 and 5, colour from 6 and alpha from 7.
  SpriteTiled(self, args, ArgReal(args, 4), ArgReal(args, 5), ArgInt64(args, 6), ArgReal(args, 7));
}

BUILTIN(DrawBackgroundFn) {
  // Backgrounds have no frame, so their arguments start one place earlier than the sprite forms'.
  if (const CBackground* b = DrawnBackground(args)) BackgroundDraw(*b, ArgReal(args, 1), ArgReal(args, 2));
}
BUILTIN(DrawBackgroundExtFn) {
  if (const CBackground* b = DrawnBackground(args))
    BackgroundDrawTransformed(*b, ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                              ArgReal(args, 5), ArgInt64(args, 6), ArgReal(args, 7));
}
BUILTIN(DrawBackgroundStretchedFn) {
  if (const CBackground* b = DrawnBackground(args))
    BackgroundDrawStretched(*b, ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                            kWhite, 1);
}
BUILTIN(DrawBackgroundStretchedExtFn) {
  if (const CBackground* b = DrawnBackground(args))
    BackgroundDrawStretched(*b, ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                            ArgInt64(args, 5), ArgReal(args, 6));
}
BUILTIN(DrawBackgroundPartFn) {
  if (const CBackground* b = DrawnBackground(args))
    BackgroundDrawPart(*b, ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                       ArgReal(args, 5), ArgReal(args, 6), 1, 1, kWhite, 1);
}
BUILTIN(DrawBackgroundPartExtFn) {
  if (const CBackground* b = DrawnBackground(args))
    BackgroundDrawPart(*b, ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                       ArgReal(args, 5), ArgReal(args, 6), ArgReal(args, 7), ArgReal(args, 8),
                       ArgInt64(args, 9), ArgReal(args, 10));
}
BUILTIN(DrawBackgroundGeneralFn) {
  if (const CBackground* b = DrawnBackground(args))
    BackgroundDrawGeneral(*b, ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                          ArgReal(args, 5), ArgReal(args, 6), ArgReal(args, 7), ArgReal(args, 8),
                          ArgReal(args, 9), ArgInt64(args, 10), ArgInt64(args, 11), ArgInt64(args, 12),
                          ArgInt64(args, 13), ArgReal(args, 14));
}
// Tiles like SpriteTiled with the position at arguments 1 and 2; no instance is needed because
// there is no frame.
void BackgroundTiled(const RValue* args, double xs, double ys, int64_t c, double alpha) {
  const CBackground* b = DrawnBackground(args);
  if (!b) return;
  double w, h;
  RoomArea(w, h);
  BackgroundDrawTiled(*b, true, true, ArgReal(args, 1), ArgReal(args, 2), xs, ys, c, alpha, 0, 0, w, h);
}
BUILTIN(DrawBackgroundTiledFn) { BackgroundTiled(args, 1, 1, kWhite, 1); }
BUILTIN(DrawBackgroundTiledExtFn) {
  BackgroundTiled(args, ArgReal(args, 3), ArgReal(args, 4), ArgInt64(args, 5), ArgReal(args, 6));
}

// Surfaces tile over the room like backgrounds.
int TiledSurface(const RValue* args) {
  // A missing surface is reported and gives -1, which the callers take as nothing to draw.
  const RSurface* s = FoundOrReport(SurfaceGet(ArgInt(args, 0)), "Trying to use non-existing surface.");
  return s ? s->texture : -1;
}
BUILTIN(DrawSurfaceTiledFn) {
  int t = TiledSurface(args);
  // Surface at arg 0, position at 1 and 2, unscaled, white and opaque.
  if (t >= 0) Tiled(t, ArgReal(args, 1), ArgReal(args, 2), 1, 1, kWhite, 1);
}
BUILTIN(DrawSurfaceTiledExtFn) {
  int t = TiledSurface(args);
  // Scale is taken from args 3 and 4, colour from 5 and alpha from 6.
  if (t >= 0)
    Tiled(t, ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4), ArgInt64(args, 5),
          ArgReal(args, 6));
}

// Maps each game-visible name to its builtin; some names share one builtin, such as the two name
// queries.
const BuiltinEntry kEntries[] = {
    {"sprite_exists", SpriteExistsFn},
    {"sprite_get_name", SpriteNameFn},
    {"sprite_name", SpriteNameFn},
    {"sprite_get_number", SpriteQuery<Number>},
    {"sprite_get_width", SpriteQuery<SpriteWidth>},
    {"sprite_get_height", SpriteQuery<SpriteHeight>},
    {"sprite_get_xoffset", SpriteQuery<XOffset>},
    {"sprite_get_yoffset", SpriteQuery<YOffset>},
    {"sprite_get_bbox_left", SpriteQuery<BoxLeft>},
    {"sprite_get_bbox_right", SpriteQuery<BoxRight>},
    {"sprite_get_bbox_top", SpriteQuery<BoxTop>},
    {"sprite_get_bbox_bottom", SpriteQuery<BoxBottom>},
    {"sprite_set_offset", SpriteSetOffsetFn},
    {"sprite_set_alpha_from_sprite", SpriteSetAlphaFromSpriteFn},
    {"sprite_create_from_screen", SpriteCreateFromScreenFn},
    {"sprite_add_from_screen", SpriteAddFromScreenFn},
    {"sprite_create_from_surface", SpriteCreateFromSurfaceFn},
    {"sprite_add_from_surface", SpriteAddFromSurfaceFn},
    {"sprite_add", SpriteAddFn},
    {"sprite_replace", SpriteReplaceFn},
    {"sprite_add_sprite", SpriteAddSpriteFn},
    {"sprite_replace_sprite", SpriteReplaceSpriteFn},
    {"sprite_delete", SpriteDeleteFn},
    {"sprite_duplicate", SpriteDuplicateFn},
    {"sprite_assign", SpriteAssignFn},
    {"sprite_merge", SpriteMergeFn},
    {"sprite_save", SpriteSaveFn},
    {"sprite_save_strip", SpriteSaveStripFn},
    {"sprite_collision_mask", SpriteCollisionMaskFn},
    {"background_exists", BackgroundExistsFn},
    {"background_get_name", BackgroundNameFn},
    {"background_name", BackgroundNameFn},
    {"background_get_width", BackgroundGetWidthFn},
    {"background_get_height", BackgroundGetHeightFn},
    {"background_set_alpha_from_background", BackgroundSetAlphaFn},
    {"background_create_from_screen", BackgroundCreateFromScreenFn},
    {"background_create_from_surface", BackgroundCreateFromSurfaceFn},
    {"background_create_color", BackgroundCreateColorFn},
    {"background_create_gradient", BackgroundCreateGradientFn},
    {"background_add", BackgroundAddFn},
    {"background_replace", BackgroundReplaceFn},
    {"background_add_background", BackgroundAddBackgroundFn},
    {"background_replace_background", BackgroundReplaceBackgroundFn},
    {"background_delete", BackgroundDeleteFn},
    {"background_duplicate", BackgroundDuplicateFn},
    {"background_assign", BackgroundAssignFn},
    {"background_save", BackgroundSaveFn},
    {"sprite_get_texture", SpriteGetTextureFn},
    {"background_get_texture", BackgroundGetTextureFn},
    {"draw_sprite", DrawSpriteFn},
    {"draw_sprite_ext", DrawSpriteExtFn},
    {"draw_sprite_stretched", DrawSpriteStretchedFn},
    {"draw_sprite_stretched_ext", DrawSpriteStretchedExtFn},
    {"draw_sprite_part", DrawSpritePartFn},
    {"draw_sprite_part_ext", DrawSpritePartExtFn},
    {"draw_sprite_general", DrawSpriteGeneralFn},
    {"draw_sprite_tiled", DrawSpriteTiledFn},
    {"draw_sprite_tiled_ext", DrawSpriteTiledExtFn},
    {"draw_background", DrawBackgroundFn},
    {"draw_background_ext", DrawBackgroundExtFn},
    {"draw_background_stretched", DrawBackgroundStretchedFn},
    {"draw_background_stretched_ext", DrawBackgroundStretchedExtFn},
    {"draw_background_part", DrawBackgroundPartFn},
    {"draw_background_part_ext", DrawBackgroundPartExtFn},
    {"draw_background_general", DrawBackgroundGeneralFn},
    {"draw_background_tiled", DrawBackgroundTiledFn},
    {"draw_background_tiled_ext", DrawBackgroundTiledExtFn},
    {"draw_surface_tiled", DrawSurfaceTiledFn},
    {"draw_surface_tiled_ext", DrawSurfaceTiledExtFn},
};

}  // namespace

void RegisterSpriteFunctions() {
  // The count comes from the array's size, so adding an entry to kEntries needs no other change
  // here.
  RegisterFunctions(kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0]));
}
