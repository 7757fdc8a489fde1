/*
 * Keeps sprite and background pictures, their textures and their masks in step as pictures are
 * loaded, added, merged, copied and saved. A record can give its pixels up to its texture, after
 * which it has a size but no pixels (HeldByTexture). Readers go through SpriteFrameImage or
 * BackgroundImage, which read such pixels back from the texture. Changes to frames end in
 * SpriteCreateTextures, which takes held pictures back, frees the old textures and makes one per
 * frame; most callers then rebuild masks. TakeBackHeldPictures reads from the live textures before
 * dropping their ids, so the CreateAll functions can rebuild them later.
 */
#include "graphics/sprite/Sprite_Main.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "code/Code_Memory.h"

#include "image/Image_Bitmap.h"
#include "image/Image_Load.h"
#include "image/Image_Png.h"
#include "graphics/render/Graphics_Texture.h"
#include "system/File_Tables.h"

namespace {

bool FileExists(const std::string& path) {
  struct stat st;
  // Only a regular file counts; a directory of that name fails.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only the path's characters are lowered, so ext must be lowercase: "A.GIF" matches ".gif".
bool HasExtension(const std::string& path, const char* ext) {
  size_t n = std::strlen(ext);
  if (path.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != ext[i]) return false;
  return true;
}

// The frame defaults after loads and additions: one automatic precise mask.
RMaskParams DefaultMasks(bool separate) {
  // All other fields keep the RMaskParams defaults.
  RMaskParams p;
  p.separate = separate;
  return p;
}

// The canvas colour of GIF frames (game colour 0x008040).
constexpr uint32_t kGifCanvas = 0xFF408000;

}  // namespace

CImage RecordToBitmap(const RBitmapRecord& r) {
  CImage b;
  // Pixels are copied only when there are width times height times 4 bytes, e.g. 24 for 2 by 3.
  // Otherwise the image comes back without them.
  if (r.width > 0 && r.height > 0 && r.pixels.size() == size_t(r.width) * size_t(r.height) * 4 &&
      b.Create(r.width, r.height))
    std::memcpy(b.Bytes(), r.pixels.data(), r.pixels.size());
  return b;
}

RBitmapRecord BitmapToRecord(const CImage& b) {
  RBitmapRecord r;
  // An empty image gives a default record: zero size and no pixels.
  if (b.Empty()) return r;
  r.width = b.Width();
  r.height = b.Height();
  r.pixels.assign(b.Bytes(), b.Bytes() + size_t(r.width) * size_t(r.height) * 4);
  return r;
}

// ---- pictures held by their textures -------------------------------------------------------

namespace {

size_t PictureBytes(const RBitmapRecord& r) {
  // Zero for any non-positive size, so a picture without a real size is never held.
  return r.width > 0 && r.height > 0 ? size_t(r.width) * size_t(r.height) * 4 : 0;
}

RBitmapRecord ImageOf(const RBitmapRecord& r, int texture, const char* what) {
  // A record that still holds its pixels is returned as it is.
  if (!HeldByTexture(r)) return r;
  // The read-back bytes are accounted under what before they are allocated.
  MemoryReserve(int64_t(PictureBytes(r)), what);  // read back beside the texture
  RBitmapRecord out;
  out.width = r.width;
  out.height = r.height;
  out.pixels.resize(PictureBytes(r));
  // A failed read leaves the pixels empty, so the result still looks held.
  if (!TextureReadPixels(texture, out.pixels.MutableData())) out.pixels.clear();
  return out;
}

// A texture of the record's picture; the record then gives its pixels up
// when the texture holds them all (a view into its inflated block gives
// back its pages, and the block goes with the last view into it).
int TextureOfRecord(RBitmapRecord& r) {
  const size_t bytes = PictureBytes(r);
  // A picture that is empty, or whose pixel count does not match its size, gets no texture (-1).
  if (!bytes || r.pixels.size() != bytes) return -1;
  const int t = TextureCreateFromPixels(r.width, r.height, r.pixels.data());
  // The pixels are released only when the texture reports holding the whole image; otherwise the
  // record keeps them.
  if (TextureHoldsImage(t)) r.pixels.Release();
  return t;
}

}  // namespace

bool HeldByTexture(const RBitmapRecord& r) { return r.pixels.empty() && PictureBytes(r) > 0; }

RBitmapRecord SpriteFrameImage(const CSprite& s, size_t frame) {
  // Unlike SpriteWrapFrame, an index past the end gives an empty record rather than wrapping.
  if (frame >= s.frames.size()) return {};
  // A frame without a texture entry passes -1.
  return ImageOf(s.frames[frame], frame < s.textures.size() ? s.textures[frame] : -1, "a sprite");
}

std::vector<RBitmapRecord> SpriteFrameImages(const CSprite& s) {
  std::vector<RBitmapRecord> out;
  out.reserve(s.frames.size());
  for (size_t i = 0; i < s.frames.size(); ++i) out.push_back(SpriteFrameImage(s, i));
  return out;
}

RBitmapRecord BackgroundImage(const CBackground& b) { return ImageOf(b.image, b.texture, "a background"); }

int64_t SpritePixelBytes(const CSprite& s) {
  int64_t bytes = 0;
  // Counts held frames too, since PictureBytes goes by width and height only.
  for (const RBitmapRecord& f : s.frames) bytes += int64_t(PictureBytes(f));
  return bytes;
}

// ---- geometry -----------------------------------------------------------------------------

int SpriteWidth(const CSprite& s) { return s.frames.empty() ? 1 : s.frames[0].width; }
// Frame 0 gives the size for every frame; a sprite without frames reports 1.
int SpriteHeight(const CSprite& s) { return s.frames.empty() ? 1 : s.frames[0].height; }

RBox SpriteBBox(const CSprite& s) {
  if (s.frames.empty()) return {};
  // Without masks the box is the whole picture, inclusive: 32 by 16 gives 0, 0, 31, 15.
  if (s.masks.empty()) return {0, 0, SpriteWidth(s) - 1, SpriteHeight(s) - 1};
  return SpriteBoxOf(s.masks);
}

int SpriteWrapFrame(const CSprite& s, int64_t frame) {
  int64_t n = int64_t(s.frames.size());
  if (n == 0) return -1;
  // The remainder is brought into range: with 3 frames, -1 gives -1, then 2, and 7 gives 1. With
  // no frames the result is -1.
  int64_t f = frame % n;
  return int(f < 0 ? f + n : f);
}

int SpriteFrameTexture(const CSprite& s, int64_t frame) {
  int f = SpriteWrapFrame(s, frame);
  // Gives -1 when there are fewer textures than frames.
  return f < 0 || size_t(f) >= s.textures.size() ? -1 : s.textures[size_t(f)];
}

// ---- textures and masks --------------------------------------------------------------------

void SpriteFreeTextures(CSprite& s) {
  // Every id is freed, including -1 entries.
  for (int t : s.textures) TextureFree(t);
  s.textures.clear();
}

void SpriteCreateTextures(CSprite& s) {
  // Pictures held by the textures about to go come back first.
  for (size_t i = 0; i < s.frames.size(); ++i)
    if (HeldByTexture(s.frames[i])) s.frames[i] = SpriteFrameImage(s, i);
  // Held pictures must come back before this, since freeing a texture loses the only copy of their
  // pixels.
  SpriteFreeTextures(s);
  for (RBitmapRecord& f : s.frames) {
    int t = TextureOfRecord(f);
    TexturePreload(t);
    // Each frame gets an entry, even -1, so the texture count equals the frame count;
    // CreateAllSpriteTextures tests that.
    s.textures.push_back(t);
  }
}

void CreateAllSpriteTextures() {
  // Sprites given their textures while the game loaded keep them; those of
  // an earlier device were given back by TakeBackHeldPictures.
  for (int i = 0; i < Sprites.Count(); ++i)
    if (CSprite* s = Sprites.Get(i); s && s->textures.size() != s->frames.size()) SpriteCreateTextures(*s);
}

void SpriteClear(CSprite& s) {
  // separateMasks is left as it was.
  SpriteFreeTextures(s);
  s.frames.clear();
  s.masks.clear();
  s.xOrigin = s.yOrigin = 0;
}

void SpriteSetMasks(CSprite& s, const RMaskParams& p) {
  s.masks.clear();
  // The separate setting is stored even when there are no frames, so later additions keep it.
  s.separateMasks = p.separate;
  if (s.frames.empty()) return;
  RMaskSettings settings;
  settings.tolerance = p.tolerance;
  settings.kind = p.shape;
  settings.boxMode = p.boxKind;
  settings.box = {p.left, p.top, p.right, p.bottom};
  // SpriteFrameImages reads held frames back, so masks can be built after textures take the
  // pixels.
  s.masks = MakeSpriteMasks(SpriteFrameImages(s), p.separate, settings);
}

// ---- loading --------------------------------------------------------------------------------

void PrepareFrame(CImage& b, bool removeBack, bool smooth) {
  if (b.Empty()) return;
  // The background colour is the bottom-left pixel with only its low 24 bits kept. The steps run
  // in this order: remove, smooth, then fix transparent colours.
  if (removeBack) b.RemoveBackground(b.Pixel(0, b.Height() - 1) & 0xFFFFFF, 0);
  if (smooth) b.SmoothEdges();
  if (removeBack) b.FixTransparentColors();
}

bool SpriteLoadPicture(CSprite& s, const std::string& path, int64_t n, bool removeBack,
                       bool smooth, int xOrigin, int yOrigin) {
  // A missing file returns false with the sprite untouched.
  if (!FileExists(path)) return false;
  std::vector<CImage> frames;
  if (HasExtension(path, ".gif")) {
    if (!LoadGifFrames(path, kGifCanvas, frames)) return false;
    // A GIF that fails to decode leaves the sprite as it was. Other formats clear it first, so a
    // failed decode leaves an emptied sprite with reset masks.
    SpriteClear(s);
  } else {
    SpriteClear(s);
    CImage whole;
    if (!LoadBitmapFile(path, whole) || whole.Empty()) {
      SpriteSetMasks(s, DefaultMasks(false));
      return false;
    }
    // More frames than columns would give empty frames.
    int64_t count = std::clamp<int64_t>(n, 1, whole.Width());
    int fw = int(whole.Width() / count);
    for (int64_t i = 0; i < count; ++i) {
      CImage f;
      f.Create(fw, whole.Height());
      f.CopyRect(whole, int(i * fw), 0, fw, whole.Height(), 0, 0);
      frames.push_back(std::move(f));
    }
  }
  for (CImage& f : frames) {
    PrepareFrame(f, removeBack, smooth);
    s.frames.push_back(BitmapToRecord(f));
  }
  s.xOrigin = xOrigin;
  s.yOrigin = yOrigin;
  // Textures come before masks; the masks read frames through SpriteFrameImages either way.
  SpriteCreateTextures(s);
  SpriteSetMasks(s, DefaultMasks(false));
  return true;
}

bool SpriteLoadSpriteFile(CSprite& s, const std::string& path) {
  RSpriteFile file;
  if (!LoadSpriteFile(path, file)) return false;
  // The sprite is cleared only after the file has been read, so a bad file leaves it unchanged.
  SpriteClear(s);
  s.xOrigin = file.xOrigin;
  s.yOrigin = file.yOrigin;
  for (const RBitmapRecord& r : file.frames) {
    CImage b = RecordToBitmap(r);
    b.FixTransparentColors();
    // A record that cannot be turned into an image is kept as read.
    s.frames.push_back(b.Empty() ? r : BitmapToRecord(b));
  }
  SpriteCreateTextures(s);
  RMaskParams p;
  p.separate = file.separateMasks;
  p.boxKind = file.boundingBoxKind;
  p.left = file.left;
  p.right = file.right;
  p.bottom = file.bottom;
  p.top = file.top;
  p.shape = file.maskShape;
  p.tolerance = file.alphaTolerance;
  // Masks follow the file's parameters, not the defaults.
  SpriteSetMasks(s, p);
  return true;
}

bool SpriteWriteSpriteFile(const CSprite& s, const RMaskParams& p, const std::string& hostPath) {
  RSpriteFile f;
  f.xOrigin = s.xOrigin;
  f.yOrigin = s.yOrigin;
  // Held frames are read back from their textures. Only the parameters p go into the file, not the
  // masks.
  f.frames = SpriteFrameImages(s);
  f.maskShape = p.shape;
  f.alphaTolerance = p.tolerance;
  f.separateMasks = p.separate;
  f.boundingBoxKind = p.boxKind;
  f.left = p.left;
  f.right = p.right;
  f.bottom = p.bottom;
  f.top = p.top;
  CStream out;
  SaveSpriteFile(out, f);
  return WriteFileAtomic(hostPath, out.View());
}

// ---- frames ---------------------------------------------------------------------------------

namespace {
// Resampled to the sprite's size; an empty picture gives an empty frame
// (resampling it would divide by zero).
RBitmapRecord FitFrame(const CImage& b, int w, int h) {
  if (b.Empty()) return {};
  // A picture already at the size is copied without resampling.
  if (b.Width() == w && b.Height() == h) return BitmapToRecord(b);
  return BitmapToRecord(b.Resampled(w, h, 1));
}
}  // namespace

void SpriteAddFrame(CSprite& s, CImage frame, bool removeBack, bool smooth) {
  if (frame.Empty()) return;  // an empty grab adds no frame
  PrepareFrame(frame, removeBack, smooth);
  // The first frame sets the sprite's size; later frames are resampled to frame 0's size.
  if (s.frames.empty())
    s.frames.push_back(BitmapToRecord(frame));
  else
    s.frames.push_back(FitFrame(frame, SpriteWidth(s), SpriteHeight(s)));
  SpriteCreateTextures(s);
  // Masks are rebuilt with default parameters, keeping only the separate setting.
  SpriteSetMasks(s, DefaultMasks(s.separateMasks));
}

void SpriteMerge(CSprite& dst, const CSprite& src) {
  bool empty = dst.frames.empty();
  // Frames take dst's size, or src's when dst has none.
  int w = empty ? SpriteWidth(src) : SpriteWidth(dst), h = empty ? SpriteHeight(src) : SpriteHeight(dst);
  // Reserves eight bytes per pixel per source frame: 3 frames of 32 by 32 reserve 24576.
  MemoryReserve(int64_t(src.frames.size()) * w * h * 8, "a sprite");
  std::vector<RBitmapRecord> add;
  // Frames are collected before any is appended, so merging a sprite into itself reads only its
  // original frames.
  for (size_t i = 0; i < src.frames.size(); ++i) add.push_back(FitFrame(RecordToBitmap(SpriteFrameImage(src, i)), w, h));
  for (auto& f : add) dst.frames.push_back(std::move(f));
  SpriteCreateTextures(dst);
  SpriteSetMasks(dst, DefaultMasks(dst.separateMasks));
}

void SpriteCopy(CSprite& dst, const CSprite& src) {
  if (&dst == &src) return;
  MemoryReserve(SpritePixelBytes(src) * 2, "a sprite");  // record and texture
  // src's frames are read back before dst is touched.
  std::vector<RBitmapRecord> frames = SpriteFrameImages(src);
  SpriteFreeTextures(dst);
  dst.xOrigin = src.xOrigin;
  dst.yOrigin = src.yOrigin;
  dst.frames = std::move(frames);
  dst.separateMasks = src.separateMasks;
  // Masks are copied rather than rebuilt from the frames.
  dst.masks = src.masks;
  SpriteCreateTextures(dst);
}

void SpriteAlphaFrom(CSprite& s, const CSprite& other) {
  if (other.frames.empty()) return;  // i mod 0
  const std::vector<RBitmapRecord> others = SpriteFrameImages(other);
  for (size_t i = 0; i < s.frames.size(); ++i) {
    CImage b = RecordToBitmap(SpriteFrameImage(s, i));
    // The other sprite's frames repeat: with 5 frames against 2, frame 4 takes the other's frame
    // 0.
    b.AlphaFrom(RecordToBitmap(others[i % others.size()]));
    // A frame whose image could not be made keeps its old record.
    if (!b.Empty()) s.frames[i] = BitmapToRecord(b);
  }
  // Textures are remade, but the masks are not rebuilt.
  SpriteCreateTextures(s);
}

bool SpriteSaveFrame(const CSprite& s, int64_t frame, const std::string& hostPath) {
  // No wrapping: an index out of range returns false.
  if (frame < 0 || frame >= int64_t(s.frames.size())) return false;
  CImage b = RecordToBitmap(SpriteFrameImage(s, size_t(frame)));
  if (b.Empty()) return false;
  return WritePictureFile(b, hostPath);
}

bool SpriteSaveStrip(const CSprite& s, const std::string& hostPath) {
  if (s.frames.empty()) return false;
  int w = SpriteWidth(s), h = SpriteHeight(s);
  CImage strip;
  // The strip width is checked in 64 bits before the int multiplication.
  if (!CImage::SizeAllowed(int64_t(w) * int64_t(s.frames.size()), h) ||
      !strip.Create(int(w * s.frames.size()), h))
    return false;
  for (size_t i = 0; i < s.frames.size(); ++i) {
    CImage f = RecordToBitmap(SpriteFrameImage(s, i));
    // Each frame is copied at column i times w, using frame 0's size.
    strip.CopyRect(f, 0, 0, w, h, int(i) * w, 0);
  }
  // Always written as PNG, whatever the path's extension.
  return WritePNG(strip, hostPath);
}

// ---- backgrounds ------------------------------------------------------------------------------

void BackgroundFreeTexture(CBackground& b) {
  // The texture is freed even when it is -1.
  TextureFree(b.texture);
  b.texture = -1;
}

void BackgroundCreateTexture(CBackground& b) {
  // A held picture is read back before its texture is freed.
  if (HeldByTexture(b.image)) b.image = BackgroundImage(b);
  BackgroundFreeTexture(b);
  b.texture = TextureOfRecord(b.image);
  TexturePreload(b.texture);
}

void CreateAllBackgroundTextures() {
  // Only backgrounds without a texture get one.
  for (int i = 0; i < Backgrounds.Count(); ++i)
    if (CBackground* b = Backgrounds.Get(i); b && b->texture < 0) BackgroundCreateTexture(*b);
}

void TakeBackHeldPictures() {
  for (int i = 0; i < Sprites.Count(); ++i)
    if (CSprite* s = Sprites.Get(i)) {
      for (size_t f = 0; f < s->frames.size(); ++f)
        if (HeldByTexture(s->frames[f])) s->frames[f] = SpriteFrameImage(*s, f);
      // Ids are dropped without TextureFree; the pixels are already back in the records.
      s->textures.clear();
    }
  for (int i = 0; i < Backgrounds.Count(); ++i)
    if (CBackground* b = Backgrounds.Get(i)) {
      if (HeldByTexture(b->image)) b->image = BackgroundImage(*b);
      b->texture = -1;
    }
}

void BackgroundSetImage(CBackground& b, const CImage& image) {
  // An empty image gives an empty record, and so texture -1.
  b.image = BitmapToRecord(image);
  BackgroundCreateTexture(b);
}

bool BackgroundLoadPicture(CBackground& b, const std::string& path, bool removeBack, bool smooth) {
  if (!FileExists(path)) return false;
  CImage img;
  if (!LoadBitmapFile(path, img) || img.Empty()) {
    // A file that exists but fails to decode clears the background's picture.
    BackgroundSetImage(b, CImage());
    return false;
  }
  PrepareFrame(img, removeBack, smooth);
  BackgroundSetImage(b, img);
  return true;
}

bool BackgroundLoadFile(CBackground& b, const std::string& path) {
  RBitmapRecord r;
  if (!LoadBackgroundFile(path, r)) return false;
  CImage img = RecordToBitmap(r);
  img.FixTransparentColors();
  BackgroundSetImage(b, img);
  return true;
}

bool BackgroundWriteFile(const CBackground& b, const std::string& hostPath) {
  CStream out;
  SaveBackgroundFile(out, BackgroundImage(b));
  return WriteFileAtomic(hostPath, out.View());
}
