// Splash videos: the decoder on a video made here (its pictures, size, rate,
// times, sound and end; a name that looks like an address is a local file),
// and the player that puts the picture due into a texture at the video's
// pace and starts over when it loops.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "graphics/Gfx_Fixture.h"
#include "graphics/render/Graphics_Texture.h"
#include "shell/Video_Decoder.h"
#include "shell/Video_Player.h"
#include "support/Connection_Counter.h"
#include "support/RunProcess.h"
#include "support/Video_Maker.h"

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// Four pictures at 10 per second, red, green, blue and white, with a tone.
std::string MakeVideo(const std::string& dir) {
  RTestVideo v;
  v.colours = {kRed, kGreen, kBlue, kWhite};
  v.toneHz = 440;
  const std::string path = dir + "/clip.avi";
  std::string error;
  EXPECT_TRUE(WriteTestVideo(path, v, error)) << error;
  return path;
}

// Colours within a few steps of each other (the pictures were compressed).
::testing::AssertionResult Near(uint32_t got, uint32_t want) {
  for (int shift : {0, 8, 16}) {
    const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
    if (std::abs(a - b) > 12)
      return ::testing::AssertionFailure() << std::hex << "0x" << (got & 0xFFFFFF) << " is not near 0x" << want;
  }
  return ::testing::AssertionSuccess();
}

TEST(VideoDecoder, ReadsPicturesTimesAndSoundToTheEnd) {
  const std::string path = MakeVideo(MakeTempDir("video"));
  CVideoDecoder d;
  std::string error;
  ASSERT_TRUE(d.Open(path, error)) << error;
  EXPECT_EQ(d.Width(), 64);
  EXPECT_EQ(d.Height(), 48);
  EXPECT_NEAR(d.FrameRate(), 10, 0.01);
  EXPECT_TRUE(d.HasAudio());
  std::vector<uint32_t> pixels;
  double seconds = -1;
  const uint32_t want[] = {kRed, kGreen, kBlue, kWhite};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(d.NextFrame(pixels, seconds)) << "picture " << i;
    ASSERT_EQ(pixels.size(), size_t(64 * 48));
    EXPECT_TRUE(Near(pixels[24 * 64 + 32], want[i])) << "picture " << i;
    EXPECT_EQ(pixels[0] >> 24, 0xFFu) << "opaque";
    EXPECT_NEAR(seconds, i * 0.1, 0.001);
  }
  EXPECT_FALSE(d.NextFrame(pixels, seconds));
  EXPECT_FALSE(d.NextFrame(pixels, seconds)) << "the end stays the end";
  // 0.4 s of a loud 440 Hz tone, now in stereo at 44.1 kHz.
  const std::vector<int16_t> sound = d.TakeAudio();
  EXPECT_NEAR(double(sound.size()), 0.4 * 44100 * 2, 0.05 * 44100 * 2);
  int loudest = 0;
  for (int16_t s : sound) loudest = std::max(loudest, std::abs(int(s)));
  EXPECT_GT(loudest, 12000);
  EXPECT_TRUE(d.TakeAudio().empty()) << "taken once";
  ASSERT_TRUE(d.Rewind());
  ASSERT_TRUE(d.NextFrame(pixels, seconds));
  EXPECT_TRUE(Near(pixels[24 * 64 + 32], kRed));
  EXPECT_NEAR(seconds, 0, 0.001);
}

TEST(VideoDecoder, RefusesWhatIsNoVideo) {
  const std::string dir = MakeTempDir("video-bad");
  std::ofstream(dir + "/text.avi") << "RIFF but not really a video at all";
  for (const std::string& path : {dir + "/missing.avi", dir + "/text.avi"}) {
    CVideoDecoder d;
    std::string error;
    EXPECT_FALSE(d.Open(path, error)) << path;
    EXPECT_FALSE(error.empty()) << path;
    EXPECT_FALSE(d.IsOpen());
  }
}

// The working directory for as long as it lives.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& dir) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

// A game's video name is a file here, whatever it looks like: nothing is
// fetched from an address, neither for the name nor for what the file names.
TEST(VideoDecoder, OpensLocalFilesOnlyWhateverTheNameLooksLike) {
  ConnectionCounter listener;
  ASSERT_NE(listener.Port(), 0);
  const std::string at = "127.0.0.1:" + std::to_string(listener.Port());
  const std::string dir = MakeTempDir("video-names");
  const std::string clip = ReadFile(MakeVideo(dir));
  struct NameCase {
    std::string name;
    std::string bytes;  // the local file of that name; none when empty
    bool opens;
  };
  const NameCase cases[] = {
      {"http://" + at + "/x.avi", clip, true},
      {"tcp://" + at, clip, true},
      {"async:http://" + at + "/y.avi", clip, true},
      {"http://" + at + "/missing.avi", "", false},
      {"list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://" + at + "/part.ts\n#EXT-X-ENDLIST\n", false},
  };
  WorkingDirectory here(dir);
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) {
      const std::filesystem::path folder = std::filesystem::path(c.name).parent_path();
      if (!folder.empty()) std::filesystem::create_directories(folder);
      WriteFile(c.name, c.bytes);
      ASSERT_TRUE(std::filesystem::is_regular_file(c.name));
    }
    const int before = listener.Connections();
    CVideoDecoder d;
    std::string error;
    EXPECT_EQ(d.Open(c.name, error), c.opens) << error;
    EXPECT_EQ(d.Width(), c.opens ? 64 : 0);
    EXPECT_EQ(listener.Connections(), before);
  }
}

class VideoPlayerTest : public GfxTest {
 protected:
  // The colour the player's texture shows, drawn at the top left.
  uint32_t Showing(const CVideoPlayer& p) {
    Graphics::Clear(true, false, 0xFF000000);
    TextureDrawPlain(p.Texture(), 0, 0);
    return Pixel(32, 24) & 0xFFFFFF;
  }
};

TEST_F(VideoPlayerTest, ShowsThePictureDueAndClosesAtTheEnd) {
  const std::string path = MakeVideo(MakeTempDir("video-play"));
  CVideoPlayer p;
  std::string error;
  ASSERT_TRUE(p.Open(path, false, error)) << error;
  EXPECT_EQ(p.Shown(), 1);
  EXPECT_TRUE(Near(Showing(p), kRed));
  p.Update(99999);
  EXPECT_TRUE(Near(Showing(p), kRed)) << "the second picture is not due yet";
  p.Update(100000);
  EXPECT_TRUE(Near(Showing(p), kGreen));
  // A late call skips to the picture due, putting only that one into the texture.
  p.Update(350000);
  EXPECT_TRUE(Near(Showing(p), kWhite));
  EXPECT_EQ(p.Shown(), 3);
  p.Update(399999);
  EXPECT_FALSE(p.Finished()) << "the last picture shows for its time";
  p.Update(400000);
  EXPECT_TRUE(p.Finished());
}

TEST_F(VideoPlayerTest, ALoopingVideoStartsOver) {
  const std::string path = MakeVideo(MakeTempDir("video-loop"));
  CVideoPlayer p;
  std::string error;
  ASSERT_TRUE(p.Open(path, true, error)) << error;
  p.Update(450000);
  EXPECT_FALSE(p.Finished());
  EXPECT_TRUE(Near(Showing(p), kRed));
  p.Update(1310000);  // third pass (from 1.2 s), second picture
  EXPECT_TRUE(Near(Showing(p), kGreen));
  EXPECT_FALSE(p.Finished());
}

}  // namespace
