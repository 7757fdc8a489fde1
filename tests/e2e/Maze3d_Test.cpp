// The 3D maze example packed with the ludora tool and played by the real
// runner, headless: it walks its fixed path, saves a picture of the view down
// the last corridor and ends by itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "image/Image_Bitmap.h"
#include "image/Image_Load.h"
#include "support/RunProcess.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

Rgb At(const CImage& shot, int x, int y) {
  const uint32_t c = shot.Pixel(x, y);
  return {int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)};
}

TEST(Maze3d, WalksItsPathAndSeesFloorWallsAndFog) {
  const std::string dir = MakeTempDir("maze3d");
  ProcessResult packed = RunProcess(
      {BinPath("ludora"), "pack", std::string(LUDORA_SOURCE_DIR) + "/examples/maze3d", "-o", dir + "/game"});
  ASSERT_EQ(packed.exitStatus, 0) << packed.err;
  ProcessResult r = RunProcess({dir + "/game"},
                               {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=2000"}, dir, 120);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir + "/game_errors.log")) << ReadFile(dir + "/game_errors.log");
  CImage shot;
  ASSERT_TRUE(LoadBitmapFile(dir + "/maze3d-screenshot.png", shot)) << r.err;
  ASSERT_EQ(shot.Width(), 640);
  ASSERT_EQ(shot.Height(), 480);

  // Far down the corridor, past the end of the fog: exactly the fog colour.
  const Rgb far = At(shot, 320, 236);
  EXPECT_EQ(far.r, 40);
  EXPECT_EQ(far.g, 48);
  EXPECT_EQ(far.b, 72);
  // The sandy floor just ahead, lit by the lantern: red over green over blue.
  const Rgb floor = At(shot, 320, 470);
  EXPECT_GT(floor.r, 60);
  EXPECT_GT(floor.r, floor.g);
  EXPECT_GT(floor.g, floor.b);
  // The brick walls close on both sides: mostly bricks, far redder than
  // anything else (the rest is grey mortar).
  for (int x0 : {8, 572}) {
    int bricks = 0, all = 0;
    for (int y = 160; y < 320; y += 2)
      for (int x = x0; x < x0 + 60; x += 2, ++all) {
        const Rgb c = At(shot, x, y);
        bricks += c.r > 50 && c.r > 2 * c.g;
      }
    EXPECT_GT(bricks, all / 2) << x0;
  }
  // The minimap in the corner shows the walls in silver.
  const Rgb map = At(shot, 10, 10);
  EXPECT_EQ(map.r, 192);
  EXPECT_EQ(map.g, 192);
}

}  // namespace
