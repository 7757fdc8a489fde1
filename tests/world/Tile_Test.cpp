/*
 * Tests the run-time tile functions on an empty room with one background: adding and finding tiles
 * by point, id numbering, deleting by point with the foreground flag, layer and per-tile setters,
 * the order of the room's tile list after removal, and errors for missing tiles and backgrounds.
 * Each test calls StartWithBackground first, so the name bg resolves to a background.
 */
#include <memory>

#include "world/Game_State.h"
#include "graphics/sprite/Background_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "code/Code_Error.h"
#include "gamefile/Option_Main.h"
#include "world/World_Fixture.h"

namespace {

class TilesTest : public WorldTest {
 protected:
  // The background is added before Start so that scripts can refer to it as bg.
  void StartWithBackground() {
    Backgrounds.Add(std::make_unique<CBackground>(), "bg");
    AddRoom("r", {});
    Start();
  }
};

TEST_F(TilesTest, AddFindAndEdgesOfThePointTests) {
  StartWithBackground();
  // The arguments are background, left, top, width, height, x, y and depth, so the tile covers 100
  // to 116 by 50 to 58.
  const double id = Real("tile_add(bg, 0, 0, 16, 8, 100, 50, 10)");
  EXPECT_EQ(id, Game.lastTileId);
  EXPECT_EQ(Real("tile_exists(" + std::to_string(int(id)) + ")"), 1);
  EXPECT_EQ(Real("tile_find(100, 50, false)"), id);
  EXPECT_EQ(Real("tile_find(115.9, 57.9, false)"), id);
  EXPECT_EQ(Real("tile_find(116, 50, false)"), -1);  // right edge excluded
  // With the foreground flag true, this depth-10 tile is not found.
  EXPECT_EQ(Real("tile_find(100, 50, true)"), -1);   // not a foreground depth
  // tile_delete_at includes the right edge.
  ASSERT_TRUE(Run("tile_delete_at(116, 58, false);"));
  EXPECT_EQ(Real("tile_exists(" + std::to_string(int(id)) + ")"), 0);
}

// Tiles made at run time continue from the game data's counter, also one
// below the ids the tool gives by default.
TEST_F(TilesTest, RunTimeIdsFollowTheLoadedOnes) {
  // RoomLastTileId is a global that the tile ids continue from: with 5, the first run-time tile is
  // 6.
  RoomLastTileId = 5;
  StartWithBackground();
  EXPECT_EQ(Real("tile_add(bg, 0, 0, 4, 4, 0, 0, 0)"), 6);
  // room_tile_add draws from the same counter, so it gets 7.
  EXPECT_EQ(Real("room_tile_add(r, bg, 0, 0, 4, 4, 0, 0, 0)"), 7);
  // Puts the global back so that later tests do not start from 5.
  RoomLastTileId = 10000000;
}

TEST_F(TilesTest, DepthZeroTilesGoWithBothDeleteAtKinds) {
  StartWithBackground();
  ASSERT_TRUE(Run("global.a = tile_add(bg, 0, 0, 4, 4, 0, 0, 0); global.b = tile_add(bg, 0, 0, 4, 4, 0, 0, -1);"));
  ASSERT_TRUE(Run("tile_delete_at(1, 1, true);"));
  // Weighted sum: a result of 1, 10 or 11 would tell which tile survived.
  EXPECT_EQ(Real("tile_exists(global.a) + 10 * tile_exists(global.b)"), 0);
}

TEST_F(TilesTest, LayersAndSettersAndOrderKeptOnRemoval) {
  StartWithBackground();
  ASSERT_TRUE(Run("global.t1 = tile_add(bg, 1, 2, 3, 4, 0, 0, 5);"
                  "global.t2 = tile_add(bg, 0, 0, 4, 4, 10, 0, 7);"
                  "global.t3 = tile_add(bg, 0, 0, 4, 4, 20, 0, 5);"));
  ASSERT_TRUE(Run("tile_layer_shift(5, 1, 2); tile_layer_hide(5); tile_layer_depth(7, 5);"
                  "tile_set_scale(global.t1, 2, 3); tile_set_alpha(global.t1, 0.5);"
                  "tile_set_region(global.t1, 4, 5, 6, 7); tile_set_blend(global.t1, 255);"));
  // The layer shift moved t1 from (0, 0) by (1, 2), giving 1 + 2 * 100.
  EXPECT_EQ(Real("tile_get_x(global.t1) + tile_get_y(global.t1) * 100"), 1 + 200);
  // Hiding layer 5 hid t1 and t3. t2 joined depth 5 afterwards and stays visible.
  EXPECT_EQ(Real("tile_get_visible(global.t1) + tile_get_visible(global.t2)"), 1);  // t2 moved later
  EXPECT_EQ(Real("tile_get_depth(global.t2)"), 5);
  // Scales 2 and 3 give 2 * 10 + 3 = 23.
  EXPECT_EQ(Real("tile_get_xscale(global.t1) * 10 + tile_get_yscale(global.t1)"), 23);
  // The region's left is 4 and its height is 7.
  EXPECT_EQ(Real("tile_get_left(global.t1) + tile_get_height(global.t1)"), 11);
  EXPECT_EQ(Real("tile_get_alpha(global.t1)"), 0.5);
  EXPECT_EQ(Real("tile_get_blend(global.t1)"), 255);
  // t3 was shifted from (20, 0) to (21, 2).
  EXPECT_EQ(Real("tile_layer_find(5, 21, 2)"), Real("global.t3"));
  ASSERT_TRUE(Run("tile_delete(global.t2);"));
  const std::vector<RTile>& tiles = CurrentRoom()->tiles;
  // Deleting t2 closes the gap while keeping t1 before t3.
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].id, Real("global.t1"));
  EXPECT_EQ(tiles[1].id, Real("global.t3"));
  // Both remaining tiles are at depth 5, so deleting the layer empties the list.
  ASSERT_TRUE(Run("tile_layer_delete(5);"));
  EXPECT_TRUE(CurrentRoom()->tiles.empty());
}

TEST_F(TilesTest, MissingTilesAndBackgroundsAreReported) {
  StartWithBackground();
  Settings.DisplayErrors = false;
  EXPECT_EQ(Real("tile_get_x(12345)"), 0);
  EXPECT_NE(Errors.lastText.find("Tile does not exist."), std::string::npos);
  // An unknown background makes tile_add return -1 instead of an id.
  EXPECT_EQ(Real("tile_add(99, 0, 0, 1, 1, 0, 0, 0)"), -1);
  EXPECT_NE(Errors.lastText.find("Background does not exist."), std::string::npos);
  EXPECT_EQ(Real("tile_exists(12345)"), 0);
}

}  // namespace
