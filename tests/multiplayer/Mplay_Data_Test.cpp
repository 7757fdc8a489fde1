// The shared data's caps: what other players write is held within a count
// and a size of text per player and in all; a value replaced gives back
// what it held; the game's own values count for no one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multiplayer/Mplay_Data.h"

namespace {

constexpr uint32_t kAnn = 7, kBob = 8;

// Caps small enough to reach: 3 values or 10 bytes a player, 4 or 15 in all.
const RMplayDataCaps kCaps{3, 10, 4, 15};

struct RWrite {
  uint32_t writer;  // a player, or CMplayData::kOwn
  uint32_t index;
  std::string text;
};

struct RCapCase {
  const char* what;
  std::vector<RWrite> before;  // all admitted and set
  RWrite last;
  bool admitted;
};

const RCapCase kCases[] = {
    {"the first value", {}, {kAnn, 0, "abc"}, true},
    {"a fourth value of one player", {{kAnn, 0, "a"}, {kAnn, 1, "b"}, {kAnn, 2, "c"}}, {kAnn, 3, "d"}, false},
    {"a third value replacing one of its own",
     {{kAnn, 0, "a"}, {kAnn, 1, "b"}, {kAnn, 2, "c"}}, {kAnn, 2, "e"}, true},
    {"a player's eleventh byte", {{kAnn, 0, "0123456789"}}, {kAnn, 1, "x"}, false},
    {"a longer text in its own place", {{kAnn, 0, "012345"}}, {kAnn, 0, "0123456789"}, true},
    {"a fifth value in all", {{kAnn, 0, ""}, {kAnn, 1, ""}, {kBob, 2, ""}, {kBob, 3, ""}}, {kBob, 4, ""}, false},
    {"a fifth value taking another player's place",
     {{kAnn, 0, ""}, {kAnn, 1, ""}, {kBob, 2, ""}, {kBob, 3, ""}}, {kBob, 1, ""}, true},
    {"the sixteenth byte in all", {{kAnn, 0, "0123456789"}, {kBob, 1, "01234"}}, {kBob, 2, "x"}, false},
    {"a player's values where the game's own stood",
     {{CMplayData::kOwn, 0, "0123456789"}, {CMplayData::kOwn, 1, "0123456789"}}, {kAnn, 0, "0123456789"}, true},
};

TEST(MplayData, WritesOfOtherPlayersStayWithinTheCaps) {
  for (const RCapCase& c : kCases) {
    SCOPED_TRACE(c.what);
    CMplayData d;
    for (const RWrite& w : c.before) {
      if (w.writer != CMplayData::kOwn) {
        ASSERT_TRUE(d.Admits(w.writer, w.index, w.text.size(), kCaps));
      }
      d.Set(w.index, w.writer, RValue(w.text));
    }
    EXPECT_EQ(d.Admits(c.last.writer, c.last.index, c.last.text.size(), kCaps), c.admitted);
  }
}

TEST(MplayData, HeldFollowsEveryReplacement) {
  CMplayData d;
  d.Set(0, kAnn, RValue("abcd"));
  d.Set(1, kAnn, RValue(2.0));
  d.Set(2, kBob, RValue("xy"));
  EXPECT_EQ(d.Held(kAnn).values, 2u);
  EXPECT_EQ(d.Held(kAnn).text, 4u);
  EXPECT_EQ(d.HeldInAll().values, 3u);
  EXPECT_EQ(d.HeldInAll().text, 6u);
  // Bob takes Ann's text over, the game takes Bob's place: the figures move with them.
  d.Set(0, kBob, RValue("abcdefg"));
  d.Set(2, CMplayData::kOwn, RValue("a text of the game's own"));
  EXPECT_EQ(d.Held(kAnn).values, 1u);
  EXPECT_EQ(d.Held(kAnn).text, 0u);
  EXPECT_EQ(d.Held(kBob).values, 1u);
  EXPECT_EQ(d.Held(kBob).text, 7u);
  EXPECT_EQ(d.HeldInAll().values, 2u);
  EXPECT_EQ(d.HeldInAll().text, 7u);
  EXPECT_EQ(d.Get(0).str, "abcdefg");
  EXPECT_EQ(d.Get(1).real, 2.0);
  EXPECT_EQ(d.Get(2).str, "a text of the game's own");
  EXPECT_FALSE(d.Get(3).IsString());
  EXPECT_EQ(d.Get(3).real, 0.0);
}

}  // namespace
