/*
 * Feeds record loaders hand-built integer streams and checks both what they load and, through
 * Remaining(), that they consume exactly their record. Malformed counts must throw StreamError,
 * while wrong version numbers or out-of-range values make LoadFromStream return false. It also
 * checks the resource table's slots and names, the extension container tables for a range of
 * seeds, and parent-cycle detection over the global Objects table, which SetParents rebuilds for
 * each case.
 */
#include <gtest/gtest.h>

#include <set>

#include "code/Extension_Class.h"
#include "gamefile/IncludedFile_Class.h"
#include "gamefile/Resource_Table.h"
#include "graphics/sprite/Sprite_Class.h"
#include "sound/Sound_Class.h"
#include "world/Object_Class.h"
#include "world/Path_Class.h"

namespace {

// Rewinds after writing so the loader under test starts at the first integer.
CStream Ints(std::initializer_list<int32_t> ints) {
  CStream s;
  for (int32_t v : ints) s.WriteInteger(v);
  s.Seek(0);
  return s;
}

TEST(Records, ObjectEventLists) {
  CObject o;
  // A header starting 430 whose last value is -1 loads with no event lists and leaves nothing
  // unread.
  CStream none = Ints({430, -1, 0, 1, 0, 0, -1, -1, -1});
  ASSERT_TRUE(o.LoadFromStream(none));
  EXPECT_TRUE(o.events.empty());
  EXPECT_EQ(none.Remaining(), 0);
  // Last type 0: one list, holding one empty event then the end marker.
  CStream one = Ints({430, -1, 0, 1, 0, 0, -1, -1, 0, 4, 400, 0, -7});
  ASSERT_TRUE(o.LoadFromStream(one));
  ASSERT_EQ(o.events.size(), 1u);
  EXPECT_TRUE(o.events[0].at(4).actions.empty());
  EXPECT_EQ(one.Remaining(), 0);
  // A last type of 12 is rejected, and so is a leading 431 in place of 430.
  CStream tooHigh = Ints({430, -1, 0, 1, 0, 0, -1, -1, 12});
  EXPECT_FALSE(o.LoadFromStream(tooHigh));
  CStream wrong = Ints({431});
  EXPECT_FALSE(o.LoadFromStream(wrong));
}

TEST(Records, SpriteMasksFollowTheFrames) {
  CSprite none;
  none.separateMasks = true;
  CStream s;
  none.SaveToStream(s);
  EXPECT_EQ(s.Size(), 5 * 4);  // no frames, no masks read or written
  s.Seek(0);
  CSprite back;
  EXPECT_TRUE(back.LoadFromStream(s));
  EXPECT_TRUE(back.masks.empty());
  // A frame of width 0 carries no pixel block.
  CStream z = Ints({800, 0, 0, 1, 800, 0, 5, 0, 800, 0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(back.LoadFromStream(z));
  EXPECT_EQ(back.frames[0].height, 5);
  // With separate masks, one mask is read for the single frame even though that frame has no
  // pixels.
  EXPECT_EQ(back.masks.size(), 1u);
  EXPECT_EQ(z.Remaining(), 0);
}

TEST(Records, SoundWithoutData) {
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(1);
  s.WriteString(".wav");
  s.WriteString("a.wav");
  s.WriteBoolean(false);
  s.WriteInteger(5);  // effects right after the flag
  s.WriteReal(0.5);
  s.WriteReal(0);
  s.WriteBoolean(true);
  s.Seek(0);
  CSound snd;
  ASSERT_TRUE(snd.LoadFromStream(s));
  EXPECT_EQ(snd.effects, 5);
  // With the data flag false no sound bytes are read, so the effects value is read from the very
  // next integer.
  EXPECT_TRUE(snd.data.empty());
}

TEST(Records, PathCountIsChecked) {
  // A count of -1, or one far beyond the integers left, throws StreamError rather than returning
  // false.
  CStream s = Ints({530, 1, 1, 4, -1});
  CPath p;
  EXPECT_THROW(p.LoadFromStream(s), StreamError);
  CStream big = Ints({530, 1, 1, 4, 1000000, 0});
  EXPECT_THROW(p.LoadFromStream(big), StreamError);
}

// Both names are trimmed, and the blank external name takes the function's name. The stored result
// type 12 loads as 2, and none of the 17 argument types written as 1 loads as 1.
TEST(Records, ExtensionFunctionIsNormalised) {
  CStream s;
  s.WriteInteger(700);
  s.WriteString("  my_fn ");
  s.WriteString("   ");
  s.WriteInteger(12);
  s.WriteInteger(4);
  s.WriteInteger(5);
  for (int i = 0; i < 17; ++i) s.WriteInteger(1);
  s.WriteInteger(7);
  s.Seek(0);
  CExtensionFunction f;
  ASSERT_TRUE(f.LoadFromStream(s));
  EXPECT_EQ(f.name, "my_fn");
  EXPECT_EQ(f.externalName, "my_fn");
  EXPECT_EQ(f.resultType, 2);
  for (int32_t t : f.argTypes) EXPECT_NE(t, 1);
}

TEST(Records, ExtensionContainerKeepsTheFifthByte) {
  CExtensionPackage pkg;
  pkg.seed = 777;
  CExtensionFile a;
  a.kind = 1;
  a.data = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  CExtensionFile skip;
  skip.kind = 3;
  CExtensionFile b;
  b.kind = 4;
  b.data = std::vector<uint8_t>(300, 0xAB);
  pkg.files = {a, skip, b};
  CStream s;
  pkg.SaveToStream(s);
  // The container is the last block: its byte at offset 4 is the stored
  // low byte of the first block's length, left as it is.
  s.Seek(0);
  CExtensionPackage back;
  ASSERT_TRUE(back.LoadFromStream(s));
  EXPECT_EQ(back, pkg);
  EXPECT_TRUE(back.files[1].data.empty());
  int32_t firstLength = int32_t(DeflateBytes(a.data).size());
  const auto& bytes = s.Bytes();
  int64_t containerStart = int64_t(bytes.size()) - 4;
  // Scans back from the last four bytes for the seed's low bytes, here 777 & 0xFF = 9 followed by
  // 777 >> 8 = 3.
  while (containerStart > 0) {  // find the container by its seed
    if (bytes[size_t(containerStart)] == (777 & 0xFF) && bytes[size_t(containerStart) + 1] == (777 >> 8))
      break;
    --containerStart;
  }
  // The container's fifth byte equals the low byte of the first file's deflated length.
  EXPECT_EQ(bytes[size_t(containerStart) + 4], uint8_t(firstLength & 0xFF));
}

TEST(Records, ContainerTablesArePermutationsForAnySeed) {
  // Covers zero, small values, negatives and both int32 extremes. Each forward table must hold 256
  // distinct bytes, keep 0 at 0, and be undone by r.
  for (int32_t seed : {0, 1, 249, 250, -1, -251, -2147483647 - 1, 2147483647}) {
    std::array<uint8_t, 256> f, r;
    ExtensionContainerTables(seed, f, r);
    EXPECT_EQ(std::set<uint8_t>(f.begin(), f.end()).size(), 256u) << seed;
    EXPECT_EQ(f[0], 0);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(r[f[size_t(i)]], i) << seed;
  }
}

// With the presence flag false no file bytes are read, and the stream must still end exactly after
// the last flag.
TEST(Records, IncludedFileStoredWithoutData) {
  CStream s;
  s.WriteInteger(800);
  s.WriteString("a.txt");
  s.WriteString("C:\\a.txt");
  s.WriteBoolean(true);
  s.WriteInteger(10);
  s.WriteBoolean(false);
  s.WriteInteger(1);  // export kind follows the presence flag
  s.WriteString("");
  s.WriteBoolean(true);
  s.WriteBoolean(false);
  s.WriteBoolean(false);
  s.Seek(0);
  CDataFile f;
  ASSERT_TRUE(f.LoadFromStream(s));
  EXPECT_EQ(f.exportKind, 1);
  EXPECT_TRUE(f.overwrite);
  EXPECT_TRUE(f.data.empty());
  EXPECT_EQ(s.Remaining(), 0);
}

// A null item still takes slot 1 but is never found by name, and a duplicate name resolves to its
// first slot until that slot is deleted. New items are named "__new" plus the table kind plus
// their index, so slot 3 gets "__newsprite3".
TEST(ResourceTables, NamesSlotsAndNewNames) {
  ResourceTable<int> t("sprite");
  t.Add(std::make_unique<int>(1), "a");
  t.Add(nullptr, "ignored");
  t.Add(std::make_unique<int>(3), "a");
  EXPECT_EQ(t.Find("a"), 0);
  EXPECT_EQ(t.Find("ignored"), -1);
  EXPECT_EQ(t.Name(1), "<undefined>");
  EXPECT_EQ(t.Name(-1), "<undefined>");
  EXPECT_EQ(t.Name(9), "<undefined>");
  EXPECT_EQ(t.AddNew(std::make_unique<int>(4)), 3);
  EXPECT_EQ(t.Name(3), "__newsprite3");
  t.Delete(0);
  EXPECT_EQ(t.Find("a"), 2);
  EXPECT_EQ(t.Get(0), nullptr);
  EXPECT_EQ(t.AddNew(std::make_unique<int>(5)), 4);  // indices are never reused
}

}  // namespace

namespace {

// Slot i of Objects gets parent parents[i], and -99 adds an empty slot so that indices still line
// up.
void SetParents(const std::vector<int32_t>& parents) {
  Objects.Clear();
  for (int32_t p : parents) {
    if (p == -99) {
      Objects.Add(nullptr, "");
      continue;
    }
    auto o = std::make_unique<CObject>();
    o->parent = p;
    Objects.Add(std::move(o), "o");
  }
}

TEST(Records, ParentCycles) {
  struct Case {
    std::vector<int32_t> parents;  // -99: empty slot
    bool cycle;
  };
  const Case cases[] = {
      {{-1, 0, 1}, false},
      {{1, 0}, true},
      {{0}, true},
      {{1, 2, 1}, true},       // a chain that runs into a loop elsewhere
      {{1, -99, 5}, false},    // parents that do not exist end the chain
      {{2, 2, -1, 0}, false},  // shared ancestors
  };
  for (const Case& c : cases) {
    SetParents(c.parents);
    EXPECT_EQ(ObjectParentsHaveCycle(), c.cycle) << ::testing::PrintToString(c.parents);
  }
  // Each object's parent is the one before it, with the first at -1, giving one 100000-long chain.
  // Pointing the first at the last then closes it into a single loop.
  std::vector<int32_t> chain(100000);
  for (size_t i = 0; i < chain.size(); ++i) chain[i] = int32_t(i) - 1;
  SetParents(chain);
  EXPECT_FALSE(ObjectParentsHaveCycle());
  chain[0] = int32_t(chain.size()) - 1;
  SetParents(chain);
  EXPECT_TRUE(ObjectParentsHaveCycle());
  // Empties the global table so that later tests start without these objects.
  Objects.Clear();
}

}  // namespace
