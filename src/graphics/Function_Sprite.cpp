/*
 * Exposes sprite and background resources to game code: queries, creation from the back buffer,
 * surfaces, files, a solid colour or a gradient, copying, merging, deleting, saving, and the
 * drawing variants. Resources are found by rounded id in the Sprites and Backgrounds registries.
 * Handlers that act on a resource report a missing id with GameError and return, while plain
 * queries answer -1. File loads build the resource before handing it to the registry, so a failed
 * load takes no id. GraphicsHooks supplies the calling instance's image index and the room size,
 * with a fallback for each when the hook is absent.
 */
#include "graphics/Function_Sprite.h"
#include "graphics/Graphics_Hooks.h"

#include <cmath>
#include <memory>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "graphics/BM32_Bitmap.h"
#include "graphics/BM32_PNG.h"
#include "graphics/Graphics_Renderer.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_Texture.h"
#include "graphics/Sprite_Draw.h"
#include "graphics/Sprite_Main.h"
#include "system/System_Path.h"
#include "system/System_Secure.h"


namespace {

#define HANDLER(name) \
  void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, int argc, RValue* a, RValue& r)

// The non-ext draw variants pass this colour, always together with alpha 1.
constexpr int64_t kWhite = 0xFFFFFF;

int32_t Int(const RValue& v) { return RoundToInt32(v.real); }
int64_t Int64(const RValue& v) { return RoundToInt64(v.real); }
double D(const RValue& v) { return v.real; }
bool B(const RValue& v) { return IsTrue(v.real); }
// The grab functions of sprites take their flags only above one half.
bool Above(const RValue& v) { return v.real > 0.5; }
std::string Str(const RValue& v) { return v.str.str(); }

// Both lookups report a missing id and still return null, so every caller must check the result
// and return.
CSprite* SpriteOrError(const RValue& v, const char* message) {
  CSprite* s = Sprites.Get(Int(v));
  if (!s) GameError(message);
  return s;
}
CBackground* BackgroundOrError(const RValue& v, const char* message) {
  CBackground* b = Backgrounds.Get(Int(v));
  if (!b) GameError(message);
  return b;
}

// ---- sprite queries -------------------------------------------------------------------------

HANDLER(SpriteExistsFn) { r.SetReal(Sprites.Exists(Int(a[0]))); }
HANDLER(SpriteNameFn) { r.SetString(RString(Sprites.Name(Int(a[0])))); }

// Queries that give -1 for a missing sprite, without an error.
template <int (*Get)(const CSprite&)>
void SpriteQuery(CInstance*, CInstance*, int, RValue* a, RValue& r) {
  // Get is a template argument, so each table entry such as SpriteQuery<Number> is a separate
  // function with the handler signature.
  const CSprite* s = Sprites.Get(Int(a[0]));
  r.SetReal(s ? Get(*s) : -1);
}
// The frame count, narrowed from the vector size to int.
int Number(const CSprite& s) { return int(s.frames.size()); }
int XOffset(const CSprite& s) { return s.xOrigin; }
int YOffset(const CSprite& s) { return s.yOrigin; }
// Each bounding-box query recomputes SpriteBBox and keeps one side of it.
int BoxLeft(const CSprite& s) { return SpriteBBox(s).left; }
int BoxRight(const CSprite& s) { return SpriteBBox(s).right; }
int BoxTop(const CSprite& s) { return SpriteBBox(s).top; }
int BoxBottom(const CSprite& s) { return SpriteBBox(s).bottom; }

// A missing sprite is ignored silently; the origin values are rounded to integers.
HANDLER(SpriteSetOffsetFn) {
  if (CSprite* s = Sprites.Get(Int(a[0]))) {
    s->xOrigin = Int(a[1]);
    s->yOrigin = Int(a[2]);
  }
}
// Copies alpha from sprite a[1] into sprite a[0]; nothing happens unless both sprites exist.
HANDLER(SpriteSetAlphaFromSpriteFn) {
  CSprite* s = Sprites.Get(Int(a[0]));
  const CSprite* o = Sprites.Get(Int(a[1]));
  if (s && o) SpriteAlphaFrom(*s, *o);
}

// ---- sprite creation --------------------------------------------------------------------------

TBitmap32 GrabScreen(const RValue* a) {
  // Reads the back-buffer rectangle given in a[0] to a[3] into a fresh bitmap; callers shift a by
  // one when a[0] holds a sprite id.
  TBitmap32 b;
  Graphics::GrabBackBuffer(Int64(a[0]), Int64(a[1]), Int64(a[2]), Int64(a[3]), b);
  return b;
}
TBitmap32 GrabSurface(const RValue* a) {
  // a[0] is the surface and a[1] to a[4] are the rectangle.
  TBitmap32 b;
  SurfaceGrab(Int(a[0]), Int64(a[1]), Int64(a[2]), Int64(a[3]), Int64(a[4]), b);
  return b;
}

// A new sprite of one grabbed frame (none when the grab was empty).
int NewGrabbedSprite(TBitmap32 frame, bool removeBack, bool smooth, int xo, int yo) {
  // The sprite is registered before the frame is checked, so its id is returned even when it has
  // zero frames. The reference is taken after AddNew because the registry owns the object from
  // that point.
  int id = Sprites.AddNew(std::make_unique<CSprite>());
  CSprite& s = *Sprites.Get(id);
  if (!frame.Empty()) SpriteAddFrame(s, std::move(frame), removeBack, smooth);
  s.xOrigin = xo;
  s.yOrigin = yo;
  return id;
}
HANDLER(SpriteCreateFromScreenFn) {
  // a[4] and a[5] feed removeBack and smooth; a[6] and a[7] are the origin.
  r.SetReal(NewGrabbedSprite(GrabScreen(a), Above(a[4]), Above(a[5]), Int(a[6]), Int(a[7])));
}
HANDLER(SpriteCreateFromSurfaceFn) {
  r.SetReal(NewGrabbedSprite(GrabSurface(a), Above(a[5]), Above(a[6]), Int(a[7]), Int(a[8])));
}
HANDLER(SpriteAddFromScreenFn) {
  CSprite* s = SpriteOrError(a[0], "Trying to add to non-existing sprite.");
  if (!s) return;
  // Passing a + 1 lines the rectangle up as a[1] to a[4]. Unlike NewGrabbedSprite, this passes the
  // frame on even when the grab is empty.
  TBitmap32 b = GrabScreen(a + 1);
  SpriteAddFrame(*s, std::move(b), Above(a[5]), Above(a[6]));
}
HANDLER(SpriteAddFromSurfaceFn) {
  CSprite* s = SpriteOrError(a[0], "Trying to add to non-existing sprite.");
  if (!s) return;
  TBitmap32 b = GrabSurface(a + 1);
  SpriteAddFrame(*s, std::move(b), Above(a[6]), Above(a[7]));
}
HANDLER(SpriteAddFn) {
  auto s = std::make_unique<CSprite>();
  // The sprite is loaded before it is registered; on failure it is cleared and discarded and -1 is
  // returned, so no id is used.
  if (!SpriteLoadPicture(*s, HostPath(Str(a[0])), Int64(a[1]), B(a[2]), B(a[3]), Int(a[4]), Int(a[5]))) {
    SpriteClear(*s);
    r.SetReal(-1);
    return;
  }
  r.SetReal(Sprites.AddNew(std::move(s)));
}
HANDLER(SpriteReplaceFn) {
  CSprite* s = SpriteOrError(a[0], "Trying to replace non-existing sprite.");
  if (!s) return;
  // Returns the loader's result; unlike sprite_add, nothing is cleared on failure.
  r.SetReal(SpriteLoadPicture(*s, HostPath(Str(a[1])), Int64(a[2]), B(a[3]), B(a[4]), Int(a[5]), Int(a[6])));
}
HANDLER(SpriteAddSpriteFn) {
  auto s = std::make_unique<CSprite>();
  // On a failed file load the unregistered sprite is dropped and the answer is -1.
  if (!SpriteLoadSpriteFile(*s, HostPath(Str(a[0])))) {
    r.SetReal(-1);
    return;
  }
  r.SetReal(Sprites.AddNew(std::move(s)));
}
HANDLER(SpriteReplaceSpriteFn) {
  CSprite* s = SpriteOrError(a[0], "Trying to replace non-existing sprite.");
  if (!s) return;
  r.SetReal(SpriteLoadSpriteFile(*s, HostPath(Str(a[1]))));
}
HANDLER(SpriteDeleteFn) {
  CSprite* s = SpriteOrError(a[0], "Trying to delete non-existing sprite.");
  if (!s) return;
  // Textures are released while s still refers to the registry entry, before Delete removes it.
  // The result 1 is set only on this path.
  SpriteFreeTextures(*s);
  Sprites.Delete(Int(a[0]));
  r.SetReal(1);
}
HANDLER(SpriteDuplicateFn) {
  const CSprite* s = SpriteOrError(a[0], "Trying to duplicate non-existing sprite.");
  if (!s) return;
  auto copy = std::make_unique<CSprite>();
  // SpriteCopy builds a separate sprite, which then receives a new id.
  SpriteCopy(*copy, *s);
  r.SetReal(Sprites.AddNew(std::move(copy)));
}
HANDLER(SpriteAssignFn) {
  int dst = Int(a[0]);
  const CSprite* src = Sprites.Get(Int(a[1]));
  // dst must lie in the registry's current range, 0 to Count() - 1. A free slot in that range is
  // first filled with an empty sprite named after its index, so slot 7 becomes __newsprite7, and
  // the source is then copied into it.
  if (!src || dst < 0 || dst >= Sprites.Count()) {
    GameError("Error assigning a sprite.");
    return;
  }
  if (!Sprites.Exists(dst))
    Sprites.Set(dst, std::make_unique<CSprite>(), "__newsprite" + std::to_string(dst));
  SpriteCopy(*Sprites.Get(dst), *src);
}
HANDLER(SpriteMergeFn) {
  CSprite* dst = SpriteOrError(a[0], "Trying to merge to non-existing sprite.");
  if (!dst) return;
  const CSprite* src = SpriteOrError(a[1], "Trying to merge from non-existing sprite.");
  if (!src) return;
  // When a sprite is merged into itself, its frames are copied out first, so SpriteMerge reads
  // from a separate vector while it changes the destination's frames.
  if (dst == src) {
    CSprite copy;
    copy.frames = src->frames;
    SpriteMerge(*dst, copy);
  } else {
    SpriteMerge(*dst, *src);
  }
}

// The save target after the checks; empty when nothing may be written.
std::string SavePath(const std::string& name, const char* emptyMessage) {
  // An empty name is reported, while a refused write returns empty with no message; callers write
  // only when the returned path is non-empty.
  if (name.empty()) {
    GameError(emptyMessage);
    return {};
  }
  if (!SecureAllows(SecureAction::WriteFile, name)) return {};
  return HostPath(name);
}
HANDLER(SpriteSaveFn) {
  const CSprite* s = SpriteOrError(a[0], "Trying to save non-existing sprite bitmap.");
  if (!s) return;
  std::string path = SavePath(Str(a[2]), "Trying to save sprite bitmap to empty image file name.");
  // a[1] selects the frame and a[2] is the file name; the strip variant takes the name from a[1].
  if (!path.empty()) SpriteSaveFrame(*s, Int64(a[1]), path);
}
HANDLER(SpriteSaveStripFn) {
  const CSprite* s = SpriteOrError(a[0], "Trying to save non-existing sprite bitmap.");
  if (!s) return;
  std::string path = SavePath(Str(a[1]), "Trying to save sprite bitmap to empty image file name.");
  if (!path.empty()) SpriteSaveStrip(*s, path);
}
HANDLER(SpriteCollisionMaskFn) {
  CSprite* s = SpriteOrError(a[0], "Trying to set collision mode for non-existing sprite.");
  if (!s) return;
  // a[1] to a[8] map in order onto the mask parameters; only the separate flag is read as a truth
  // value.
  RMaskParams p;
  p.separate = B(a[1]);
  p.boxKind = Int(a[2]);
  p.left = Int(a[3]);
  p.top = Int(a[4]);
  p.right = Int(a[5]);
  p.bottom = Int(a[6]);
  p.shape = Int(a[7]);
  p.tolerance = Int(a[8]);
  SpriteSetMasks(*s, p);
}

// ---- backgrounds -----------------------------------------------------------------------------

HANDLER(BackgroundExistsFn) { r.SetReal(Backgrounds.Exists(Int(a[0]))); }
HANDLER(BackgroundNameFn) { r.SetString(RString(Backgrounds.Name(Int(a[0])))); }
// Background sizes come from the stored image record; a missing id gives -1 without an error.
HANDLER(BackgroundGetWidthFn) {
  const CBackground* b = Backgrounds.Get(Int(a[0]));
  r.SetReal(b ? b->image.width : -1);
}
HANDLER(BackgroundGetHeightFn) {
  const CBackground* b = Backgrounds.Get(Int(a[0]));
  r.SetReal(b ? b->image.height : -1);
}
HANDLER(BackgroundSetAlphaFn) {
  CBackground* b = Backgrounds.Get(Int(a[0]));
  const CBackground* o = Backgrounds.Get(Int(a[1]));
  if (!b || !o) return;
  // Both images are converted to bitmaps, the alpha of background a[1] is copied into a[0]'s
  // bitmap, and the result replaces a[0]'s image. If either background is missing, nothing
  // happens.
  TBitmap32 img = RecordToBitmap(b->image);
  img.AlphaFrom(RecordToBitmap(o->image));
  BackgroundSetImage(*b, img);
}
int NewBackground(TBitmap32 img, bool removeBack, bool smooth) {
  // The background is registered first and then receives its image; PrepareFrame applies the
  // removeBack and smooth flags to img before it is stored.
  int id = Backgrounds.AddNew(std::make_unique<CBackground>());
  PrepareFrame(img, removeBack, smooth);
  BackgroundSetImage(*Backgrounds.Get(id), img);
  return id;
}
// Unlike the sprite grabs, these flags use the ordinary truth test.
HANDLER(BackgroundCreateFromScreenFn) { r.SetReal(NewBackground(GrabScreen(a), B(a[4]), B(a[5]))); }
HANDLER(BackgroundCreateFromSurfaceFn) { r.SetReal(NewBackground(GrabSurface(a), B(a[5]), B(a[6]))); }
HANDLER(BackgroundCreateColorFn) {
  TBitmap32 img;
  int64_t c = Int64(a[2]);
  // The game colour keeps red in the low byte. Here red moves to bits 16 to 23, blue moves to the
  // low byte, and alpha is forced to 0xFF, so the game colour 0x0000FF becomes 0xFFFF0000.
  uint32_t argb = 0xFF000000u | uint32_t((c & 0xFF) << 16) | uint32_t(c & 0xFF00) | uint32_t((c >> 16) & 0xFF);
  // Sizes come from game code: refuse what cannot be held.
  if (!img.CreateFilled(Int(a[0]), Int(a[1]), argb)) {
    r.SetReal(-1);
    return;
  }
  r.SetReal(NewBackground(std::move(img), false, false));
}
HANDLER(BackgroundCreateGradientFn) {
  int w = Int(a[0]), h = Int(a[1]);
  // The size check treats any side below 1 as 1, but the unadjusted w and h are what go to
  // MakeGradient.
  if (!TBitmap32::SizeAllowed(std::max(w, 1), std::max(h, 1))) {
    r.SetReal(-1);
    return;
  }
  r.SetReal(NewBackground(MakeGradient(w, h, Int64(a[2]), Int64(a[3]), Int(a[4])), false, false));
}
HANDLER(BackgroundAddFn) {
  auto b = std::make_unique<CBackground>();
  // On failure the texture of the unregistered background is freed and -1 is returned, so no id is
  // used.
  if (!BackgroundLoadPicture(*b, HostPath(Str(a[0])), B(a[1]), B(a[2]))) {
    BackgroundFreeTexture(*b);
    r.SetReal(-1);
    return;
  }
  r.SetReal(Backgrounds.AddNew(std::move(b)));
}
HANDLER(BackgroundReplaceFn) {
  CBackground* b = BackgroundOrError(a[0], "Trying to replace non-existing background.");
  // Returns the loader's result; for a missing background the error is reported and no result is
  // set.
  if (b) r.SetReal(BackgroundLoadPicture(*b, HostPath(Str(a[1])), B(a[2]), B(a[3])));
}
HANDLER(BackgroundAddBackgroundFn) {
  auto b = std::make_unique<CBackground>();
  if (!BackgroundLoadFile(*b, HostPath(Str(a[0])))) {
    r.SetReal(-1);
    return;
  }
  r.SetReal(Backgrounds.AddNew(std::move(b)));
}
HANDLER(BackgroundReplaceBackgroundFn) {
  CBackground* b = BackgroundOrError(a[0], "Trying to replace non-existing background.");
  if (b) r.SetReal(BackgroundLoadFile(*b, HostPath(Str(a[1]))));
}
HANDLER(BackgroundDeleteFn) {
  CBackground* b = BackgroundOrError(a[0], "Trying to delete non-existing background.");
  if (!b) return;
  BackgroundFreeTexture(*b);
  // The texture is freed before the entry is removed; the result 1 is set only when the background
  // existed.
  Backgrounds.Delete(Int(a[0]));
  r.SetReal(1);
}
HANDLER(BackgroundDuplicateFn) {
  const CBackground* b = BackgroundOrError(a[0], "Trying to duplicate non-existing background.");
  if (!b) return;
  auto copy = std::make_unique<CBackground>();
  copy->image = b->image;
  // The copy gets its own texture, built from the copied image, instead of sharing the source's
  // texture id.
  BackgroundCreateTexture(*copy);
  r.SetReal(Backgrounds.AddNew(std::move(copy)));
}
HANDLER(BackgroundAssignFn) {
  int dst = Int(a[0]);
  const CBackground* src = Backgrounds.Get(Int(a[1]));
  // The same range rule applies as in sprite_assign; a free slot becomes __newbackground followed
  // by its index.
  if (!src || dst < 0 || dst >= Backgrounds.Count()) {
    GameError("Error assigning a background.");
    return;
  }
  if (!Backgrounds.Exists(dst))
    Backgrounds.Set(dst, std::make_unique<CBackground>(), "__newbackground" + std::to_string(dst));
  CBackground* d = Backgrounds.Get(dst);
  // Assigning a background to itself stops here, before a second texture is built for the same
  // image.
  if (d == src) return;
  d->image = src->image;
  BackgroundCreateTexture(*d);
}
HANDLER(BackgroundSaveFn) {
  const CBackground* b = BackgroundOrError(a[0], "Trying to save non-existing background bitmap.");
  if (!b) return;
  std::string path = SavePath(Str(a[1]), "Trying to save background bitmap to empty image file name.");
  TBitmap32 img = RecordToBitmap(b->image);
  // The bitmap is built even when the path is empty; a file is written only when both the path and
  // the image are non-empty.
  if (!path.empty() && !img.Empty()) WritePictureFile(img, path);
}

// ---- textures ---------------------------------------------------------------------------------

int64_t Frame(CInstance* self, const RValue& v) {
  double f = v.real;
  // A negative frame selects the calling instance's current image index through the hook, or 0
  // when no hook is set. floor then drops the fraction, so 2.7 draws frame 2, and -1 with an image
  // index of 3.4 draws frame 3.
  if (f < 0) f = GraphicsHooks.selfImageIndex ? GraphicsHooks.selfImageIndex(self) : 0;
  return RoundToInt64(std::floor(f));
}
HANDLER(SpriteGetTextureFn) {
  const CSprite* s = SpriteOrError(a[0], "Trying to get texture from non-existing sprite.");
  // A missing sprite is reported and gives -1; otherwise SpriteFrameTexture supplies the texture
  // id of the chosen frame.
  r.SetReal(s ? SpriteFrameTexture(*s, Frame(self, a[1])) : -1);
}
HANDLER(BackgroundGetTextureFn) {
  const CBackground* b = BackgroundOrError(a[0], "Trying to get texture from non-existing background.");
  r.SetReal(b ? b->texture : -1);
}

// ---- drawing ----------------------------------------------------------------------------------

const CSprite* DrawnSprite(const RValue& v) { return SpriteOrError(v, "Trying to draw non-existing sprite."); }
const CBackground* DrawnBackground(const RValue& v) {
  return BackgroundOrError(v, "Trying to draw non-existing background.");
}
void RoomArea(double& w, double& h) {
  // The room size comes from the hook when one is set and reports success; otherwise the
  // renderer's used width and height take its place.
  if (!GraphicsHooks.roomSize || !GraphicsHooks.roomSize(w, h)) {
    w = Graphics::UsedWidth();
    h = Graphics::UsedHeight();
  }
}
void Tiled(int t, double x, double y, double xs, double ys, int64_t c, double alpha) {
  double w, h;
  RoomArea(w, h);
  // The tiled area always starts at 0,0 and spans the room size.
  TextureDrawTiled(t, true, true, 0, 0, x, y, xs, ys, 0, 0, w, h, c, alpha);
}

HANDLER(DrawSpriteFn) {
  if (const CSprite* s = DrawnSprite(a[0])) SpriteDraw(*s, Frame(self, a[1]), D(a[2]), D(a[3]));
}
HANDLER(DrawSpriteExtFn) {
  // a[7] is the colour and a[8] the alpha; the other arguments pass through as reals.
  if (const CSprite* s = DrawnSprite(a[0]))
    SpriteDrawTransformed(*s, Frame(self, a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]), D(a[6]), Int64(a[7]),
                          D(a[8]));
}
HANDLER(DrawSpriteStretchedFn) {
  if (const CSprite* s = DrawnSprite(a[0]))
    SpriteDrawStretched(*s, Frame(self, a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]), kWhite, 1);
}
HANDLER(DrawSpriteStretchedExtFn) {
  if (const CSprite* s = DrawnSprite(a[0]))
    SpriteDrawStretched(*s, Frame(self, a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]), Int64(a[6]), D(a[7]));
}
HANDLER(DrawSpritePartFn) {
  // Unit scales are placed between the part rectangle and the colour.
  if (const CSprite* s = DrawnSprite(a[0]))
    SpriteDrawPart(*s, Frame(self, a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]), D(a[6]), D(a[7]), 1, 1, kWhite, 1);
}
HANDLER(DrawSpritePartExtFn) {
  if (const CSprite* s = DrawnSprite(a[0]))
    SpriteDrawPart(*s, Frame(self, a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]), D(a[6]), D(a[7]), D(a[8]), D(a[9]),
                   Int64(a[10]), D(a[11]));
}
HANDLER(DrawSpriteGeneralFn) {
  // The four colour arguments a[11] to a[14] follow the reals, and a[15] is the alpha.
  if (const CSprite* s = DrawnSprite(a[0]))
    SpriteDrawGeneral(*s, Frame(self, a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]), D(a[6]), D(a[7]), D(a[8]),
                      D(a[9]), D(a[10]), Int64(a[11]), Int64(a[12]), Int64(a[13]), Int64(a[14]), D(a[15]));
}
// Tiling covers the whole room whatever the view.
void SpriteTiled(CInstance* self, const RValue* a, double xs, double ys, int64_t c, double alpha) {
  const CSprite* s = DrawnSprite(a[0]);
  if (!s) return;
  double w, h;
  RoomArea(w, h);
  // The ext variant supplies a[4] and a[5] as the two factors, a[6] as the colour and a[7] as the
  // alpha; the plain variant uses 1, 1, kWhite and 1.
  SpriteDrawTiled(*s, Frame(self, a[1]), D(a[2]), D(a[3]), xs, ys, c, alpha, 0, 0, w, h);
}
HANDLER(DrawSpriteTiledFn) { SpriteTiled(self, a, 1, 1, kWhite, 1); }
HANDLER(DrawSpriteTiledExtFn) { SpriteTiled(self, a, D(a[4]), D(a[5]), Int64(a[6]), D(a[7])); }

HANDLER(DrawBackgroundFn) {
  if (const CBackground* b = DrawnBackground(a[0])) BackgroundDraw(*b, D(a[1]), D(a[2]));
}
HANDLER(DrawBackgroundExtFn) {
  if (const CBackground* b = DrawnBackground(a[0]))
    BackgroundDrawTransformed(*b, D(a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]), Int64(a[6]), D(a[7]));
}
HANDLER(DrawBackgroundStretchedFn) {
  if (const CBackground* b = DrawnBackground(a[0]))
    BackgroundDrawStretched(*b, D(a[1]), D(a[2]), D(a[3]), D(a[4]), kWhite, 1);
}
HANDLER(DrawBackgroundStretchedExtFn) {
  if (const CBackground* b = DrawnBackground(a[0]))
    BackgroundDrawStretched(*b, D(a[1]), D(a[2]), D(a[3]), D(a[4]), Int64(a[5]), D(a[6]));
}
HANDLER(DrawBackgroundPartFn) {
  if (const CBackground* b = DrawnBackground(a[0]))
    BackgroundDrawPart(*b, D(a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]), D(a[6]), 1, 1, kWhite, 1);
}
HANDLER(DrawBackgroundPartExtFn) {
  if (const CBackground* b = DrawnBackground(a[0]))
    BackgroundDrawPart(*b, D(a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]), D(a[6]), D(a[7]), D(a[8]), Int64(a[9]),
                       D(a[10]));
}
HANDLER(DrawBackgroundGeneralFn) {
  if (const CBackground* b = DrawnBackground(a[0]))
    BackgroundDrawGeneral(*b, D(a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]), D(a[6]), D(a[7]), D(a[8]), D(a[9]),
                          Int64(a[10]), Int64(a[11]), Int64(a[12]), Int64(a[13]), D(a[14]));
}
void BackgroundTiled(const RValue* a, double xs, double ys, int64_t c, double alpha) {
  const CBackground* b = DrawnBackground(a[0]);
  if (!b) return;
  double w, h;
  RoomArea(w, h);
  // Backgrounds take no frame argument, so their arguments start one position earlier than the
  // sprite ones, and the ext variant's factors are a[3] and a[4].
  BackgroundDrawTiled(*b, true, true, D(a[1]), D(a[2]), xs, ys, c, alpha, 0, 0, w, h);
}
HANDLER(DrawBackgroundTiledFn) { BackgroundTiled(a, 1, 1, kWhite, 1); }
HANDLER(DrawBackgroundTiledExtFn) { BackgroundTiled(a, D(a[3]), D(a[4]), Int64(a[5]), D(a[6])); }

// Surfaces tile over the room like backgrounds.
int TiledSurface(const RValue& v) {
  // Reports a missing surface and returns -1, so the tiled handlers skip the draw.
  const RSurface* s = SurfaceGet(Int(v));
  if (!s) GameError("Trying to use non-existing surface.");
  return s ? s->texture : -1;
}
HANDLER(DrawSurfaceTiledFn) {
  int t = TiledSurface(a[0]);
  if (t >= 0) Tiled(t, D(a[1]), D(a[2]), 1, 1, kWhite, 1);
}
HANDLER(DrawSurfaceTiledExtFn) {
  int t = TiledSurface(a[0]);
  if (t >= 0) Tiled(t, D(a[1]), D(a[2]), D(a[3]), D(a[4]), Int64(a[5]), D(a[6]));
}

#undef HANDLER

// Some names are aliases that share one handler, such as sprite_get_name and sprite_name; the
// numeric sprite queries are instances of SpriteQuery.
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
  // The count is taken from the array size, so the table can grow without any change to this call.
  RegisterFunctions(kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0]));
}
