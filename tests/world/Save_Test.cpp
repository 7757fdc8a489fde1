#include <filesystem>

#include "code/Code_Error.h"
#include "loader/Game_Load.h"
#include "gamefile/Option_Main.h"
#include "support/RunProcess.h"
#include "world/Event_Main.h"
#include "world/Game_Save.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "world/World_Fixture.h"

namespace {

class SavedGames : public WorldTest {
 protected:
  void Build() {
    o_ = AddObject("o");
    a_ = AddRoom("a", {{o_, 10, 20}});
    b_ = AddRoom("b", {{o_, 5, 5}});
    GameId = 123;
    Start();
    Settings.DisplayErrors = false;
  }
  int o_ = 0, a_ = 0, b_ = 0;
};

TEST_F(SavedGames, LoadBringsBackTheSavedRoomInstancesAndCounters) {
  Build();
  ASSERT_TRUE(Run("global.g = 'kept'; score = 7; with (o) { x = 33; mine = 'local'; alarm[2] = 9; }"
                  "instance_create(1, 2, o); game_save('one.sav');"));
  const int savedLast = Game.lastInstanceId;
  ASSERT_TRUE(Run("global.g = 'changed'; score = 1; instance_create(0, 0, o); room_goto(" +
                  std::to_string(b_) + ");"));
  Steps(1);
  ASSERT_EQ(Game.room, b_);
  ASSERT_TRUE(Run("game_load('one.sav');"));
  Steps(1);
  EXPECT_EQ(Game.room, a_);
  EXPECT_EQ(Text("global.g"), "kept");
  EXPECT_EQ(Real("score"), 7);
  EXPECT_EQ(Real("instance_number(o)"), 2);
  EXPECT_EQ(Real("(instance_find(o, 0)).x"), 33);
  EXPECT_EQ(Text("(instance_find(o, 0)).mine"), "local");
  EXPECT_EQ(Real("(instance_find(o, 0)).alarm[2]"), 9);
  // The non-persistent room left before saving has no live copy.
  EXPECT_EQ(LiveRoom(b_), nullptr);
  // New instances continue after the saved counter.
  EXPECT_EQ(Real("instance_create(0, 0, o)"), savedLast + 1);
  EXPECT_EQ(Errors.lastText, "");
}

// The pace of the main loop is the loaded room's speed, as room_speed says.
TEST_F(SavedGames, LoadedRoomSetsThePace) {
  Build();
  ASSERT_TRUE(Run("room_speed = 10; game_save('slow.sav'); room_goto(" + std::to_string(b_) + ");"));
  Steps(1);
  ASSERT_TRUE(Run("room_speed = 60;"));
  ASSERT_EQ(CurrentRoomSpeed(), 60);
  ASSERT_TRUE(Run("game_load('slow.sav');"));
  Steps(1);
  EXPECT_EQ(Game.room, a_);
  EXPECT_EQ(Real("room_speed"), 10);
  EXPECT_EQ(CurrentRoomSpeed(), 10);
}

TEST_F(SavedGames, RefusedFilesChangeNothing) {
  Build();
  ASSERT_TRUE(Run("score = 5; game_save('mine.sav');"));
  GameId = 999;  // another game reads the file
  ASSERT_TRUE(Run("score = 6;"));
  LoadGame("mine.sav");
  EXPECT_NE(Errors.lastText.find("This is a save file for a different game!"), std::string::npos);
  EXPECT_EQ(Real("score"), 6);
  GameId = 123;
  // A truncated file is reported and changes nothing.
  std::string bytes = ReadFile("mine.sav");
  WriteFile("cut.sav", bytes.substr(0, bytes.size() / 2));
  LoadGame("cut.sav");
  EXPECT_NE(Errors.lastText.find("Failed to load game from file cut.sav"), std::string::npos);
  EXPECT_EQ(Real("score"), 6);
  EXPECT_EQ(Real("instance_number(o)"), 1);
  // A missing file does nothing and says nothing.
  Errors.Reset();
  LoadGame("none.sav");
  EXPECT_FALSE(Errors.occurred);
  EXPECT_EQ(FunctionKeySaveName(), "_save123.sav");
}

}  // namespace
