/*
 * Checks each particle shape picture: it must be 64×64 with every pixel's colour white, so that
 * only alpha carries the shape. The corners must be clear except on the square, alpha at the probe
 * points must fall in its range, and no two shapes may come out identical. Numbers outside
 * 0..kParticleShapeCount - 1 must give an empty picture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "image/Image_Bitmap.h"
#include "graphics/particles/Particle_Form.h"

namespace {

constexpr int kHigh = 160;  // clearly bright
constexpr int kLow = 60;    // clearly dark

// Alpha sits in the top byte of each pixel.
int Alpha(const CImage& b, int x, int y) { return static_cast<int>(b.Pixel(x, y) >> 24); }

// Alpha at (x, y) must lie in min..max.
struct Probe {
  int x, y, min, max;
};

struct ShapeCase {
  const char* name;
  Probe centre;
  std::vector<Probe> probes;
};

constexpr Probe kBrightCentre{32, 32, kHigh, 255};
constexpr Probe kDarkCentre{32, 32, 0, kLow};

// Indexed by shape number.
const ShapeCase kCases[kParticleShapeCount] = {
    {"pixel", kBrightCentre, {{36, 32, 0, 0}, {32, 28, 0, 0}}},
    {"disk", kBrightCentre, {{52, 32, kHigh, 255}, {12, 32, kHigh, 255}, {32, 52, kHigh, 255}, {32, 12, kHigh, 255}}},
    {"square", kBrightCentre, {{2, 2, kHigh, 255}, {61, 61, kHigh, 255}, {2, 61, kHigh, 255}}},
    {"line", kBrightCentre, {{5, 32, kHigh, 255}, {58, 32, kHigh, 255}, {32, 5, 0, kLow}, {32, 36, 0, 0}}},
    {"star", kBrightCentre, {{32, 6, kHigh, 255}, {32, 58, 0, kLow}}},  // a point up, a notch down
    {"circle", kDarkCentre, {{61, 32, kHigh, 255}, {32, 2, kHigh, 255}, {52, 32, 0, 0}}},
    {"ring", kDarkCentre, {{56, 32, 200, 255}, {8, 32, 200, 255}, {32, 56, 200, 255}, {63, 32, 0, kLow}}},
    {"sphere", kBrightCentre, {{48, 32, 120, 230}, {32, 60, 0, kLow}}},  // dimmer towards the rim
    {"flare", kBrightCentre, {{20, 32, 80, 255}, {32, 44, 80, 255}, {20, 20, 0, 40}}},  // rays along the axes only
    {"spark", kBrightCentre, {{24, 32, 80, 255}, {28, 28, 60, 255}, {30, 24, 0, 30}, {8, 32, 0, 0}}},  // short rays
    {"explosion", kBrightCentre, {{32, 40, kHigh, 255}, {32, 63, 0, 0}}},
    {"cloud", kBrightCentre, {{10, 36, 100, 255}, {32, 6, 0, kLow}}},  // wider than tall
    {"smoke", {32, 32, 30, 150}, {{44, 28, 20, 150}, {32, 4, 0, 10}}},  // faint but present
    {"snow", kBrightCentre, {{32, 6, kHigh, 255}, {20, 20, 0, kLow}}},  // an arm up, a gap between arms
};

bool SamePixels(const CImage& a, const CImage& b) {
  // Compares 64 × 64 pixels directly, which relies on both sizes having been asserted first.
  return std::memcmp(a.Pixels(), b.Pixels(), 64 * 64 * sizeof(uint32_t)) == 0;
}

TEST(ParticleForm, ShapesLookLikeTheirNames) {
  std::vector<CImage> images;
  for (int shape = 0; shape < kParticleShapeCount; ++shape) {
    const ShapeCase& c = kCases[shape];
    SCOPED_TRACE(c.name);
    CImage image = ParticleShapeImage(shape);
    ASSERT_EQ(image.Width(), 64);
    ASSERT_EQ(image.Height(), 64);
    // Masking off alpha, every pixel must be white, so the shape comes from alpha alone.
    for (int i = 0; i < 64 * 64; ++i) ASSERT_EQ(image.Pixels()[i] & 0xFFFFFF, 0xFFFFFFu) << "pixel " << i;
    // Shape 2 is the square, the only entry in kCases allowed to fill its corners.
    if (shape != 2) {  // the square may fill its corners
      for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}})
        EXPECT_EQ(Alpha(image, x, y), 0) << "corner " << x << "," << y;
    }
    std::vector<Probe> probes = c.probes;
    // The centre probe is checked together with the others, after them.
    probes.push_back(c.centre);
    for (const Probe& p : probes) {
      int a = Alpha(image, p.x, p.y);
      EXPECT_GE(a, p.min) << "at " << p.x << "," << p.y;
      EXPECT_LE(a, p.max) << "at " << p.x << "," << p.y;
    }
    // Each picture is compared with every earlier one, so two shapes drawn alike fail under the
    // later name.
    for (size_t other = 0; other < images.size(); ++other)
      EXPECT_FALSE(SamePixels(image, images[other])) << "same as " << kCases[other].name;
    images.push_back(image);
  }
}

TEST(ParticleForm, OtherNumbersGiveNoPicture) {
  // -1, one past the last shape and a far value all give an empty image.
  for (int shape : {-1, kParticleShapeCount, 1000}) EXPECT_TRUE(ParticleShapeImage(shape).Empty()) << shape;
}

}  // namespace
