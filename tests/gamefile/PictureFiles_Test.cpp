/*
 * Round-trips a sprite file and a background file through a scratch directory and checks that the
 * loaders return the fields and pixels that were saved. It then checks that a flipped first byte,
 * a file cut three bytes short, a missing file and a sprite file read as a background each make
 * the loader return false.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/sprite/Background_Class.h"
#include "graphics/sprite/Sprite_Class.h"
#include "support/Game_Fixture.h"

namespace {

RBitmapRecord Pixels(int w, int h) {
  RBitmapRecord b;
  b.width = w;
  b.height = h;
  // Fills w*h*4 bytes with 0x42, so a 2×3 frame holds 24 bytes and two calls of the same size
  // compare equal.
  b.pixels.assign(size_t(w * h * 4), 0x42);
  return b;
}

TEST(PictureFiles, SpriteAndBackgroundFiles) {
  std::string dir = ScratchDir("pictures");
  RSpriteFile f;
  f.xOrigin = 4;
  f.frames = {Pixels(2, 3), Pixels(2, 3)};
  f.alphaTolerance = 9;
  f.separateMasks = true;
  f.top = 7;
  CStream s;
  SaveSpriteFile(s, f);
  ASSERT_TRUE(s.SaveToFile(dir + "/a.ldspr"));
  RSpriteFile back;
  ASSERT_TRUE(LoadSpriteFile(dir + "/a.ldspr", back));
  EXPECT_EQ(back.frames, f.frames);
  EXPECT_EQ(back.alphaTolerance, 9);
  EXPECT_TRUE(back.separateMasks);
  EXPECT_EQ(back.top, 7);

  CStream b;
  SaveBackgroundFile(b, Pixels(3, 1));
  ASSERT_TRUE(b.SaveToFile(dir + "/a.ldbck"));
  RBitmapRecord image;
  ASSERT_TRUE(LoadBackgroundFile(dir + "/a.ldbck", image));
  EXPECT_EQ(image, Pixels(3, 1));

  // Wrong marker, truncation and a missing file all fail without a crash.
  CStream bad = s;
  bad.Bytes()[0] ^= 1;
  ASSERT_TRUE(bad.SaveToFile(dir + "/bad.ldspr"));
  EXPECT_FALSE(LoadSpriteFile(dir + "/bad.ldspr", back));
  // Keeps every byte of the saved sprite stream but the last 3.
  CStream cut(std::vector<uint8_t>(s.Bytes().begin(), s.Bytes().end() - 3));
  ASSERT_TRUE(cut.SaveToFile(dir + "/cut.ldspr"));
  EXPECT_FALSE(LoadSpriteFile(dir + "/cut.ldspr", back));
  EXPECT_FALSE(LoadBackgroundFile(dir + "/none.ldbck", image));
  EXPECT_FALSE(LoadBackgroundFile(dir + "/a.ldspr", image));  // a sprite file's version is 800
  std::filesystem::remove_all(dir);
}

}  // namespace
