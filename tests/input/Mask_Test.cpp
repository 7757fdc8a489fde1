#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "gamefile/Data_Stream.h"
#include "graphics/sprite/Sprite_Mask.h"

namespace {

// A picture from rows of text: '.' transparent, '#' opaque, a digit d alpha d * 25.
RBitmapRecord Picture(const std::vector<std::string>& rows) {
  RBitmapRecord p;
  p.height = static_cast<int32_t>(rows.size());
  p.width = static_cast<int32_t>(rows[0].size());
  p.pixels.assign(static_cast<size_t>(p.width) * p.height * 4, 0);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      char c = rows[y][x];
      p.pixels[(static_cast<size_t>(y) * p.width + x) * 4 + 3] =
          c == '#' ? 255 : (c >= '0' && c <= '9') ? static_cast<uint8_t>((c - '0') * 25) : 0;
    }
  return p;
}

std::vector<std::string> Bits(const TMask& m) {
  std::vector<std::string> rows;
  for (int y = 0; y < m.height; ++y) {
    std::string row;
    for (int x = 0; x < m.width; ++x) row += m.bits[static_cast<size_t>(y) * m.width + x] ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

RBox BoxOf(const TMask& m) { return {m.left, m.top, m.right, m.bottom}; }

RMaskSettings Kind(int kind, int boxMode = kMaskBoxAutomatic, int tolerance = 0, RBox box = {}) {
  return {tolerance, kind, boxMode, box};
}

TEST(Mask, KindsAndBoxModes) {
  const RBitmapRecord sparse = Picture({".#..", "....", "..#."});
  TMask m = MakeMask(sparse, Kind(kMaskPrecise));
  EXPECT_EQ(BoxOf(m), (RBox{1, 0, 2, 2}));
  EXPECT_EQ(Bits(m), (std::vector<std::string>{".#..", "....", "..#."}));

  m = MakeMask(sparse, Kind(kMaskRectangle));
  EXPECT_EQ(Bits(m), (std::vector<std::string>{".##.", ".##.", ".##."}));

  const RBitmapRecord solid = Picture({"#####", "#####", "#####", "#####", "#####"});
  EXPECT_EQ(Bits(MakeMask(solid, Kind(kMaskEllipse, kMaskBoxFull))),
            (std::vector<std::string>{".###.", "#####", "#####", "#####", ".###."}));
  EXPECT_EQ(Bits(MakeMask(solid, Kind(kMaskDiamond, kMaskBoxFull))),
            (std::vector<std::string>{"..#..", ".###.", "#####", ".###.", "..#.."}));

  // A manual box is clipped to the image.
  m = MakeMask(sparse, Kind(kMaskRectangle, kMaskBoxManual, 0, {-5, 1, 10, 1}));
  EXPECT_EQ(BoxOf(m), (RBox{0, 1, 3, 1}));
  EXPECT_EQ(Bits(m), (std::vector<std::string>{"....", "####", "...."}));

  // A transparent frame keeps an inside-out box and sets nothing.
  m = MakeMask(Picture({"...", "..."}), Kind(kMaskRectangle));
  EXPECT_EQ(BoxOf(m), (RBox{2, 1, 0, 0}));
  EXPECT_EQ(Bits(m), (std::vector<std::string>{"...", "..."}));
}

TEST(Mask, AlphaTolerance) {
  const RBitmapRecord faint = Picture({"4#", "9."});  // alphas 100, 255, 225, 0
  EXPECT_EQ(Bits(MakeMask(faint, Kind(kMaskPrecise, kMaskBoxAutomatic, 99))),
            (std::vector<std::string>{"##", "#."}));
  EXPECT_EQ(Bits(MakeMask(faint, Kind(kMaskPrecise, kMaskBoxAutomatic, 100))),
            (std::vector<std::string>{".#", "#."}));
  TMask m = MakeMask(faint, Kind(kMaskPrecise, kMaskBoxAutomatic, 230));
  EXPECT_EQ(BoxOf(m), (RBox{1, 0, 1, 0}));  // the box follows the tolerance too
}

TEST(Mask, SeparateAndSharedMasks) {
  const std::vector<RBitmapRecord> frames = {Picture({"#..", "...", "..."}),
                                             Picture({"...", "...", "..#"})};
  auto separate = MakeSpriteMasks(frames, true, Kind(kMaskPrecise));
  ASSERT_EQ(separate.size(), 2u);
  EXPECT_EQ(MaskOfImage(separate, true, -1), &separate[1]);
  EXPECT_EQ(MaskOfImage(separate, true, 2), &separate[0]);
  EXPECT_EQ(MaskOfImage(separate, true, 1.7), &separate[1]);
  EXPECT_EQ(MaskOfImage(separate, true, NAN), &separate[0]);
  EXPECT_EQ(SpriteBoxOf(separate), (RBox{0, 0, 2, 2}));

  auto shared = MakeSpriteMasks(frames, false, Kind(kMaskPrecise));
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(MaskOfImage(shared, false, 5), &shared[0]);
  EXPECT_EQ(Bits(shared[0]), (std::vector<std::string>{"#..", "...", "..#"}));
  EXPECT_EQ(BoxOf(shared[0]), (RBox{0, 0, 2, 2}));

  shared = MakeSpriteMasks(frames, false, Kind(kMaskRectangle));
  EXPECT_EQ(Bits(shared[0]), (std::vector<std::string>{"###", "###", "###"}));
  EXPECT_TRUE(MakeSpriteMasks({}, false, Kind(kMaskPrecise)).empty());
  EXPECT_EQ(MaskOfImage({}, true, 0), nullptr);
}

TEST(Mask, BoundingBoxes) {
  const RBox sprite{0, 0, 9, 9};
  EXPECT_EQ(ComputeBoundingBox(sprite, 5, 5, 1, 1, 0, 100, 50), (RBox{95, 45, 104, 54}));
  EXPECT_EQ(ComputeBoundingBox(sprite, 5, 5, 2, 1, 0, 100, 50), (RBox{90, 45, 109, 54}));
  // A negative scale flips the box into order.
  EXPECT_EQ(ComputeBoundingBox(sprite, 5, 5, -1, 1, 0, 100, 50), (RBox{94, 45, 105, 54}));
  // A quarter turn stands a wide box on its end, upwards from the origin.
  EXPECT_EQ(ComputeBoundingBox({0, 0, 9, 3}, 0, 0, 1, 1, 90, 20, 20), (RBox{20, 11, 23, 20}));
  // Halves round to even, on both sides of 0; beyond 32 bits the edges
  // saturate, and a position that is not a number gives 0.
  const struct {
    double x;
    int32_t edge;
  } kEdges[] = {{2.5, 2},
                {3.5, 4},
                {-2.5, -2},
                {-3.5, -4},
                {-0.4, 0},
                {1e9 + 0.5, 1000000000},
                {2147483646.5, 2147483646},
                {2147483647.5, INT32_MAX},
                {-2147483647.5, INT32_MIN},
                {-2147483648.5, INT32_MIN},
                {1e300, INT32_MAX},
                {-1e300, INT32_MIN},
                {std::nan(""), 0}};
  EXPECT_EQ(ComputeBoundingBox(sprite, 0, 0, 1, 1, 0, 2147483640, -2147483647),
            (RBox{2147483640, -2147483647, INT32_MAX, -2147483638}));
  EXPECT_EQ(ComputeBoundingBox(sprite, 0.5, 0, 1, 1, 0, 100, 50), (RBox{100, 50, 108, 59}));
  for (const auto& c : kEdges) {
    const RBox box = ComputeBoundingBox({0, 0, 0, 0}, 0, 0, 1, 1, 0, c.x, 0);
    EXPECT_EQ(box.left, c.edge) << c.x;
  }
}

RPlacedMask Place(const TMask& m, double x, double y, double xs = 1, double ys = 1, double angle = 0,
                  double ox = 0, double oy = 0) {
  RPlacedMask p;
  p.mask = &m;
  p.x = x, p.y = y, p.ox = ox, p.oy = oy, p.xscale = xs, p.yscale = ys, p.angle = angle;
  p.box = ComputeBoundingBox(BoxOf(m), ox, oy, xs, ys, angle, x, y);
  return p;
}

TEST(Mask, PointTests) {
  const TMask corner = MakeMask(Picture({"...#", "....", "....", "...."}), Kind(kMaskPrecise));
  RPlacedMask p = Place(corner, 10, 10);
  EXPECT_EQ(p.box, (RBox{13, 10, 13, 10}));
  EXPECT_TRUE(PlacedAtPoint(p, 13, 10, true));
  EXPECT_TRUE(PlacedAtPoint(p, 13.4, 10.2, true));
  EXPECT_FALSE(PlacedAtPoint(p, 12, 10, true));
  // In the box (below right + 1) but rounding to the next pixel off the mask.
  EXPECT_TRUE(PlacedAtPoint(p, 13.9, 10.9, false));
  EXPECT_FALSE(PlacedAtPoint(p, 13.9, 10.9, true));

  // Twice the size: each mask pixel covers two by two room pixels.
  const TMask diagonal = MakeMask(Picture({"#...", "....", "....", "...#"}), Kind(kMaskPrecise));
  p = Place(diagonal, 0, 0, 2, 2);
  EXPECT_EQ(p.box, (RBox{0, 0, 7, 7}));
  EXPECT_TRUE(PlacedAtPoint(p, 1, 1, true));
  EXPECT_FALSE(PlacedAtPoint(p, 2, 2, true));
  EXPECT_TRUE(PlacedAtPoint(p, 6, 7, true));

  // A mirrored mask: its one pixel lands just left of the position.
  const TMask left = MakeMask(Picture({"#..."}), Kind(kMaskPrecise, kMaskBoxFull));
  p = Place(left, 10, 0, -1, 1);
  EXPECT_EQ(p.box, (RBox{5, 0, 10, 0}));
  EXPECT_TRUE(PlacedAtPoint(p, 10, 0, true));
  EXPECT_FALSE(PlacedAtPoint(p, 9, 0, true));

  // An eighth turn of a square about its centre.
  TMask square = MakeMask(Picture(std::vector<std::string>(20, std::string(20, '#'))), Kind(kMaskPrecise));
  p = Place(square, 100, 100, 1, 1, 45, 10, 10);
  EXPECT_TRUE(PlacedAtPoint(p, 100, 100, true));
  EXPECT_TRUE(PlacedAtPoint(p, 100, 113, true));   // along an axis the corner reaches further
  EXPECT_TRUE(PlacedAtPoint(p, 112, 112, false));  // in the box
  EXPECT_FALSE(PlacedAtPoint(p, 112, 112, true));  // beyond the turned edge
}

TEST(Mask, NoImagesZeroScaleAndNonFiniteTransforms) {
  RPlacedMask none;
  none.box = {0, 0, 9, 9};
  EXPECT_FALSE(PlacedAtPoint(none, 5, 5, true));
  EXPECT_TRUE(PlacedAtPoint(none, 5, 5, false));  // the box still counts
  EXPECT_TRUE(PlacedInRectangle(none, 0, 0, 3, 3, false));
  RPlacedMask nobody;
  EXPECT_FALSE(PlacedInRectangle(nobody, 0, 0, 100, 100, false));

  const TMask solid = MakeMask(Picture({"##", "##"}), Kind(kMaskPrecise));
  RPlacedMask p = Place(solid, 0, 0);
  p.xscale = 0;
  EXPECT_FALSE(PlacedAtPoint(p, 0, 0, true));
  p.xscale = 1;
  p.angle = NAN;
  EXPECT_FALSE(PlacedAtPoint(p, 0, 0, true));
  EXPECT_FALSE(PlacedOnLine(Place(solid, 0, 0), NAN, 0, 5, 5, true));
}

TEST(Mask, RectangleEllipseAndLine) {
  const TMask solid = MakeMask(Picture(std::vector<std::string>(10, std::string(10, '#'))), Kind(kMaskPrecise));
  const RPlacedMask p = Place(solid, 0, 0);
  EXPECT_TRUE(PlacedInRectangle(p, 12, 12, 9, 9, true));  // normalised
  EXPECT_FALSE(PlacedInRectangle(p, 10, 0, 20, 5, true));
  // Ellipses: the rectangles overlap but the curve passes the corner by.
  EXPECT_FALSE(PlacedInEllipse(p, 8, 8, 30, 30, false));
  EXPECT_TRUE(PlacedInEllipse(p, 5, 5, 15, 15, true));
  EXPECT_TRUE(PlacedInEllipse(p, 5, 20, 5, -3, true));  // zero width: the rectangle decides

  const TMask column = MakeMask(Picture(std::vector<std::string>(10, "....#.....")),
                                Kind(kMaskPrecise, kMaskBoxFull));
  const RPlacedMask c = Place(column, 0, 0);
  EXPECT_TRUE(PlacedOnLine(c, 4, -10, 4, 30, true));  // vertical: one pixel column
  EXPECT_FALSE(PlacedOnLine(c, 5, -10, 5, 30, true));
  EXPECT_TRUE(PlacedOnLine(c, 5, -10, 5, 30, false));
  EXPECT_TRUE(PlacedOnLine(c, -5, -5, 20, 20, true));  // crosses (4, 4)
  EXPECT_TRUE(PlacedOnLine(c, 20, 2, -20, 3, true));   // nearly horizontal, reversed
  EXPECT_FALSE(PlacedOnLine(c, 0, 20, 9, 30, false));  // below the box
  EXPECT_TRUE(PlacedOnLine(c, 3.5, -20, 4.5, 20, true));  // steep: walked along y
}

TEST(Mask, PairsCollideOnlyWhereBothHaveBits) {
  const TMask first = MakeMask(Picture({"#...", "....", "....", "...."}), Kind(kMaskPrecise, kMaskBoxFull));
  const TMask last = MakeMask(Picture({"....", "....", "....", "...#"}), Kind(kMaskPrecise, kMaskBoxFull));
  EXPECT_TRUE(PlacedCollide(Place(first, 3, 3), Place(last, 0, 0)));
  EXPECT_FALSE(PlacedCollide(Place(first, 2, 2), Place(last, 0, 0)));  // boxes overlap, bits do not
  EXPECT_FALSE(PlacedCollide(Place(first, 4, 4), Place(last, 0, 0)));  // boxes apart
  RPlacedMask none;
  none.box = {0, 0, 9, 9};
  EXPECT_FALSE(PlacedCollide(none, Place(last, 0, 0)));
}

// Large overlaps of unrotated masks are sampled per stretch; the answer must
// equal the pixel-by-pixel walk, mirrored and shrunk masks included.
TEST(Mask, LargePairOverlapMatchesThePixelWalk) {
  std::mt19937 rng(11);
  auto randomMask = [&rng](int w, int h) {
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (auto& r : rows)
      for (char& ch : r) ch = rng() % 9 == 0 ? '#' : '.';
    return MakeMask(Picture(rows), Kind(kMaskPrecise, kMaskBoxFull));
  };
  auto size = [&rng] { return rng() % 4 == 0 ? 0.5 + (rng() % 10) / 10.0 : 5 + (rng() % 350) / 10.0; };
  int hits = 0, large = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const TMask ma = randomMask(6, 5), mb = randomMask(4, 7);
    const double sx = rng() % 2 ? 1 : -1, sy = rng() % 2 ? 1 : -1;
    const RPlacedMask a = Place(ma, 50.3, 40.8, sx * size(), sy * size(), 0, 3, 2);
    const RPlacedMask b = Place(mb, 47, 44, sx * size(), sy * size(), 0, 1, 4);
    const int x1 = std::max(a.box.left, b.box.left), x2 = std::min(a.box.right, b.box.right);
    const int y1 = std::max(a.box.top, b.box.top), y2 = std::min(a.box.bottom, b.box.bottom);
    bool walk = false;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) walk |= MaskHitAt(a, x, y) && MaskHitAt(b, x, y);
    large += (x2 - x1 + 1) * (y2 - y1 + 1) > 4096;
    hits += walk;
    EXPECT_EQ(PlacedCollide(a, b), walk) << trial;
  }
  EXPECT_GT(large, 10);
  EXPECT_GT(hits, 5);
  EXPECT_LT(hits, 380);
  // Two masks stretched across the whole coordinate range.
  const TMask dot = MakeMask(Picture({"..", ".#"}), Kind(kMaskPrecise, kMaskBoxFull));
  const TMask other = MakeMask(Picture({"#.", ".."}), Kind(kMaskPrecise, kMaskBoxFull));
  EXPECT_TRUE(PlacedCollide(Place(dot, 0, 0, 1e9, 1e9), Place(other, 1e9, 1e9, 1e8, 1e8)));
  EXPECT_FALSE(PlacedCollide(Place(dot, 0, 0, 1e9, 1e9), Place(other, 1e9, 0, 1e8, 1e8)));
}

// Scaled-up unrotated masks are tested cell by cell; the answer must equal
// the pixel-by-pixel walk.
TEST(Mask, ScaledRectangleTestMatchesThePixelWalk) {
  std::mt19937 rng(7);
  int hits = 0;
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<std::string> rows(5, std::string(6, '.'));
    for (auto& r : rows)
      for (char& ch : r) ch = rng() % 3 == 0 ? '#' : '.';
    const TMask m = MakeMask(Picture(rows), Kind(kMaskPrecise, kMaskBoxFull));
    const double xs = (rng() % 2 ? 1 : -1) * (1 + (rng() % 30) / 10.0);
    const double ys = (rng() % 2 ? 1 : -1) * (1 + (rng() % 30) / 10.0);
    const RPlacedMask p = Place(m, 20.4, 17.6, xs, ys, 0, 2, 1);
    const int x1 = 5 + static_cast<int>(rng() % 30), y1 = 5 + static_cast<int>(rng() % 30);
    const int x2 = x1 + static_cast<int>(rng() % 6), y2 = y1 + static_cast<int>(rng() % 6);
    bool walk = false;
    for (int y = std::max(y1, p.box.top); y <= std::min(y2, p.box.bottom); ++y)
      for (int x = std::max(x1, p.box.left); x <= std::min(x2, p.box.right); ++x) walk |= MaskHitAt(p, x, y);
    EXPECT_EQ(PlacedInRectangle(p, x1, y1, x2, y2, true), walk) << trial;
    hits += walk;
  }
  EXPECT_GT(hits, 20);  // both answers occur often
  EXPECT_LT(hits, 180);
  // A huge scale is answered from the mask's cells, not from billions of pixels.
  const TMask dot = MakeMask(Picture({"..", ".#"}), Kind(kMaskPrecise, kMaskBoxFull));
  const RPlacedMask huge = Place(dot, 0, 0, 1e9, 1e9);
  EXPECT_TRUE(PlacedInRectangle(huge, -1e12, -1e12, 1e12, 1e12, true));
  EXPECT_FALSE(PlacedInRectangle(huge, 0, 0, 9e8, 1e12, true));
}

}  // namespace

namespace {

// Rotated masks scaled beyond any screen end in bounded work: the walk over
// their overlap samples a grid once it is too large to visit pixel by pixel.
// A mask keeps one bit per pixel, or only its box when exactly the box is
// set; either way it reads, compares and is stored as the flags it holds.
TEST(Mask, BitsOrOnlyTheBox) {
  const RBitmapRecord sparse = Picture({"......", ".#..#.", "......", ".#..#."});
  const RBitmapRecord solid = Picture({"####", "####"});
  struct Case {
    RBitmapRecord picture;
    RMaskSettings settings;
    bool box;
  } cases[] = {
      {sparse, Kind(kMaskRectangle), true},
      {sparse, Kind(kMaskRectangle, kMaskBoxManual, 0, {2, 0, 9, 2}), true},
      {solid, Kind(kMaskPrecise), true},
      {sparse, Kind(kMaskPrecise), false},
      {sparse, Kind(kMaskEllipse, kMaskBoxFull), false},
      {Picture({"...", "..."}), Kind(kMaskPrecise), true},  // nothing set, an inside-out box
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    TMask m = MakeMask(c.picture, c.settings);
    EXPECT_EQ(m.bits.IsBox(), c.box);
    if (c.box) {
      EXPECT_EQ(m.bits.HeapBytes(), 0u);
    }
    // The same flags as the mask made pixel by pixel and kept as bits.
    TMask plain = m;
    plain.bits.Set(0, plain.bits[0]);  // a write keeps bits from then on
    EXPECT_FALSE(plain.bits.IsBox());
    EXPECT_EQ(Bits(plain), Bits(m));
    EXPECT_EQ(plain, m);
    for (int y = -1; y <= m.height; ++y)
      for (int x = -1; x <= m.width; ++x) {
        EXPECT_EQ(m.At(x, y), plain.At(x, y)) << x << "," << y;
        EXPECT_EQ(m.AnyIn(x, y, x + 1, y + 1), plain.AnyIn(x, y, x + 1, y + 1)) << x << "," << y;
      }
    // Stored as one flag per pixel and read back in the same form.
    CStream s;
    m.SaveToStream(s);
    s.Seek(0);
    TMask back;
    ASSERT_TRUE(back.LoadFromStream(s));
    EXPECT_EQ(back, m);
    EXPECT_EQ(back.bits.IsBox(), c.box);
  }
  // A precise 256 x 256 disc takes a bit a pixel.
  std::vector<std::string> disc(256, std::string(256, '.'));
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      if ((x - 128) * (x - 128) + (y - 128) * (y - 128) < 120 * 120) disc[size_t(y)][size_t(x)] = '#';
  EXPECT_LE(MakeMask(Picture(disc), Kind(kMaskPrecise)).bits.HeapBytes(), 256u * 256u / 8u);
}

// A mask with fewer flags than its size says (made by hand) has no flags
// past them.
TEST(Mask, FlagsPastTheEndAreClear) {
  TMask m;
  m.width = m.height = 4;
  m.right = m.bottom = 3;
  EXPECT_FALSE(m.At(1, 1));
  EXPECT_FALSE(m.AnyIn(0, 0, 3, 3));
  m.bits.resize(6);
  m.bits[5] = true;
  EXPECT_TRUE(m.At(1, 1));
  EXPECT_FALSE(m.At(1, 2));
  m.bits.resize(3);
  m.bits.resize(8);
  EXPECT_FALSE(m.At(1, 1));  // cleared when cut off
}

TEST(Mask, HugeRotatedMasksEndAndStillMeet) {
  const TMask solid = MakeMask(Picture({"##", "##"}), Kind(kMaskPrecise));
  const TMask ring = MakeMask(Picture({"###", "#.#", "###"}), Kind(kMaskPrecise));
  const RPlacedMask a = Place(solid, 0, 0, 1e5, 1e5, 30);
  const RPlacedMask b = Place(solid, 50000, 50000, 1e5, 1e5, 45);
  EXPECT_TRUE(PlacedCollide(a, b));
  EXPECT_TRUE(PlacedInRectangle(a, -1e6, -1e6, 1e6, 1e6, true));
  EXPECT_TRUE(PlacedInEllipse(a, -1e6, -1e6, 1e6, 1e6, true));
  // Two huge diamonds whose boxes overlap in a corner but whose shapes do not.
  const RPlacedMask d1 = Place(solid, 0, 0, 1e5, 1e5, 45, 1, 1);
  const RPlacedMask d2 = Place(solid, 2.6e5, 2.6e5, 1e5, 1e5, 45, 1, 1);
  EXPECT_FALSE(PlacedCollide(d1, d2));
  // The hole in the middle of a huge ring is still empty.
  const RPlacedMask r = Place(ring, 0, 0, 1e5, 1e5, 15, 1.5, 1.5);
  EXPECT_FALSE(PlacedInRectangle(r, -1000, -1000, 1000, 1000, true));
}

}  // namespace
