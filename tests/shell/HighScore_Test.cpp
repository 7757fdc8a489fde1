// The high-score table: its stored form, the rule for entering a score and
// the functions that read and clear it, in a registry store of the test's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include "gamefile/Game_Data.h"
#include "shell/HighScore_Table.h"
#include "shell/Message_Form.h"
#include "world/Game_State.h"
#include "support/BuiltinCall.h"
#include "support/RunProcess.h"
#include "system/System_Registry.h"

namespace {

class HighScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LUDORA_DATA_HOME", (MakeTempDir("highscore") + "/.data").c_str(), 1);
    RegistryClose();
    static bool registered = false;
    if (!registered) RegisterHighScoreFunctions();
    registered = true;
    HighScoreSettings = RHighScoreSettings();
    GameId = 5150;
  }
  void TearDown() override {
    RegistryClose();
    GameId = 0;
  }
  std::string Names() {
    std::string all;
    for (int place = 1; place <= kHighScorePlaces; ++place)
      all += CallFn("highscore_name", {double(place)}).str.str() + "=" +
             std::to_string(int(CallFn("highscore_value", {double(place)}).real)) + " ";
    return all;
  }
};

TEST_F(HighScoreTest, PlacesAreStoredAsLettersAndReadBack) {
  // Score 258 and name "Al" for game 1: bytes 2, 1, 0 x 14, 'A', 'l', each
  // plus its position and the game id.
  EXPECT_EQ(EncodeHighScore({"Al", 258}, 1), "AEAEAEAFAGAHAIAJAKALAMANAOAPBABBFDHP");
  for (const RHighScore& p : {RHighScore{"Ann", 0}, RHighScore{"", 123456789}, RHighScore{"neg", -42},
                              RHighScore{std::string(300, 'z'), 7}}) {
    RHighScore back;
    ASSERT_TRUE(DecodeHighScore(EncodeHighScore(p, 5150), 5150, back));
    EXPECT_EQ(back.score, p.score);
    EXPECT_EQ(back.name, p.name.substr(0, 240));  // longer names are cut
  }
  RHighScore junk;
  EXPECT_FALSE(DecodeHighScore("AZ", 1, junk));
  EXPECT_FALSE(DecodeHighScore(std::string(40, 'a'), 1, junk));
}

TEST_F(HighScoreTest, ScoresEnterBelowEqualOnesAndTheTenthDropsOut) {
  // An empty table reads as nobody with 0.
  EXPECT_EQ(CallFn("highscore_name", {1.0}).str.str(), "<nobody>");
  CallFn("highscore_clear");
  CallFn("highscore_add", {"x", 0.0});  // 0 is not more than 0
  EXPECT_EQ(CallFn("highscore_name", {1.0}).str.str(), "<nobody>");
  CallFn("highscore_add", {"x", 1.0});
  EXPECT_EQ(CallFn("highscore_name", {1.0}).str.str(), "x");
  for (int i = 0; i < 10; ++i) CallFn("highscore_add", {"h" + std::to_string(i), 100.0});
  EXPECT_EQ(Names(), "h0=100 h1=100 h2=100 h3=100 h4=100 h5=100 h6=100 h7=100 h8=100 h9=100 ");
  CallFn("highscore_add", {"y", 100.0});  // no place above an equal score
  CallFn("highscore_add", {"z", 150.0});
  RegistryClose();  // as the next run reads it
  EXPECT_EQ(Names(), "z=150 h0=100 h1=100 h2=100 h3=100 h4=100 h5=100 h6=100 h7=100 h8=100 ");
  EXPECT_EQ(CallFn("highscore_value", {11.0}).real, 0);
  // The empty-place name follows the settings; another game has its own table.
  CallFn("highscore_set_strings", {"Best", "-", "bye"});
  CallFn("highscore_clear");
  EXPECT_EQ(CallFn("highscore_name", {3.0}).str.str(), "-");
  GameId = 1;
  EXPECT_EQ(CallFn("highscore_value", {1.0}).real, 0);
}

// Headless, the window takes the default name and the table goes to stderr;
// asking for a name only happens for a score that earns a place.
TEST_F(HighScoreTest, HeadlessWindowsEnterTheDefaultName) {
  RegisterMessageFunctions();
  CallFn("highscore_clear");
  for (int i = 0; i < 10; ++i) CallFn("highscore_add", {"h" + std::to_string(i), 100.0});
  Game.score = 100;
  testing::internal::CaptureStderr();
  CallFn("highscore_add_current");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  Game.score = 101;
  testing::internal::CaptureStderr();
  CallFn("highscore_add_current");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "You reached a place in the highscore table.\nPlease provide your name.\n> player\n[OK]\n");
  EXPECT_EQ(Names().substr(0, 20), "player=101 h0=100 h1");
  testing::internal::CaptureStderr();
  CallFn("highscore_show", {250.0});
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown.substr(0, shown.find("3.")), "Top Ten Players\n1. player 250\n2. player 101\n");
  EXPECT_NE(shown.find("10. h7 100\npress <Escape> to close\n"), std::string::npos) << shown;
  // A score without a place shows the table unchanged.
  CallFn("highscore_show_ext", {5.0, -1.0, 0.0, 255.0, 0.0, "Arial", 14.0});
  EXPECT_EQ(HighScoreSettings.font, "Arial");
  EXPECT_EQ(HighScoreSettings.size, 14);
  EXPECT_FALSE(HighScoreSettings.border);
  EXPECT_EQ(Names().substr(0, 22), "player=250 player=101 ");
  Game.score = 0;
}

}  // namespace
