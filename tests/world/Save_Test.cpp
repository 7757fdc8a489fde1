/*
 * Checks that a game saved with game_save comes back whole through game_load, and that a refused
 * file changes nothing. The round trip covers the room, globals, instance variables, alarms, room
 * speed and the instance counter. SavedGames::Build must run first in each test. SaveFileWalker
 * reads a saved file in the same order as the writer, so that any added, missing or reordered
 * field throws the later checks off or leaves bytes after the id counters.
 */
#include <algorithm>
#include <cstring>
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

// Build puts one object o in room a at (10, 20) and in room b at (5, 5). It sets GameId to 123,
// which the file carries and RefusedFilesChangeNothing compares against, then starts the game.
class SavedGames : public WorldTest {
 protected:
  void Build() {
    o_ = AddObject("o");
    a_ = AddRoom("a", {{o_, 10, 20}});
    b_ = AddRoom("b", {{o_, 5, 5}});
    GameId = 123;
    Start();
    // This is set after Start, so the tests read failures from Errors rather than relying on a
    // display.
    Settings.DisplayErrors = false;
  }
  int o_ = 0, a_ = 0, b_ = 0;
};

TEST_F(SavedGames, LoadBringsBackTheSavedRoomInstancesAndCounters) {
  Build();
  ASSERT_TRUE(Run("global.g = 'kept'; score = 7; with (o) { x = 33; mine = 'local'; alarm[2] = 9; }"
                  "instance_create(1, 2, o); game_save('one.sav');"));
  // Taken right after game_save, so the later instance_create does not raise the value compared
  // below.
  const int savedLast = Game.lastInstanceId;
  ASSERT_TRUE(Run("global.g = 'changed'; score = 1; instance_create(0, 0, o); room_goto(" +
                  std::to_string(b_) + ");"));
  // room_goto only makes a request; the room changes during the step. The same holds for game_load
  // further down.
  Steps(1);
  ASSERT_EQ(Game.room, b_);
  ASSERT_TRUE(Run("game_load('one.sav');"));
  Steps(1);
  EXPECT_EQ(Game.room, a_);
  EXPECT_EQ(Text("global.g"), "kept");
  EXPECT_EQ(Real("score"), 7);
  // Two instances: the one placed in room a and the one created before saving. The instance made
  // after saving is gone.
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

// The file's layout, walked field by field by a reader of its own: every
// field in its place with its type, and nothing after the id counters.
class SaveFileWalker {
 public:
  // The walker owns its bytes, and at_ is the read cursor. No read ever throws, so a bad layout
  // shows up as failed expectations.
  explicit SaveFileWalker(std::string bytes) : b_(std::move(bytes)) {}
  int32_t I() {
    int32_t v = 0;
    Take(&v, 4);
    return v;
  }
  double R() {
    double v = 0;
    Take(&v, 8);
    return v;
  }
  // Flags are stored as 4-byte ints, and only positive values count as true.
  bool B() { return I() > 0; }
  std::string S() {
    const int32_t n = I();
    // A string is an int length followed by that many bytes. If the length is zero or negative, or
    // runs past the end, the result is empty. For example, a length of 5 with 3 bytes left gives
    // "" and moves at_ past the end, so Ok turns false.
    std::string v = n > 0 && at_ + size_t(n) <= b_.size() ? b_.substr(at_, size_t(n)) : "";
    // A negative length never moves the cursor backwards.
    at_ += size_t(std::max(n, 0));
    return v;
  }
  // Each stored value carries an int, a double and a string, whichever of them is in use.
  void Value() {
    I();
    R();
    S();
  }
  // A variable block starts with the marker 440, then a count of entries. Each entry has an int, a
  // value, and then rows of arrays, each row with a length and that many values.
  void Variables() {
    EXPECT_EQ(I(), 440);
    for (int32_t n = I(), k = 0; k < n && Ok(); ++k) {
      I();
      Value();
      for (int32_t rows = I(), r = 0; r < rows && Ok(); ++r)
        for (int32_t len = I(), c = 0; c < len && Ok(); ++c) Value();
    }
  }
  // Reading exactly up to the last byte is still Ok; AtEnd then proves nothing follows.
  bool Ok() const { return at_ <= b_.size(); }
  bool AtEnd() const { return at_ == b_.size(); }

 private:
  // Copies only when all n bytes are present, leaving the zeroed output otherwise, but always
  // advances. After one short read, Ok stays false for the rest.
  void Take(void* out, size_t n) {
    if (at_ + n <= b_.size()) std::memcpy(out, b_.data() + at_, n);
    at_ += n;
  }
  std::string b_;
  size_t at_ = 0;
};

TEST_F(SavedGames, FileLayoutIsFieldByFieldAsDocumented) {
  Build();
  ASSERT_TRUE(Run("score = 7; lives = 2; health = 55.5; global.g = 'kept';"
                  "with (o) { x = 33; y = 44; alarm[2] = 9; image_alpha = 0.5; mine = 'local'; }"
                  "game_save('layout.sav');"));
  SaveFileWalker w(ReadFile("layout.sav"));
  EXPECT_EQ(w.I(), 540);
  EXPECT_EQ(w.I(), 123);
  EXPECT_EQ(w.I(), a_);
  w.I();  // transition kind
  EXPECT_EQ(w.I(), 7);
  EXPECT_EQ(w.I(), 2);
  // Health is the only one of the three counters stored as a double.
  EXPECT_EQ(w.R(), 55.5);
  w.I();  // cursor sprite
  w.I();  // step counter
  EXPECT_TRUE(w.B());
  EXPECT_EQ(w.I(), 700);
  w.Variables();
  for (int32_t marks = w.I(), k = 0; k < marks && w.Ok(); ++k) w.B();
  // There is one slot per room, indexed like Rooms. A slot whose flag is false carries nothing
  // more.
  const int32_t slots = w.I();
  int instances = 0;
  for (int32_t slot = 0; slot < slots && w.Ok(); ++slot) {
    if (!w.B()) continue;
    EXPECT_EQ(w.I(), 540);
    w.S();
    EXPECT_EQ(w.I(), Rooms.Get(slot)->width);
    EXPECT_EQ(w.I(), Rooms.Get(slot)->height);
    EXPECT_EQ(w.I(), Rooms.Get(slot)->speed);
    w.B();
    w.I();
    w.B();
    w.S();
    // Eight records follow; with nothing changed, each keeps both scales and alpha at 1.
    ASSERT_EQ(w.I(), 8);
    for (int l = 0; l < 8; ++l) {
      w.B(), w.B(), w.I(), w.R(), w.R(), w.B(), w.B();
      EXPECT_EQ(w.R(), 1);  // x scale
      EXPECT_EQ(w.R(), 1);
      w.R(), w.R(), w.I();
      EXPECT_EQ(w.R(), 1);  // alpha
    }
    w.B();
    ASSERT_EQ(w.I(), 8);
    for (int v = 0; v < 8; ++v) {
      w.B();
      for (int k = 0; k < 8; ++k) w.I();
      w.R();
      for (int k = 0; k < 5; ++k) w.I();
    }
    // Each room holds two instance lists, and the count runs across both.
    for (int list = 0; list < 2; ++list)
      for (int32_t n = w.I(), k = 0; k < n && w.Ok(); ++k, ++instances) {
        w.I();  // id
        w.I();  // sprite
        double image[6];
        for (double& f : image) f = w.R();
        EXPECT_EQ(image[5], 0.5);  // alpha
        w.I(), w.I();
        double motion[14];
        for (double& f : motion) f = w.R();
        EXPECT_EQ(motion[1], 33);  // x after depth
        EXPECT_EQ(motion[2], 44);
        for (int b = 0; b < 4; ++b) w.I();
        w.B(), w.B(), w.B();
        EXPECT_EQ(w.I(), o_);
        int32_t alarms[12];
        for (int32_t& a : alarms) a = w.I();
        EXPECT_EQ(alarms[2], 9);
        w.B(), w.B(), w.I();
        for (int p = 0; p < 5; ++p) w.R();
        w.I(), w.R(), w.R(), w.I(), w.R(), w.R(), w.B(), w.B();
        w.S();
        w.Variables();
      }
    for (int32_t tiles = w.I(), k = 0; k < tiles && w.Ok(); ++k) {
      w.R(), w.R();
      for (int f = 0; f < 5; ++f) w.I();
      w.R(), w.I(), w.R(), w.R(), w.I(), w.R(), w.B();
    }
  }
  // Only the single o in room a was saved.
  EXPECT_EQ(instances, 1);
  // The two id counters close the file.
  EXPECT_EQ(w.I(), Game.lastInstanceId);
  EXPECT_EQ(w.I(), Game.lastTileId);
  EXPECT_TRUE(w.AtEnd());
}

TEST_F(SavedGames, RefusedFilesChangeNothing) {
  Build();
  ASSERT_TRUE(Run("score = 5; game_save('mine.sav');"));
  // Changing GameId makes the file look like another game's save.
  GameId = 999;  // another game reads the file
  ASSERT_TRUE(Run("score = 6;"));
  LoadGame("mine.sav");
  EXPECT_NE(Errors.lastText.find("This is a save file for a different game!"), std::string::npos);
  EXPECT_EQ(Real("score"), 6);
  GameId = 123;
  // A truncated file is reported and changes nothing.
  std::string bytes = ReadFile("mine.sav");
  // Half the bytes are kept, so the load fails partway through.
  WriteFile("cut.sav", bytes.substr(0, bytes.size() / 2));
  LoadGame("cut.sav");
  EXPECT_NE(Errors.lastText.find("Failed to load game from file cut.sav"), std::string::npos);
  EXPECT_EQ(Real("score"), 6);
  // Still one instance: the failed load neither added nor removed any.
  EXPECT_EQ(Real("instance_number(o)"), 1);
  // A missing file does nothing and says nothing.
  Errors.Reset();
  LoadGame("none.sav");
  EXPECT_FALSE(Errors.occurred);
  // The name is built from GameId 123.
  EXPECT_EQ(FunctionKeySaveName(), "_save123.sav");
}

}  // namespace
