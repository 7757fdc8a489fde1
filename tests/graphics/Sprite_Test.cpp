// Sprites and backgrounds: loading from pictures, GIFs and the product's own
// files, refusing bad ones, the table functions, saving, gradients and the
// drawing families read back from the back buffer.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Gfx_Fixture.h"
#include "code/Instance_Class.h"
#include "image/Image_Bitmap.h"
#include "image/Image_Load.h"
#include "image/Image_Png.h"
#include "graphics/sprite/Function_Sprite.h"
#include "graphics/Gif_Maker.h"
#include "graphics/sprite/Sprite_Main.h"
#include "loader/Game_Load.h"
#include "support/Game_Fixture.h"
#include "support/BuiltinCall.h"

namespace {

std::string Temp(const std::string& name) { return testing::TempDir() + "/spr_" + name; }

// A picture of `frames` equal columns, column i filled with colours[i].
std::string WriteStrip(const std::string& name, int fw, int h, std::vector<uint32_t> colours) {
  CImage b;
  b.Create(fw * int(colours.size()), h);
  for (size_t i = 0; i < colours.size(); ++i) b.FillRect(int(i) * fw, 0, fw, h, colours[i]);
  std::string path = Temp(name);
  EXPECT_TRUE(WritePNG(b, path));
  return path;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadHead(const std::string& path, size_t n) {
  std::ifstream f(path, std::ios::binary);
  std::string s(n, '\0');
  f.read(s.data(), std::streamsize(n));
  return s;
}

// Two 2×2 frames; frame f paints pixel (f, 0), the rest transparent.
std::string WriteGif(const std::string& name, int disposal) {
  const std::vector<uint8_t> out = MakeGif(2, disposal);
  std::string path = Temp(name);
  WriteBytes(path, std::string(out.begin(), out.end()));
  return path;
}

class SpriteTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    ClearLastError();
  }
  static const CSprite& Spr(double id) { return *Sprites.Get(int(id)); }
};

TEST_F(SpriteTest, StripsSplitIntoEqualFrames) {
  std::string path = WriteStrip("strip.png", 32, 32, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  double four = CallFn("sprite_add", {path, 4, 0.0, 0.0, 3, 5}).real;
  ASSERT_GE(four, 0);
  EXPECT_EQ(CallFn("sprite_get_number", {four}).real, 4);
  EXPECT_EQ(CallFn("sprite_get_width", {four}).real, 32);
  EXPECT_EQ(CallFn("sprite_get_xoffset", {four}).real, 3);
  EXPECT_EQ(CallFn("sprite_get_yoffset", {four}).real, 5);
  EXPECT_EQ(RecordToBitmap(SpriteFrameImage(Spr(four), 2)).Pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(Spr(four).textures.size(), 4u);

  // 128 / 3 = 42: the last two columns are dropped.
  double three = CallFn("sprite_add", {path, 3, 0.0, 0.0, 0.0, 0.0}).real;
  EXPECT_EQ(CallFn("sprite_get_width", {three}).real, 42);
  EXPECT_EQ(RecordToBitmap(SpriteFrameImage(Spr(three), 1)).Pixel(0, 0), 0xFF00FF00u);  // x = 42
  // More frames than columns would make empty frames: one per column.
  double many = CallFn("sprite_add", {path, 100000, 0.0, 0.0, 0.0, 0.0}).real;
  EXPECT_EQ(CallFn("sprite_get_number", {many}).real, 128);
  EXPECT_EQ(CallFn("sprite_get_width", {many}).real, 1);
}

TEST_F(SpriteTest, AnimatedGifIgnoresTheFrameCount) {
  double kept = CallFn("sprite_add", {WriteGif("kept.gif", DISPOSE_DO_NOT), 7, 0.0, 0.0, 0.0, 0.0}).real;
  ASSERT_GE(kept, 0);
  EXPECT_EQ(CallFn("sprite_get_number", {kept}).real, 2);
  CImage f1 = RecordToBitmap(SpriteFrameImage(Spr(kept), 1));
  EXPECT_EQ(f1.Pixel(0, 0), 0xFFFF0000u);  // left in place from frame 0
  EXPECT_EQ(f1.Pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(f1.Pixel(1, 1), 0xFF408000u);  // the canvas colour
}

TEST_F(SpriteTest, BadPicturesAndFilesFail) {
  std::string junk = Temp("junk.png");
  WriteBytes(junk, "\x89PNG\r\n\x1a\n not really");
  std::string empty = Temp("empty.gif");
  WriteBytes(empty, "");
  int before = Sprites.Count();
  EXPECT_EQ(CallFn("sprite_add", {junk, 1, 0.0, 0.0, 0.0, 0.0}).real, -1);
  EXPECT_EQ(CallFn("sprite_add", {empty, 1, 0.0, 0.0, 0.0, 0.0}).real, -1);
  EXPECT_EQ(CallFn("sprite_add", {Temp("missing.png"), 1, 0.0, 0.0, 0.0, 0.0}).real, -1);
  EXPECT_EQ(CallFn("sprite_add_sprite", {junk}).real, -1);
  EXPECT_EQ(CallFn("background_add", {junk, 0.0, 0.0}).real, -1);
  EXPECT_EQ(CallFn("background_add_background", {junk}).real, -1);
  EXPECT_EQ(Sprites.Count(), before);

  // Replacing with an undecodable picture leaves the sprite without frames;
  // with a missing file it is unchanged.
  double s = CallFn("sprite_add", {WriteStrip("one.png", 4, 4, {0xFFFF0000}), 1, 0.0, 0.0, 0.0, 0.0}).real;
  EXPECT_EQ(CallFn("sprite_replace", {s, Temp("missing.png"), 1, 0.0, 0.0, 0.0, 0.0}).real, 0);
  EXPECT_EQ(CallFn("sprite_get_number", {s}).real, 1);
  EXPECT_EQ(CallFn("sprite_replace", {s, junk, 1, 0.0, 0.0, 0.0, 0.0}).real, 0);
  EXPECT_EQ(CallFn("sprite_get_number", {s}).real, 0);
  EXPECT_EQ(CallFn("sprite_get_width", {s}).real, 1);
  EXPECT_EQ(CallFn("sprite_replace", {-5, junk, 1, 0.0, 0.0, 0.0, 0.0}).real, 0);
  EXPECT_EQ(LastErrorMessage(), "Trying to replace non-existing sprite.");

  // A sprite file cut short or with a damaged block is refused.
  CSprite good;
  SpriteLoadPicture(good, WriteStrip("two.png", 4, 4, {0xFF00FF00, 0xFF0000FF}), 2, false, false, 0, 0);
  std::string file = Temp("good.ldspr");
  ASSERT_TRUE(SpriteWriteSpriteFile(good, RMaskParams{}, file));
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  WriteBytes(Temp("cut.ldspr"), bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(CallFn("sprite_add_sprite", {Temp("cut.ldspr")}).real, -1);
  std::string bad = bytes;
  bad[0] ^= 1;  // the marker
  WriteBytes(Temp("bad.ldspr"), bad);
  EXPECT_EQ(CallFn("sprite_add_sprite", {Temp("bad.ldspr")}).real, -1);
  SpriteClear(good);
}

TEST_F(SpriteTest, SpriteAndBackgroundFilesRoundTrip) {
  CSprite src;
  ASSERT_TRUE(SpriteLoadPicture(src, WriteStrip("rt.png", 3, 2, {0xFF102030, 0x80405060}), 2, false,
                                false, 1, 2));
  std::string file = Temp("rt.ldspr");
  ASSERT_TRUE(SpriteWriteSpriteFile(src, RMaskParams{}, file));
  double id = CallFn("sprite_add_sprite", {file}).real;
  ASSERT_GE(id, 0);
  EXPECT_EQ(SpriteFrameImages(Spr(id)), SpriteFrameImages(src));
  EXPECT_EQ(CallFn("sprite_get_xoffset", {id}).real, 1);
  EXPECT_EQ(CallFn("sprite_get_yoffset", {id}).real, 2);
  EXPECT_EQ(CallFn("sprite_replace_sprite", {id, file}).real, 1);
  SpriteClear(src);

  double bg = CallFn("background_create_color", {5, 3, 0x00FF00}).real;
  ASSERT_GE(bg, 0);
  std::string bfile = Temp("rt.ldbck");
  ASSERT_TRUE(BackgroundWriteFile(*Backgrounds.Get(int(bg)), bfile));
  double back = CallFn("background_add_background", {bfile}).real;
  ASSERT_GE(back, 0);
  EXPECT_EQ(BackgroundImage(*Backgrounds.Get(int(back))), BackgroundImage(*Backgrounds.Get(int(bg))));
  EXPECT_EQ(CallFn("background_get_width", {back}).real, 5);
  EXPECT_EQ(RecordToBitmap(BackgroundImage(*Backgrounds.Get(int(back)))).Pixel(4, 2), 0xFF00FF00u);
}

TEST_F(SpriteTest, RemovingTheBackgroundKeysOnTheBottomLeftPixel) {
  CImage b;
  b.CreateFilled(4, 4, 0xFF00FF00);
  b.SetPixel(1, 1, 0xFFFF0000);
  b.SetPixel(3, 0, 0xFF00FF00);
  std::string path = Temp("key.png");
  ASSERT_TRUE(WritePNG(b, path));
  double id = CallFn("sprite_add", {path, 1, 1, 0.0, 0.0, 0.0}).real;
  CImage f = RecordToBitmap(SpriteFrameImage(Spr(id), 0));
  EXPECT_EQ(f.Pixel(3, 0) >> 24, 0u);  // every pixel of the key colour
  EXPECT_EQ(f.Pixel(0, 3) >> 24, 0u);
  EXPECT_EQ(f.Pixel(1, 1), 0xFFFF0000u);
}

TEST_F(SpriteTest, TableFunctions) {
  double id = CallFn("sprite_add", {WriteStrip("t.png", 2, 2, {0xFFFF0000, 0xFF00FF00}), 2, 0.0, 0.0, 0.0, 0.0}).real;
  int count = Sprites.Count();
  double dup = CallFn("sprite_duplicate", {id}).real;
  EXPECT_EQ(dup, count);
  EXPECT_EQ(CallFn("sprite_get_name", {dup}).str.str(), "__newsprite" + std::to_string(count));
  EXPECT_EQ(Spr(dup).frames, Spr(id).frames);
  EXPECT_NE(Spr(dup).textures[0], Spr(id).textures[0]);

  CallFn("sprite_merge", {dup, id});
  EXPECT_EQ(CallFn("sprite_get_number", {dup}).real, 4);
  CallFn("sprite_merge", {dup, dup});
  EXPECT_EQ(CallFn("sprite_get_number", {dup}).real, 8);

  EXPECT_EQ(CallFn("sprite_delete", {dup}).real, 1);
  ClearLastError();
  EXPECT_EQ(CallFn("sprite_get_width", {dup}).real, -1);
  EXPECT_EQ(CallFn("sprite_get_bbox_left", {dup}).real, -1);
  EXPECT_EQ(CallFn("sprite_get_name", {dup}).str.str(), "<undefined>");
  EXPECT_EQ(LastErrorMessage(), "");
  EXPECT_EQ(CallFn("sprite_delete", {dup}).real, 0);
  EXPECT_EQ(LastErrorMessage(), "Trying to delete non-existing sprite.");

  // Assigning refills a deleted slot; outside the table it is an error.
  CallFn("sprite_assign", {dup, id});
  EXPECT_EQ(CallFn("sprite_get_number", {dup}).real, 2);
  ClearLastError();
  CallFn("sprite_assign", {double(Sprites.Count()), id});
  EXPECT_EQ(LastErrorMessage(), "Error assigning a sprite.");

  // Alpha from a sprite without frames is ignored.
  double none = CallFn("sprite_add", {Temp("missing.png"), 1, 0.0, 0.0, 0.0, 0.0}).real;
  EXPECT_EQ(none, -1);
  CSprite* s = Sprites.Get(int(id));
  CSprite empty;
  SpriteAlphaFrom(*s, empty);
  EXPECT_EQ(s->frames.size(), 2u);
  EXPECT_EQ(CallFn("sprite_get_bbox_right", {id}).real, 1);
}

TEST_F(SpriteTest, SavingFramesAndStrips) {
  double id = CallFn("sprite_add", {WriteStrip("s.png", 2, 2, {0xFFFF0000, 0xFF00FF00}), 2, 0.0, 0.0, 0.0, 0.0}).real;
  std::string strip = Temp("strip_out.bmp");
  std::remove(strip.c_str());
  CallFn("sprite_save_strip", {id, strip});
  EXPECT_EQ(ReadHead(strip, 4), "\x89PNG");  // PNG whatever the extension
  std::vector<uint8_t> data;
  ASSERT_TRUE(ReadWholeFile(strip, data));
  CImage b;
  ASSERT_TRUE(DecodePNG(data.data(), data.size(), b));
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.Pixel(2, 1), 0xFF00FF00u);
  std::string frame = Temp("frame.bmp");
  std::remove(frame.c_str());
  CallFn("sprite_save", {id, 1, frame});
  EXPECT_EQ(ReadHead(frame, 2), "BM");
  std::string outside = Temp("outside.png");
  std::remove(outside.c_str());
  CallFn("sprite_save", {id, 2, outside});  // not wrapped: nothing written
  EXPECT_TRUE(ReadHead(outside, 1) == std::string(1, '\0'));
  CallFn("sprite_save", {id, 0.0, ""});
  EXPECT_EQ(LastErrorMessage(), "Trying to save sprite bitmap to empty image file name.");
}

// Once its texture holds a picture the record keeps no pixels; whatever
// reads pixels gets the very same ones back from the texture, also after
// the textures are made again.
TEST_F(SpriteTest, PicturesHeldByTheirTexturesGiveTheirPixelsBack) {
  auto noise = [](int w, int h, uint32_t seed) { return NoisePicture(w, h, seed); };
  // 20 x 12 pictures lie in 32 x 16 textures; the background of 16 x 16
  // fills its own.
  const std::vector<RBitmapRecord> frames = {noise(20, 12, 1), noise(20, 12, 2)};
  CSprite s;
  s.frames = frames;
  SpriteCreateTextures(s);
  ASSERT_EQ(s.textures.size(), 2u);
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_TRUE(HeldByTexture(s.frames[i])) << i;
    EXPECT_EQ(SpriteFrameImage(s, i), frames[i]) << i;
  }
  // Masks made from the held frames are those of the pictures.
  SpriteSetMasks(s, RMaskParams{true, 0, 0, 0, 0, 0, 0, 128});
  ASSERT_EQ(s.masks.size(), 2u);
  EXPECT_EQ(s.masks[1], MakeMask(frames[1], RMaskSettings{128, 0, 0, {}}));
  // A frame added makes every texture again; the old frames survive it.
  CImage more = RecordToBitmap(noise(20, 12, 3));
  SpriteAddFrame(s, more, false, false);
  ASSERT_EQ(s.frames.size(), 3u);
  EXPECT_EQ(SpriteFrameImage(s, 0), frames[0]);
  EXPECT_EQ(SpriteFrameImage(s, 2), BitmapToRecord(more));
  // Saving writes the picture.
  const std::string path = Temp("held.png");
  ASSERT_TRUE(SpriteSaveFrame(s, 1, path));
  CImage saved;
  ASSERT_TRUE(LoadBitmapFile(path, saved));
  EXPECT_EQ(BitmapToRecord(saved), frames[1]);
  // A copy has pictures of its own.
  CSprite copy;
  SpriteCopy(copy, s);
  EXPECT_EQ(SpriteFrameImage(copy, 1), frames[1]);
  SpriteFreeTextures(copy);
  EXPECT_EQ(SpriteFrameImage(s, 1), frames[1]);
  SpriteFreeTextures(s);

  CBackground b;
  const RBitmapRecord image = noise(16, 16, 4);
  b.image = image;
  BackgroundCreateTexture(b);
  EXPECT_TRUE(HeldByTexture(b.image));
  EXPECT_EQ(BackgroundImage(b), image);
  BackgroundCreateTexture(b);  // again: the picture comes back first
  EXPECT_EQ(BackgroundImage(b), image);
  BackgroundFreeTexture(b);
}

// A sprite read from its inflated block views its pixels there: its masks
// are made from the views, its textures straight from them, and once the
// textures exist the block is gone and the pictures come back from them.
TEST_F(SpriteTest, PicturesViewedInTheirBlockBecomeTexturesAndTheBlockGoes) {
  auto noise = [](int w, int h, uint32_t seed) { return NoisePicture(w, h, seed); };
  // One picture fills its texture, one lies in a larger one.
  CSprite stored;
  stored.frames = {noise(64, 32, 5), noise(20, 12, 6)};
  CStream out;
  stored.SaveToStream(out);
  const std::vector<uint8_t> packed = DeflateBytes(out.Bytes());
  std::weak_ptr<void> block;
  CSprite s;
  {
    RByteSpan span = InflateSpan(packed.data(), int64_t(packed.size()));
    block = span.keep;
    CStream in(std::move(span));
    ASSERT_TRUE(s.LoadFromStream(in));
  }
  ASSERT_TRUE(s.frames[0].pixels.IsView());
  const RMaskSettings settings{128, 0, 0, {}};
  EXPECT_EQ(MakeMask(s.frames[1], settings), MakeMask(stored.frames[1], settings));
  SpriteSetMasks(s, RMaskParams{true, 0, 0, 0, 0, 0, 0, 128});
  ASSERT_EQ(s.masks.size(), 2u);
  EXPECT_EQ(s.masks[0], MakeMask(stored.frames[0], settings));
  EXPECT_FALSE(block.expired());

  SpriteCreateTextures(s);
  EXPECT_TRUE(block.expired());
  for (size_t i = 0; i < stored.frames.size(); ++i) {
    EXPECT_TRUE(HeldByTexture(s.frames[i])) << i;
    EXPECT_EQ(SpriteFrameImage(s, i), stored.frames[i]) << i;
  }
  SpriteFreeTextures(s);
}

// Making every texture again, on this device or on a new one, keeps the
// pictures that only their textures held.
TEST_F(SpriteTest, HeldPicturesSurviveTexturesMadeAgainAndANewDevice) {
  RBitmapRecord picture;
  picture.width = picture.height = 8;
  for (int i = 0; i < 64; ++i) picture.pixels.insert(picture.pixels.end(), {uint8_t(i), 40, 200, 255});
  auto sprite = std::make_unique<CSprite>();
  sprite->frames = {picture};
  const int s = Sprites.Add(std::move(sprite), "held");
  auto background = std::make_unique<CBackground>();
  background->image = picture;
  const int b = Backgrounds.Add(std::move(background), "held_back");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    if (round == 2) {
      ASSERT_TRUE(Graphics::CreateDevice(256, 256, false));
    }
    CreateAllBackgroundTextures();
    CreateAllSpriteTextures();
    ASSERT_TRUE(HeldByTexture(Sprites.Get(s)->frames[0]));
    EXPECT_EQ(SpriteFrameImage(*Sprites.Get(s), 0), picture);
    EXPECT_EQ(BackgroundImage(*Backgrounds.Get(b)), picture);
  }
  Sprites.Delete(s);
  Backgrounds.Delete(b);
}

// With the device made before loading and TexturesWhileLoading (as the
// runner has them), pictures become textures as they are read: once loaded, no record holds pixels,
// each gives back its stored picture, and the preparation makes no texture
// again.
TEST_F(SpriteTest, PicturesBecomeTexturesWhileTheGameLoads) {
  FillSampleGame();
  uint32_t seed = 99;
  for (int i = 0; i < 3; ++i) {
    auto sprite = std::make_unique<CSprite>();
    for (int f = 0; f < 2; ++f) sprite->frames.push_back(NoisePicture(40 + i, 24, seed));
    sprite->masks = sprite->MasksFromFrames(1);
    Sprites.Add(std::move(sprite), "noise" + std::to_string(i));
  }
  std::vector<std::vector<RBitmapRecord>> frames;
  for (int i = 0; i < Sprites.Count(); ++i) frames.push_back(Sprites.Get(i) ? Sprites.Get(i)->frames : std::vector<RBitmapRecord>{});
  std::vector<RBitmapRecord> images;
  for (int i = 0; i < Backgrounds.Count(); ++i) images.push_back(Backgrounds.Get(i) ? Backgrounds.Get(i)->image : RBitmapRecord{});
  TexturesWhileLoading = true;
  const bool loaded = LoadGameData(WriteGameFile(Temp("loaded_game"), GameDataBytes()));
  TexturesWhileLoading = false;
  ASSERT_TRUE(loaded);

  std::vector<int> made;
  for (int i = 0; i < Sprites.Count(); ++i) {
    const CSprite* sprite = Sprites.Get(i);
    if (!sprite) continue;
    ASSERT_EQ(sprite->textures.size(), sprite->frames.size()) << i;
    for (size_t f = 0; f < sprite->frames.size(); ++f) {
      if (frames[size_t(i)][f].pixels.empty()) continue;
      EXPECT_TRUE(HeldByTexture(sprite->frames[f])) << i << " " << f;
      EXPECT_EQ(SpriteFrameImage(*sprite, f), frames[size_t(i)][f]) << i << " " << f;
    }
    made.insert(made.end(), sprite->textures.begin(), sprite->textures.end());
  }
  for (int i = 0; i < Backgrounds.Count(); ++i) {
    const CBackground* b = Backgrounds.Get(i);
    if (!b || images[size_t(i)].pixels.empty()) continue;
    EXPECT_TRUE(HeldByTexture(b->image)) << i;
    EXPECT_EQ(BackgroundImage(*b), images[size_t(i)]) << i;
    made.push_back(b->texture);
  }
  EXPECT_GE(made.size(), 6u);
  CreateAllSpriteTextures();
  CreateAllBackgroundTextures();
  std::vector<int> after;
  for (int i = 0; i < Sprites.Count(); ++i)
    if (const CSprite* sprite = Sprites.Get(i)) after.insert(after.end(), sprite->textures.begin(), sprite->textures.end());
  for (int i = 0; i < Backgrounds.Count(); ++i)
    if (const CBackground* b = Backgrounds.Get(i); b && !images[size_t(i)].pixels.empty()) after.push_back(b->texture);
  EXPECT_EQ(after, made);

  for (int i = 0; i < Sprites.Count(); ++i)
    if (CSprite* sprite = Sprites.Get(i)) SpriteFreeTextures(*sprite);
  for (int i = 0; i < Backgrounds.Count(); ++i)
    if (CBackground* b = Backgrounds.Get(i)) BackgroundFreeTexture(*b);
  ClearGameData();
}

TEST_F(SpriteTest, GradientKinds) {
  const int64_t c1 = 0x000000, c2 = 0xFFFFFF;
  CImage g = MakeGradient(10, 4, c1, c2, 2);  // m = 2: rectangles at 0, 1 and an empty one
  EXPECT_EQ(g.Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(g.Pixel(1, 1), 0xFF808080u);
  EXPECT_EQ(g.Pixel(5, 2), 0xFF808080u);
  g = MakeGradient(4, 2, c1, c2, 0);  // vertical lines by x
  EXPECT_EQ(g.Pixel(0, 1), 0xFF000000u);
  EXPECT_EQ(g.Pixel(2, 1), 0xFF808080u);
  g = MakeGradient(1, 1, c1, c2, 2);  // m = 0 must not give NaN colours
  EXPECT_EQ(g.Pixel(0, 0), 0xFF000000u);
  g = MakeGradient(3, 3, 0x0000FF, c2, 99);
  EXPECT_EQ(g.Pixel(2, 2), 0xFFFF0000u);
  g = MakeGradient(9, 9, c1, c2, 3);  // ellipses: the centre in the last one
  EXPECT_EQ(g.Pixel(4, 4), 0xFFFFFFFFu);
  EXPECT_EQ(g.Pixel(0, 0), 0xFF000000u);
  g = MakeGradient(8, 8, c1, c2, 8);  // colour 2 at the top-left corner
  EXPECT_GT(g.Pixel(0, 0) & 0xFF, 0xC0u);
  EXPECT_EQ(g.Pixel(7, 7), 0xFF000000u);
  EXPECT_EQ(CallFn("background_create_color", {70000, 70000, 0.0}).real, -1);
  EXPECT_EQ(CallFn("background_create_gradient", {-5, 0.0, 0.0, 0.0, 1}).real >= 0.0, true);
}

TEST_F(SpriteTest, DrawingWithOriginScaleRotationAndAlpha) {
  double id = CallFn("sprite_add",
                     {WriteStrip("d.png", 4, 4, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}), 3, 0.0, 0.0, 1, 1})
                  .real;
  CallFn("draw_sprite", {id, 7, 10, 10});  // frame 7 of 3 is frame 1
  EXPECT_EQ(Pixel(9, 9), 0xFF00FF00u);
  EXPECT_EQ(Pixel(12, 12), 0xFF00FF00u);
  EXPECT_EQ(Pixel(13, 13), 0xFF000000u);
  EXPECT_EQ(Pixel(8, 9), 0xFF000000u);

  CallFn("draw_sprite_ext", {id, 0.0, 40, 40, 2, 2, 0.0, 0xFFFFFF, 1});  // origin scaled too
  EXPECT_EQ(Pixel(38, 38), 0xFFFF0000u);
  EXPECT_EQ(Pixel(45, 45), 0xFFFF0000u);
  EXPECT_EQ(Pixel(46, 46), 0xFF000000u);

  // 90 degrees turns counter-clockwise: the 4×4 frame with origin (1, 1)
  // then covers x 79..82 and y 77..80 around the point (80, 80).
  CallFn("draw_sprite_ext", {id, 2, 80, 80, 1, 1, 90, 0xFFFFFF, 0.5});
  EXPECT_NEAR(double(Pixel(80, 78) & 0xFF), 128, 1.5);
  EXPECT_EQ(Pixel(80, 78) & 0xFFFF00, 0u);
  EXPECT_EQ(Pixel(80, 82) & 0xFFFFFF, 0x000000u);

  CallFn("draw_sprite_stretched", {id, 0.0, 100, 100, 0.0, 10});  // nothing
  EXPECT_EQ(Pixel(100, 100), 0xFF000000u);
  CallFn("draw_sprite_stretched", {id, 0.0, 100, 100, 8, 2});
  EXPECT_EQ(Pixel(107, 101), 0xFFFF0000u);
  EXPECT_EQ(Pixel(107, 102), 0xFF000000u);

  // A negative frame draws the caller's image_index, rounded down and wrapped.
  CInstance self;
  self.imageIndex = 5.9;
  CallFnAs(&self, "draw_sprite", {id, -1, 20, 100});
  EXPECT_EQ(Pixel(20, 100), 0xFF0000FFu);  // frame 5 of 3 is frame 2
  EXPECT_EQ(CallFnAs(&self, "sprite_get_texture", {id, -1}).real, Spr(id).textures[2]);

  ClearLastError();
  CallFn("draw_sprite", {-3, 0.0, 0.0, 0.0});
  EXPECT_EQ(LastErrorMessage(), "Trying to draw non-existing sprite.");
}

TEST_F(SpriteTest, GrabbingFromTheScreenAndSurfaces) {
  Quad(0, 0, 4, 4, 0xFF00FF00);
  Quad(4, 0, 8, 4, 0xFFFF0000);
  double id = CallFn("sprite_create_from_screen", {0.0, 0.0, 8, 4, 0.0, 0.0, 2, 3}).real;
  ASSERT_GE(id, 0);
  EXPECT_EQ(CallFn("sprite_get_width", {id}).real, 8);
  EXPECT_EQ(CallFn("sprite_get_xoffset", {id}).real, 2);
  EXPECT_EQ(RecordToBitmap(SpriteFrameImage(Spr(id), 0)).Pixel(5, 1), 0xFFFF0000u);
  // An added frame is resampled to the sprite's size.
  CallFn("sprite_add_from_screen", {id, 0.0, 0.0, 4, 4, 0.0, 0.0});
  EXPECT_EQ(CallFn("sprite_get_number", {id}).real, 2);
  EXPECT_EQ(Spr(id).frames[1].width, 8);
  // Off the used area: an empty grab gives a sprite without frames.
  double none = CallFn("sprite_create_from_screen", {500, 500, 8, 8, 0.0, 0.0, 0.0, 0.0}).real;
  EXPECT_EQ(CallFn("sprite_get_number", {none}).real, 0);
  CallFn("sprite_add_from_screen", {none, 500, 500, 8, 8, 0.0, 0.0});
  EXPECT_EQ(CallFn("sprite_get_number", {none}).real, 0);

  double surf = CallFn("surface_create", {16, 16}).real;
  ASSERT_GE(surf, 0);
  CallFn("surface_set_target", {surf});
  CallFn("draw_clear", {0xFF0000});  // blue in the game's byte order
  CallFn("surface_reset_target");
  double bg = CallFn("background_create_from_surface", {surf, 0.0, 0.0, 16, 16, 0.0, 0.0}).real;
  EXPECT_EQ(CallFn("background_get_height", {bg}).real, 16);
  EXPECT_EQ(RecordToBitmap(BackgroundImage(*Backgrounds.Get(int(bg)))).Pixel(8, 8), 0xFF0000FFu);
  double fromSurface = CallFn("sprite_create_from_surface", {surf, 0.0, 0.0, 4, 4, 0.0, 0.0, 0.0, 0.0}).real;
  EXPECT_EQ(CallFn("sprite_get_height", {fromSurface}).real, 4);
  CallFn("surface_free", {surf});
}

TEST_F(SpriteTest, BackgroundTilingCoversTheArea) {
  CImage tile;
  tile.CreateFilled(4, 4, 0xFF0000FF);
  tile.SetPixel(3, 3, 0xFFFFFF00);
  std::string path = Temp("tile.png");
  ASSERT_TRUE(WritePNG(tile, path));
  double bg = CallFn("background_add", {path, 0.0, 0.0}).real;
  ASSERT_GE(bg, 0);
  CallFn("draw_background_tiled", {bg, 1, 1});
  EXPECT_EQ(Pixel(0, 0), 0xFFFFFF00u);  // the tile's last pixel left of x = 1
  EXPECT_EQ(Pixel(4, 4), 0xFFFFFF00u);
  EXPECT_EQ(Pixel(127, 127), 0xFF0000FFu);
  EXPECT_EQ(Pixel(124, 124), 0xFFFFFF00u);

  // A surface tiles the same way.
  double surf = CallFn("surface_create", {2, 2}).real;
  CallFn("surface_set_target", {surf});
  CallFn("draw_clear", {0x00FF00});
  CallFn("surface_reset_target");
  CallFn("draw_surface_tiled", {surf, 0.0, 0.0});
  EXPECT_EQ(Pixel(127, 0), 0xFF00FF00u);
  EXPECT_EQ(Pixel(64, 127), 0xFF00FF00u);
  CallFn("surface_free", {surf});
}

}  // namespace
