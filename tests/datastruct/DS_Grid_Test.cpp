// Grids: cell modes, regions, disks, region copies and sizes.

#include <cmath>
#include <limits>

#include "DS_Test_Support.h"

namespace {

// Passed as a coordinate and as a radius to check that NaN neither touches cells nor breaks
// lookups.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rows of a grid, top to bottom, as text.
std::string Rows(const CDS_Grid& g) {
  // Joins rows with " | " and cells with single spaces, so a 2 x 2 Numbered grid reads "0 10 | 1
  // 11".
  std::string out;
  for (int64_t y = 0; y < g.height; ++y) {
    if (y) out += " | ";
    for (int64_t x = 0; x < g.width; ++x) out += (x ? " " : "") + Show(g.At(x, y));
  }
  return out;
}

class Grids : public DataStructures {
 protected:
  // A w x h grid whose cell (x, y) holds 10 * x + y.
  double Numbered(double w, double h) {
    double g = Real("ds_grid_create", {w, h});
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) Call("ds_grid_set", {g, double(x), double(y), 10.0 * x + y});
    return g;
  }
  // Dereferences the table lookup directly, so callers pass only ids of live grids.
  CDS_Grid& G(double id) { return *GridTable.Find(id); }
};

TEST_F(Grids, CellModes) {
  struct Case {
    RValue cell;
    const char* fn;
    RValue v;
    std::string result;
  } cases[] = {
      {2.0, "ds_grid_add", 3.0, "5"},
      {2.0, "ds_grid_add", "s", "'s'"},  // a string replaces a real
      {"ab", "ds_grid_add", "cd", "'abcd'"},
      {"ab", "ds_grid_add", 1.0, "1"},
      {2.0, "ds_grid_multiply", 3.0, "6"},
      {2.0, "ds_grid_multiply", "s", "2"},  // unchanged
      {"ab", "ds_grid_multiply", 3.0, "'ab'"},
      {2.0, "ds_grid_set", "x", "'x'"},
  };
  double g = Real("ds_grid_create", {1.0, 1.0});
  // Each case first resets the single cell, so no case depends on the one before it.
  for (const Case& c : cases) {
    Call("ds_grid_set", {g, 0.0, 0.0, c.cell});
    Call(c.fn, {g, 0.0, 0.0, c.v});
    EXPECT_EQ(Show(Call("ds_grid_get", {g, 0.0, 0.0})), c.result) << c.fn << " " << Show(c.cell) << " " << Show(c.v);
  }
  // Outside the grid: nothing, and get gives 0.
  Call("ds_grid_set", {g, 1.0, 0.0, 5.0});
  // Both writes fall outside the 1 x 1 grid: x = 1 equals the width, and y = -1 is below zero.
  Call("ds_grid_add", {g, 0.0, -1.0, 5.0});
  EXPECT_EQ(Real("ds_grid_get", {g, 1.0, 0.0}), 0);
  // A huge x and a NaN y are also treated as outside, and the read gives 0.
  EXPECT_EQ(Real("ds_grid_get", {g, 1e300, kNaN}), 0);
  // 0.4 addresses cell (0, 0), which still holds 'x' from the last case.
  EXPECT_EQ(Text("ds_grid_get", {g, 0.4, 0.0}), "x");
}

TEST_F(Grids, RegionsAreClippedAndCornersAnyOrder) {
  double g = Real("ds_grid_create", {4.0, 3.0});
  // Corners are swapped and clipped: x 5..2 becomes 2..3 and y -2..1 becomes 0..1, so 7 lands in
  // the right two columns of the top two rows.
  Call("ds_grid_set_region", {g, 5.0, -2.0, 2.0, 1.0, 7.0});
  EXPECT_EQ(Rows(G(g)), "0 0 7 7 | 0 0 7 7 | 0 0 0 0");
  Call("ds_grid_add_region", {g, 0.0, 0.0, 2.0, 0.0, 1.0});
  // Corners (3, 2) and (3, 0) give column 3, rows 0 to 2, so each 7 doubles to 14 and the 0 stays
  // 0.
  Call("ds_grid_multiply_region", {g, 3.0, 2.0, 3.0, 0.0, 2.0});
  EXPECT_EQ(Rows(G(g)), "1 1 8 14 | 0 0 7 14 | 0 0 0 0");
  Call("ds_grid_set_region", {g, 9.0, 9.0, 5.0, 5.0, 1.0});  // wholly outside
  // Cell (0, 0) already holds 1, so the rows match whether or not this call touches it.
  Call("ds_grid_set_region", {g, kNaN, 0.0, kNaN, 0.0, 1.0});  // NaN rounds to 0
  EXPECT_EQ(Rows(G(g)), "1 1 8 14 | 0 0 7 14 | 0 0 0 0");
  // Clear writes the string into every cell, replacing the reals.
  Call("ds_grid_clear", {g, "z"});
  EXPECT_EQ(Rows(G(g)), "'z' 'z' 'z' 'z' | 'z' 'z' 'z' 'z' | 'z' 'z' 'z' 'z'");
}

TEST_F(Grids, RegionStatistics) {
  // Cell (x, y) holds 10 * x + y, except the string at (2, 2).
  double g = Numbered(3, 3);
  Call("ds_grid_set", {g, 2.0, 2.0, "s"});
  struct Case {
    const char* fn;
    double x1, y1, x2, y2, result;
  } cases[] = {
      {"ds_grid_get_sum", 0, 0, 2, 2, 0 + 1 + 2 + 10 + 11 + 12 + 20 + 21},
      {"ds_grid_get_max", 2, 2, 0, 0, 21},
      {"ds_grid_get_min", 1, 1, 9, 9, 11},
      {"ds_grid_get_mean", 2, 0, 2, 2, 20.5},  // the string counts for nothing
      {"ds_grid_get_max", 2, 2, 2, 2, -100000000},
      {"ds_grid_get_min", 2, 2, 2, 2, 100000000},
      {"ds_grid_get_mean", 2, 2, 2, 2, 0},
      {"ds_grid_get_sum", 5, 5, 6, 6, 0},
  };
  // Corners may come in either order and past the edges; the string adds nothing to a sum and is
  // left out of the mean's count, (20 + 21) / 2; a region with no reals gives -100000000 for max,
  // 100000000 for min and 0 for mean.
  for (const Case& c : cases)
    EXPECT_EQ(Real(c.fn, {g, c.x1, c.y1, c.x2, c.y2}), c.result) << c.fn << " " << c.x1 << "," << c.y1;
}

TEST_F(Grids, ValueSearchFollowsColumnOrder) {
  double g = Real("ds_grid_create", {3.0, 3.0});
  // Row order would meet (2, 0) first, while column order meets (1, 2) first.
  Call("ds_grid_set", {g, 2.0, 0.0, 5.0});
  Call("ds_grid_set", {g, 1.0, 2.0, 5.0});
  Call("ds_grid_set", {g, 0.0, 1.0, "5"});
  // The string "5" at (0, 1) comes first in column order yet is skipped, so a real search matches
  // only reals.
  EXPECT_EQ(Real("ds_grid_value_exists", {g, 0.0, 0.0, 2.0, 2.0, 5.0}), 1);
  EXPECT_EQ(Real("ds_grid_value_x", {g, 0.0, 0.0, 2.0, 2.0, 5.0}), 1);  // column 1 comes first
  EXPECT_EQ(Real("ds_grid_value_y", {g, 0.0, 0.0, 2.0, 2.0, 5.0}), 2);
  // The string "5" finds the string cell at (0, 1).
  EXPECT_EQ(Real("ds_grid_value_x", {g, 0.0, 0.0, 2.0, 2.0, "5"}), 0);
  EXPECT_EQ(Real("ds_grid_value_y", {g, 0.0, 0.0, 2.0, 2.0, "5"}), 1);
  // Rows 0 to 1 hold the 5 at (2, 0) but no 7.
  EXPECT_EQ(Real("ds_grid_value_exists", {g, 0.0, 0.0, 2.0, 1.0, 7.0}), 0);
  // A failed search gives 0 for x, the same as a hit in column 0.
  EXPECT_EQ(Real("ds_grid_value_x", {g, 0.0, 0.0, 2.0, 1.0, 7.0}), 0);
  EXPECT_EQ(Real("ds_grid_value_disk_x", {g, 2.0, 0.0, 1.0, 5.0}), 2);
  // Radius 1.9 reaches (1, 1) at about 1.41, but not (2, 0) at distance 2 or (1, 2) at about 2.24.
  EXPECT_EQ(Real("ds_grid_value_disk_exists", {g, 0.0, 0.0, 1.9, 5.0}), 0);
  // Radius 1 from (1, 1) takes (1, 2) at exactly distance 1, so the edge is inclusive, while (2,
  // 0) at about 1.41 is out.
  EXPECT_EQ(Real("ds_grid_value_disk_y", {g, 1.0, 1.0, 1.0, 5.0}), 2);
}

TEST_F(Grids, Disks) {
  double g = Real("ds_grid_create", {5.0, 5.0});
  // Distance at most 1 from (2, 2) gives a plus of five cells, not a 3 x 3 square.
  Call("ds_grid_set_disk", {g, 2.0, 2.0, 1.0, 1.0});
  EXPECT_EQ(Rows(G(g)), "0 0 0 0 0 | 0 0 1 0 0 | 0 1 1 1 0 | 0 0 1 0 0 | 0 0 0 0 0");
  Call("ds_grid_add_disk", {g, 0.5, 0.5, 0.75, 2.0});  // the four cells around the centre
  // Centre (2, 3) with radius 1 covers (2, 2), (1, 3), (2, 3), (3, 3) and (2, 4); only (2, 2) and
  // (2, 3) hold 1, so they become 3.
  Call("ds_grid_multiply_disk", {g, 2.0, 3.0, 1.0, 3.0});
  EXPECT_EQ(Rows(G(g)), "2 2 0 0 0 | 2 2 1 0 0 | 0 1 3 1 0 | 0 0 3 0 0 | 0 0 0 0 0");
  // The plus around (2, 2) now holds 1, 1, 3, 1 and 3.
  EXPECT_EQ(Real("ds_grid_get_disk_sum", {g, 2.0, 2.0, 1.0}), 1 + 1 + 3 + 1 + 3);
  // Only (0, 0), (1, 0) and (0, 1) of that disk lie inside the grid, and each holds 2.
  EXPECT_EQ(Real("ds_grid_get_disk_max", {g, 0.0, 0.0, 1.0}), 2);
  EXPECT_EQ(Real("ds_grid_get_disk_min", {g, 4.0, 4.0, 0.5}), 0);
  EXPECT_EQ(Real("ds_grid_get_disk_mean", {g, 0.0, 0.0, 1.0}), 2);
  // Degenerate disks touch nothing and find nothing.
  const double bad[][3] = {{kNaN, 1, 1}, {1, kNaN, 1}, {1, 1, kNaN}, {1e300, 1, 1}, {1, 1, -1},
                           {-1e300, -1e300, 1}};
  // Each degenerate disk writes no cell, and its statistics give the same results as an empty
  // region.
  for (const auto& d : bad) {
    Call("ds_grid_set_disk", {g, d[0], d[1], d[2], 9.0});
    EXPECT_EQ(Real("ds_grid_get_disk_max", {g, d[0], d[1], d[2]}), -100000000);
    EXPECT_EQ(Real("ds_grid_get_disk_mean", {g, d[0], d[1], d[2]}), 0);
  }
  // Confirms that none of the six degenerate set_disk calls wrote its 9.
  EXPECT_EQ(Real("ds_grid_value_exists", {g, 0.0, 0.0, 4.0, 4.0, 9.0}), 0);
  // An infinite radius covers the grid without overflowing.
  Call("ds_grid_set_disk", {g, 2.0, 2.0, std::numeric_limits<double>::infinity(), 4.0});
  // All 25 cells now hold 4, so the sum is 100.
  EXPECT_EQ(Real("ds_grid_get_sum", {g, 0.0, 0.0, 4.0, 4.0}), 100);
}

TEST_F(Grids, RegionCopies) {
  struct Case {
    const char* fn;
    double x1, y1, x2, y2, xpos, ypos;
    std::string rows;
  } cases[] = {
      // Within one grid, each direction of shift.
      {"ds_grid_set_grid_region", 0, 0, 2, 2, 1, 0, "0 0 10 20 | 1 1 11 21 | 2 2 12 22"},
      {"ds_grid_set_grid_region", 1, 0, 3, 2, 0, 0, "10 20 30 30 | 11 21 31 31 | 12 22 32 32"},
      {"ds_grid_set_grid_region", 0, 0, 3, 1, 0, 1, "0 10 20 30 | 0 10 20 30 | 1 11 21 31"},
      {"ds_grid_set_grid_region", 0, 0, 2, 1, 1, 1, "0 10 20 30 | 1 0 10 20 | 2 1 11 21"},
      {"ds_grid_set_grid_region", 3, 2, 1, 1, 0, 0, "11 21 31 30 | 12 22 32 31 | 2 12 22 32"},
      // A negative target corner skips the source cells that would fall off.
      {"ds_grid_set_grid_region", 0, 0, 3, 2, -2, -1, "21 31 20 30 | 22 32 21 31 | 2 12 22 32"},
      // Clipped at the far edges.
      {"ds_grid_set_grid_region", 0, 0, 3, 2, 3, 2, "0 10 20 30 | 1 11 21 31 | 2 12 22 0"},
      {"ds_grid_set_grid_region", 0, 0, 3, 2, 4, 0, "0 10 20 30 | 1 11 21 31 | 2 12 22 32"},
      {"ds_grid_add_grid_region", 0, 0, 0, 2, 3, 0, "0 10 20 30 | 1 11 21 32 | 2 12 22 34"},
      {"ds_grid_multiply_grid_region", 1, 1, 1, 1, 0, 0, "0 10 20 30 | 1 11 21 31 | 2 12 22 32"},
      {"ds_grid_multiply_grid_region", 1, 0, 1, 0, 1, 1, "0 10 20 30 | 1 110 21 31 | 2 12 22 32"},
  };
  // Each case starts from a fresh 4 x 3 numbered grid; overlapping copies come out as if the whole
  // source were read before writing, e.g. shifting columns 0 to 2 right by one gives row 0 "0 0 10
  // 20" rather than a run of 0s.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fn << " " << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2
                                    << " to " << c.xpos << "," << c.ypos);
    GridTable.Reset();
    double g = Numbered(4, 3);
    // The same grid is passed as target (first) and as source (second).
    Call(c.fn, {g, g, c.x1, c.y1, c.x2, c.y2, c.xpos, c.ypos});
    EXPECT_EQ(Rows(G(g)), c.rows);
  }
  // Between grids of different sizes.
  GridTable.Reset();
  double small = Numbered(2, 2);
  double big = Real("ds_grid_create", {3.0, 3.0});
  // The source corners 0..9 are clipped to the 2 x 2 grid, which lands at (1, 1), leaving row 0
  // and column 0 of the bigger grid at 0.
  Call("ds_grid_set_grid_region", {big, small, 0.0, 0.0, 9.0, 9.0, 1.0, 1.0});
  EXPECT_EQ(Rows(G(big)), "0 0 0 | 0 0 10 | 0 1 11");
  // Huge offsets put every cell out of range, so nothing changes.
  Call("ds_grid_set_grid_region", {big, small, 0.0, 0.0, 1.0, 1.0, 1e300, -1e300});
  EXPECT_EQ(Rows(G(big)), "0 0 0 | 0 0 10 | 0 1 11");
}

TEST_F(Grids, SizesAndResize) {
  double g = Numbered(3, 2);
  // Cells in the overlap keep their values; column 2 is dropped, and rows 2 and 3 arrive as 0.
  Call("ds_grid_resize", {g, 2.0, 4.0});
  EXPECT_EQ(Real("ds_grid_width", {g}), 2);
  EXPECT_EQ(Real("ds_grid_height", {g}), 4);
  EXPECT_EQ(Rows(G(g)), "0 10 | 1 11 | 0 0 | 0 0");
  // A width of 0 is accepted without error and leaves no cells to sum.
  Call("ds_grid_resize", {g, 0.0, 4.0});
  EXPECT_EQ(Real("ds_grid_get_sum", {g, 0.0, 0.0, 9.0, 9.0}), 0);
  EXPECT_FALSE(Errors.occurred);

  // Refused sizes report an error and change nothing.
  const double bad[][2] = {{-1, 2}, {2, -1}, {1e12, 1e12}, {65536, 65536}, {1e300, 1}};
  // Each refused size must fail for create, which gives -1, and for resize, which leaves the 0 x 4
  // grid as it was.
  for (const auto& b : bad) {
    SCOPED_TRACE(testing::Message() << b[0] << " x " << b[1]);
    EXPECT_EQ(Real("ds_grid_create", {b[0], b[1]}), -1);
    EXPECT_TRUE(Errors.occurred);
    Errors.Reset();
    Call("ds_grid_resize", {g, b[0], b[1]});
    EXPECT_TRUE(Errors.occurred);
    Errors.Reset();
    EXPECT_EQ(Real("ds_grid_width", {g}), 0);
    EXPECT_EQ(Real("ds_grid_height", {g}), 4);
  }
  // The refused creates took no slot in the table.
  EXPECT_EQ(GridTable.slots.size(), 1u);

  double c = Real("ds_grid_create", {1.0, 1.0});
  double d = Numbered(2, 2);
  Call("ds_grid_copy", {c, d});
  // The copy resizes c from 1 x 1 to d's 2 x 2.
  EXPECT_EQ(Rows(G(c)), "0 10 | 1 11");
  Call("ds_grid_set", {d, 0.0, 0.0, 5.0});
  // A later write to d leaves c alone, so the two grids share no cells.
  EXPECT_EQ(Real("ds_grid_get", {c, 0.0, 0.0}), 0);
  Call("ds_grid_destroy", {d});
  // d is destroyed, so the copy reports the missing-id error and c keeps its cells.
  Call("ds_grid_copy", {c, d});
  EXPECT_TRUE(TookMissingError());
  EXPECT_EQ(Rows(G(c)), "0 10 | 1 11");
}

}  // namespace

namespace {

// A text whose declared size would wrap a product (2^31 x 2^31 cells) is
// refused and leaves the grid as it was, instead of ending the runner.
TEST_F(Grids, HugeDeclaredSizesAreRefused) {
  const double g = Numbered(2, 1);
  Call("ds_grid_read", {g, std::string("59020000FFFFFF7FFFFFFF7F")});
  Call("ds_grid_read", {g, std::string("59020000FFFFFF7F0100000000")});
  // Both reads are refused, leaving the cells that Numbered wrote.
  EXPECT_EQ(Rows(G(g)), "0 10");
}

}  // namespace
