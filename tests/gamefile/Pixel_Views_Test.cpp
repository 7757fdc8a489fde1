// Pictures read from an inflated block view their pixels there instead of
// copying them; the block lives as long as any view into it.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/sprite/Sprite_Class.h"
#include "support/Game_Fixture.h"

namespace {

RBitmapRecord Noise(int w, int h, uint32_t seed) { return NoisePicture(w, h, seed); }

// Frames that start and end inside pages and span whole ones, with their
// masks stored after them (read past the frames, which must not give the
// frames' pages back).
CSprite Sample() {
  CSprite s;
  s.frames = {Noise(3, 5, 1), Noise(64, 64, 2), Noise(37, 29, 3), Noise(80, 70, 4)};
  s.separateMasks = true;
  s.masks = s.MasksFromFrames(int32_t(s.frames.size()));
  return s;
}

std::vector<uint8_t> Packed(const CSprite& s) {
  CStream out;
  s.SaveToStream(out);
  return DeflateBytes(out.Bytes());
}

TEST(PixelViews, FramesViewTheirBlockWhichLivesAsLongAsAnyView) {
  const CSprite sample = Sample();
  const std::vector<uint8_t> packed = Packed(sample);
  std::weak_ptr<void> block;
  CSprite back;
  {
    RByteSpan span = InflateSpan(packed.data(), int64_t(packed.size()));
    block = span.keep;
    CStream in(std::move(span));
    ASSERT_TRUE(back.LoadFromStream(in));
  }
  ASSERT_FALSE(block.expired());
  ASSERT_EQ(back, sample);
  for (const RBitmapRecord& f : back.frames) EXPECT_TRUE(f.pixels.IsView());

  // A copy has bytes of its own: changing it leaves the view alone.
  RBitmapRecord copy = back.frames[2];
  EXPECT_FALSE(copy.pixels.IsView());
  copy.pixels[0] ^= 0xFF;
  EXPECT_EQ(back.frames[2], sample.frames[2]);

  // Giving one frame's pages back leaves its neighbours whole, in any order.
  for (size_t i : {1u, 3u, 0u}) {
    back.frames[i].pixels.Release();
    EXPECT_TRUE(back.frames[i].pixels.empty());
    for (size_t j = 0; j < back.frames.size(); ++j)
      if (!back.frames[j].pixels.empty()) EXPECT_EQ(back.frames[j], sample.frames[j]) << i << " " << j;
    EXPECT_FALSE(block.expired());
  }
  // A change makes the last view bytes of its own; the block then goes.
  back.frames[2].pixels[5] ^= 0xFF;
  EXPECT_FALSE(back.frames[2].pixels.IsView());
  EXPECT_TRUE(block.expired());
  back.frames[2].pixels[5] ^= 0xFF;
  EXPECT_EQ(back.frames[2], sample.frames[2]);
}

// Bytes a stream owns, or a mapped file's (given back as they are read
// past), are copied: a view would not outlive them.
TEST(PixelViews, OtherStreamsGiveCopies) {
  const CSprite sample = Sample();
  CStream owned;
  sample.SaveToStream(owned);
  owned.Seek(0);
  CSprite back;
  ASSERT_TRUE(back.LoadFromStream(owned));
  EXPECT_EQ(back, sample);
  for (const RBitmapRecord& f : back.frames) EXPECT_FALSE(f.pixels.IsView());

  const std::vector<uint8_t> bytes = owned.Bytes();
  RByteSpan span{const_cast<uint8_t*>(bytes.data()), int64_t(bytes.size()), nullptr, nullptr};
  CStream borrowed{std::move(span)};
  ASSERT_TRUE(back.LoadFromStream(borrowed));
  EXPECT_EQ(back, sample);
  for (const RBitmapRecord& f : back.frames) EXPECT_FALSE(f.pixels.IsView());
}

// Writing a viewed picture stores the very bytes read.
TEST(PixelViews, ViewsAreWrittenAsRead) {
  const CSprite sample = Sample();
  const std::vector<uint8_t> packed = Packed(sample);
  CStream in(InflateSpan(packed.data(), int64_t(packed.size())));
  CSprite back;
  ASSERT_TRUE(back.LoadFromStream(in));
  CStream again;
  back.SaveToStream(again);
  CStream first;
  sample.SaveToStream(first);
  EXPECT_EQ(again.Bytes(), first.Bytes());
}

}  // namespace
