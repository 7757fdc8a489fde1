// Ids, errors, comparisons and the stack, queue, list, map and priority
// functions as the game calls them.

#include <cstring>
#include <random>

#include "DS_Test_Support.h"

namespace {

// Counts the builtins whose group field is 11 and requires each of them to be built; the pinned
// count of 110 fails when one is added or removed.
TEST_F(DataStructures, EveryFunctionOfTheGroupIsRegistered) {
  int count = 0;
  for (int i = 0; i < BuiltinCount(); ++i) {
    const RFunction* f = BuiltinAt(i);
    if (f->group != 11) continue;
    ++count;
    EXPECT_TRUE(BuiltinIsBuilt(i)) << f->name;
  }
  EXPECT_EQ(count, 110);
}

// Creating takes the lowest free id: after 0 and 2 of {0, 1, 2} are destroyed, the next three
// creates give 0, 2 and 3.
TEST_F(DataStructures, IdsReuseTheLowestFreeSlot) {
  EXPECT_EQ(Real("ds_list_create"), 0);
  EXPECT_EQ(Real("ds_list_create"), 1);
  EXPECT_EQ(Real("ds_list_create"), 2);
  Call("ds_list_destroy", {0.0});
  Call("ds_list_destroy", {2.0});
  EXPECT_EQ(Real("ds_list_create"), 0);
  EXPECT_EQ(Real("ds_list_create"), 2);
  EXPECT_EQ(Real("ds_list_create"), 3);
  // Kinds count their ids independently.
  EXPECT_EQ(Real("ds_stack_create"), 0);
  EXPECT_EQ(Real("ds_grid_create", {2.0, 2.0}), 0);
  // None of these calls touched a missing id.
  EXPECT_FALSE(TookMissingError());
}

TEST_F(DataStructures, MissingIdsReportAndDoNothing) {
  Real("ds_stack_create");
  Call("ds_stack_push", {0.0, 7.0});
  struct Case {
    const char* name;
    std::vector<RValue> args;
  } cases[] = {
      {"ds_stack_push", {1.0, 5.0}},        {"ds_stack_pop", {-1.0}},
      {"ds_stack_size", {0.5000001 + 1}},   {"ds_stack_copy", {0.0, 3.0}},
      {"ds_stack_copy", {3.0, 0.0}},        {"ds_queue_size", {0.0}},
      {"ds_list_add", {0.0, 1.0}},          {"ds_map_find_value", {0.0, 1.0}},
      {"ds_priority_find_max", {0.0}},      {"ds_grid_get", {0.0, 0.0, 0.0}},
      {"ds_grid_set_grid_region", {0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0}},
      {"ds_stack_read", {1e300, "6500000000000000"}},
      {"ds_stack_destroy", {4294967296.0}},
  };
  // CallBuiltin is called directly with a full-size argument array, as the interpreter calls it.
  // Every case must set the missing-id error and give the real 0. Stack 2 (from 1.5000001), queue
  // 0 and the ids 1e300 and 4294967296 do not exist; the last does not wrap to stack 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int index = FindBuiltin(c.name);
    RValue args[kMaxFunctionArgs];
    for (size_t i = 0; i < c.args.size(); ++i) args[i] = c.args[i];
    RValue result;
    CallBuiltin(index, nullptr, nullptr, static_cast<int>(c.args.size()), args, result);
    EXPECT_TRUE(TookMissingError());
    EXPECT_TRUE(result.IsReal());
    EXPECT_EQ(result.real, 0);
  }
  // The existing stack was not touched; ids round halves to even.
  EXPECT_EQ(Real("ds_stack_size", {0.5}), 1);
  EXPECT_EQ(Real("ds_stack_top", {-0.4}), 7);
  EXPECT_FALSE(TookMissingError());
  Call("ds_stack_destroy", {0.0});
  Call("ds_stack_size", {0.0});
  // A destroyed id counts as missing again.
  EXPECT_TRUE(TookMissingError());
}

// Compare gives -1, 0 or 1. With DSPrecision above 0, reals that close are equal, so 1 and
// 1.00000001 tie at 1e-8 while 1.0000001 is below. At 0 a relative tolerance with a 1e-12 floor
// applies. Strings compare byte by byte, and any real is below any string.
TEST_F(DataStructures, CompareRule) {
  RValue s_a("a"), s_B("B"), s_ab("ab"), s_hi("\xC0"), empty("");
  struct Case {
    double precision;
    RValue a, b;
    int expected;
  } cases[] = {
      {1e-8, 0.1 + 0.2, 0.3, 0},
      {1e-8, 1.0, 1.00000001, 0},
      {1e-8, 1.0, 1.0000001, -1},
      {1e-8, 2.0, 1.0, 1},
      {0, 0.1 + 0.2, 0.3, 0},
      {0, 1.0, 1.00001, -1},
      {0, 1e20, 1e20 + 65536, 0},  // relative tolerance
      {0, 0.0, 1e-13, 0},           // absolute floor of 1e-12
      {0, 0.0, 1e-11, -1},
      {0.5, 1.0, 1.5, 0},
      {1e-8, s_B, s_a, -1},  // bytes, case-sensitive
      {1e-8, s_a, s_ab, -1},
      {1e-8, s_hi, s_a, 1},  // bytes above 127 sort last
      {1e-8, s_a, s_a, 0},
      {1e-8, 1e30, empty, -1},  // a real is below any string
      {1e-8, empty, -1e30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.a) + " vs " + Show(c.b) + " at " + std::to_string(c.precision));
    DSPrecision = c.precision;
    EXPECT_EQ(Compare(c.a, c.b), c.expected);
    // Swapping the arguments must negate the result, so each case checks both orders.
    EXPECT_EQ(Compare(c.b, c.a), -c.expected);
  }
  // A negative precision is stored as its absolute value.
  Call("ds_set_precision", {-0.25});
  EXPECT_EQ(DSPrecision, 0.25);
}

TEST_F(DataStructures, StackAndItsTextForm) {
  double s = Real("ds_stack_create");
  // An empty stack gives 0 for pop and top.
  EXPECT_EQ(Real("ds_stack_pop", {s}), 0);
  EXPECT_EQ(Real("ds_stack_top", {s}), 0);
  EXPECT_EQ(Real("ds_stack_size", {s}), 0);
  EXPECT_EQ(Real("ds_stack_empty", {s}), 1);
  Call("ds_stack_push", {s, 1.0});
  // The whole hexadecimal text is compared, so any change to the stored layout shows here.
  EXPECT_EQ(Text("ds_stack_write", {s}),
            "65000000"
            "01000000"
            "00000000"
            "000000000000F03F"
            "00000000");
  Call("ds_stack_push", {s, "ab"});
  EXPECT_EQ(Text("ds_stack_top", {s}), "ab");
  std::string text = Text("ds_stack_write", {s});
  EXPECT_EQ(text.substr(8, 8), "02000000");
  EXPECT_EQ(text.substr(text.size() - 36), "01000000" "0000000000000000" "02000000" "6162");

  double t = Real("ds_stack_create");
  // Reading keeps the order, so the last value pushed pops first.
  Call("ds_stack_read", {t, text});
  EXPECT_EQ(Text("ds_stack_pop", {t}), "ab");
  EXPECT_EQ(Real("ds_stack_pop", {t}), 1);
  EXPECT_EQ(Real("ds_stack_empty", {t}), 1);
  // ds_stack_copy takes the destination first. Clearing s afterwards leaves t's two entries, so
  // the copy does not share s's storage.
  Call("ds_stack_copy", {t, s});
  EXPECT_EQ(Real("ds_stack_size", {t}), 2);
  Call("ds_stack_clear", {s});
  EXPECT_EQ(Real("ds_stack_size", {s}), 0);
  EXPECT_EQ(Real("ds_stack_size", {t}), 2);
}

// A real keeps whatever text it carried and a string its real part: both are
// written and read back.
TEST_F(DataStructures, ValuesCarryBothParts) {
  // v is a real that still carries "keep" as its text.
  RValue v("keep");
  v.SetReal(2.5);
  double l = Real("ds_list_create");
  Call("ds_list_add", {l, v});
  std::string text = Text("ds_list_write", {l});
  double m = Real("ds_list_create");
  Call("ds_list_read", {m, text});
  // The list is read directly so both parts of item 0 can be checked.
  const RValue& back = ListTable.Find(m)->items.at(0);
  EXPECT_TRUE(back.IsReal());
  EXPECT_EQ(back.real, 2.5);
  EXPECT_EQ(back.str.str(), "keep");
  // Writing the read list gives the same text, so the round trip loses nothing.
  EXPECT_EQ(Text("ds_list_write", {m}), text);
}

TEST_F(DataStructures, QueueCompactsAndWritesStaleSlots) {
  double q = Real("ds_queue_create");
  // Dequeuing from an empty queue gives 0.
  EXPECT_EQ(Real("ds_queue_dequeue", {q}), 0);
  for (int i = 0; i < 40; ++i) Call("ds_queue_enqueue", {q, static_cast<double>(i)});
  CDS_Queue* queue = QueueTable.Find(q);
  EXPECT_EQ(queue->slots.size(), 48u);  // grown by 16 slots at a time
  for (int i = 0; i < 21; ++i) ASSERT_EQ(Real("ds_queue_dequeue", {q}), i);
  // head 21 > 16 and 40 div 2 < 21: the live part moved to the front.
  EXPECT_EQ(queue->head, 0);
  EXPECT_EQ(queue->tail, 19);
  // ds_queue_head and ds_queue_tail give the values at the ends, not slot indices.
  EXPECT_EQ(Real("ds_queue_head", {q}), 21);
  EXPECT_EQ(Real("ds_queue_tail", {q}), 39);
  EXPECT_EQ(Real("ds_queue_size", {q}), 19);
  EXPECT_EQ(queue->slots[19].real, 19);  // stale, not cleared

  // The written form holds every slot, stale ones too, which is why the read queue has 48 slots
  // and the stale 39 in slot 39.
  std::string text = Text("ds_queue_write", {q});
  EXPECT_EQ(text.substr(0, 32), "C9000000" "13000000" "00000000" "30000000");
  double r = Real("ds_queue_create");
  Call("ds_queue_read", {r, text});
  EXPECT_EQ(Text("ds_queue_write", {r}), text);
  CDS_Queue* read = QueueTable.Find(r);
  EXPECT_EQ(read->slots.size(), 48u);
  EXPECT_EQ(read->slots[39].real, 39);
  // The live part reads back in order, 21 through 39.
  for (int i = 21; i < 40; ++i) ASSERT_EQ(Real("ds_queue_dequeue", {r}), i);
  EXPECT_EQ(Real("ds_queue_empty", {r}), 1);
  Call("ds_queue_clear", {q});
  // Clearing drops the slots themselves, not just the live range.
  EXPECT_EQ(queue->slots.size(), 0u);
  EXPECT_EQ(Text("ds_queue_write", {q}), "C9000000" "00000000" "00000000" "00000000");
}

TEST_F(DataStructures, QueueWithoutCompactionKeepsHead) {
  double q = Real("ds_queue_create");
  for (int i = 0; i < 40; ++i) Call("ds_queue_enqueue", {q, static_cast<double>(i)});
  for (int i = 0; i < 20; ++i) Call("ds_queue_dequeue", {q});
  CDS_Queue* queue = QueueTable.Find(q);
  EXPECT_EQ(queue->head, 20);  // 40 div 2 is not below 20
  EXPECT_EQ(queue->tail, 40);
  std::string text = Text("ds_queue_write", {q});
  double r = Real("ds_queue_create");
  Call("ds_queue_read", {r, text});
  // The head is stored in the text and comes back as 20.
  EXPECT_EQ(QueueTable.Find(r)->head, 20);
  EXPECT_EQ(Real("ds_queue_head", {r}), 20);
}

TEST_F(DataStructures, ListEditing) {
  double l = Real("ds_list_create");
  for (double v : {10.0, 20.0, 30.0}) Call("ds_list_add", {l, v});
  Call("ds_list_insert", {l, 3.0, 40.0});   // at the end is allowed
  Call("ds_list_insert", {l, 5.0, 99.0});   // beyond: nothing
  Call("ds_list_insert", {l, -1.0, 99.0});
  Call("ds_list_insert", {l, 0.5, 5.0});    // rounds to 0
  Call("ds_list_replace", {l, 5.0, 99.0});  // position 5 is past the end
  Call("ds_list_replace", {l, 4.0, 45.0});
  Call("ds_list_delete", {l, 1.0});
  Call("ds_list_delete", {l, 4.0});
  Call("ds_list_delete", {l, 1e300});
  EXPECT_EQ(ShowAll(ListTable.Find(l)->items), "5 20 30 45");
  // find_index compares with the precision, so 30.000000001 matches at index 2; the string "30"
  // never matches the real.
  EXPECT_EQ(Real("ds_list_find_index", {l, 30.000000001}), 2);
  EXPECT_EQ(Real("ds_list_find_index", {l, "30"}), -1);
  EXPECT_EQ(Real("ds_list_find_value", {l, 3.0}), 45);
  EXPECT_EQ(Real("ds_list_find_value", {l, 4.0}), 0);
  EXPECT_EQ(Real("ds_list_find_value", {l, -1.0}), 0);
}

// nearOne ties with 1 under the default precision. Ascending keeps tied values in their input
// order; descending reverses them; an ascend of 0.4 counts as descending.
TEST_F(DataStructures, ListSort) {
  const double nearOne = 1 + 1e-9;  // equal to 1 within the precision
  struct Case {
    std::vector<RValue> in;
    double ascend;
    std::string out;
  } cases[] = {
      {{"b", "a", 5.0}, 1, "5 'a' 'b'"},
      {{"b", "a", 5.0}, 0, "'b' 'a' 5"},
      {{nearOne, 1.0, 0.0}, 1, "0 1.000000001 1"},      // stable
      {{1.0, nearOne, 2.0}, 0, "2 1.000000001 1"},      // equal run reversed
      {{1.0, nearOne, 1.0, 0.0}, 0.4, "1 1.000000001 1 0"},  // 0.4 is descending
      {{3.0}, 1, "3"},
      {{}, 1, ""},
  };
  for (const Case& c : cases) {
    double l = Real("ds_list_create");
    for (const RValue& v : c.in) Call("ds_list_add", {l, v});
    Call("ds_list_sort", {l, c.ascend});
    EXPECT_EQ(ShowAll(ListTable.Find(l)->items), c.out) << c.ascend;
  }
}

// The list sort must give exactly what the one-by-one insertion sort gives
// (stable ascending, equal runs reversed descending), including where the
// precision makes near values equal, for any precision.
TEST_F(DataStructures, ListSortMatchesTheInsertionSortOnRandomLists) {
  // Moves each element left while it is out of order. Ascending stops at d <= 0, so ties never
  // pass each other; descending stops only at d > 0, so an element passes the ties on its left and
  // equal runs come out reversed.
  auto insertionSort = [](std::vector<RValue> v, bool ascending) {
    for (size_t i = 1; i < v.size(); ++i)
      for (size_t k = i; k >= 1; --k) {
        int d = Compare(v[k - 1], v[k]);
        if (ascending ? d <= 0 : d > 0) break;
        std::swap(v[k - 1], v[k]);
      }
    return v;
  };
  // Compares kind, the raw bits of the real (so 0.0 and -0.0 differ) and the text, so a stable
  // sort must keep even values that Compare calls equal in their exact places.
  auto same = [](const std::vector<RValue>& a, const std::vector<RValue>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].kind != b[i].kind || std::memcmp(&a[i].real, &b[i].real, sizeof(double)) != 0 ||
          a[i].str.view() != b[i].str.view())
        return false;
    return true;
  };
  // A fixed seed keeps the rounds repeatable.
  std::mt19937 random(7);
  const std::vector<RValue> pool = {1.0, 2.0, 2.0, 3.5, -4.0, 0.0, -0.0, 1 + 1e-10, 2 + 3e-9,
                                    1e300, -1e300, "a", "b", "", "a"};
  // Precisions include 0 and a negative one; each also changes which pool values tie.
  for (double precision : {1e-8, 0.0, 0.5, -1.0}) {
    DSPrecision = precision;
    for (int round = 0; round < 300; ++round) {
      std::vector<RValue> in;
      // Lists of 0 to 39 items, so the empty and single-item cases come up.
      const int size = int(random() % 40);
      const bool plain = round % 2 == 0;  // only whole numbers, the common case
      for (int i = 0; i < size; ++i)
        in.push_back(plain ? RValue(double(random() % 10)) : pool[random() % pool.size()]);
      for (bool ascending : {true, false}) {
        double l = Real("ds_list_create");
        for (const RValue& v : in) Call("ds_list_add", {l, v});
        Call("ds_list_sort", {l, ascending ? 1.0 : 0.0});
        EXPECT_TRUE(same(ListTable.Find(l)->items, insertionSort(in, ascending)))
            << "precision " << precision << ", round " << round << ", ascending " << ascending;
        Call("ds_list_destroy", {l});
      }
    }
  }
}

// Shuffles draw 8 x size pairs (i then j) for lists, and x1, x2, y1, y2 for
// grids, in that order. The scripted generator answers from a list, then 0.
struct ScriptedRandom {
  // Every range requested, in call order.
  static std::vector<int32_t> ranges;
  static std::vector<int32_t> answers;
  // Answers the i-th scripted value, or 0 once the script runs out, while recording the range.
  static int32_t Draw(int32_t range) {
    size_t i = ranges.size();
    ranges.push_back(range);
    return i < answers.size() ? answers[i] : 0;
  }
  static void Start(std::vector<int32_t> a) {
    ranges.clear();
    answers = std::move(a);
  }
};
std::vector<int32_t> ScriptedRandom::ranges;
std::vector<int32_t> ScriptedRandom::answers;

TEST_F(DataStructures, ShuffleDrawOrder) {
  // Three items give 8 x 3 = 24 pairs, which are 48 draws, each of range 3. The first pair (0, 2)
  // swaps the ends to 3 2 1, and every later (0, 0) changes nothing.
  ScriptedRandom::Start({0, 2});  // one swap of the ends, then swaps of 0 with 0
  double l = Real("ds_list_create");
  for (double v : {1.0, 2.0, 3.0}) Call("ds_list_add", {l, v});
  ListTable.Find(l)->Shuffle(ScriptedRandom::Draw);
  EXPECT_EQ(ScriptedRandom::ranges, std::vector<int32_t>(48, 3));
  EXPECT_EQ(ShowAll(ListTable.Find(l)->items), "3 2 1");

  // A 2 by 3 grid gives 8 x 6 = 48 swaps of four draws each, x ranges 2 and y ranges 3. The first
  // draws move "a" from (0, 0) to (1, 2), and (0, 0) takes the empty cell's 0.
  ScriptedRandom::Start({0, 1, 0, 2});  // swaps (0,0) with (1,2)
  double g = Real("ds_grid_create", {2.0, 3.0});
  Call("ds_grid_set", {g, 0.0, 0.0, "a"});
  GridTable.Find(g)->Shuffle(ScriptedRandom::Draw);
  ASSERT_EQ(ScriptedRandom::ranges.size(), 8u * 6 * 4);
  for (size_t i = 0; i < ScriptedRandom::ranges.size(); i += 4) {
    ASSERT_EQ(ScriptedRandom::ranges[i], 2);
    ASSERT_EQ(ScriptedRandom::ranges[i + 1], 2);
    ASSERT_EQ(ScriptedRandom::ranges[i + 2], 3);
    ASSERT_EQ(ScriptedRandom::ranges[i + 3], 3);
  }
  EXPECT_EQ(Text("ds_grid_get", {g, 1.0, 2.0}), "a");
  EXPECT_EQ(Real("ds_grid_get", {g, 0.0, 0.0}), 0);

  ScriptedRandom::Start({});
  Call("ds_list_clear", {l});
  ListTable.Find(l)->Shuffle(ScriptedRandom::Draw);
  // An empty list draws nothing.
  EXPECT_TRUE(ScriptedRandom::ranges.empty());

  // The default generator keeps every element.
  for (int i = 0; i < 50; ++i) Call("ds_list_add", {l, static_cast<double>(i)});
  // The real generator only permutes, so sorting afterwards restores 0 to 49.
  Call("ds_list_shuffle", {l});
  Call("ds_list_sort", {l, 1.0});
  for (int i = 0; i < 50; ++i) ASSERT_EQ(Real("ds_list_find_value", {l, static_cast<double>(i)}), i);
}

// Duplicate keys stay in key order, and a later duplicate goes after the earlier ones, so "third"
// follows the two 20s. find_previous and find_next step past every copy of an equal key and give 0
// past either end.
TEST_F(DataStructures, MapWithDuplicateKeys) {
  double m = Real("ds_map_create");
  for (double k : {3.0, 1.0, 2.0, 2.0}) Call("ds_map_add", {m, k, k * 10});
  Call("ds_map_add", {m, 2.0, "third"});
  CDS_Map* map = MapTable.Find(m);
  EXPECT_EQ(ShowAll(map->Keys()), "1 2 2 2 3");
  EXPECT_EQ(ShowAll(map->Values()), "10 20 20 'third' 30");
  struct Case {
    const char* fn;
    double key;
    double result;
  } cases[] = {
      {"ds_map_find_previous", 2, 1},  {"ds_map_find_next", 2, 3},
      {"ds_map_find_previous", 10, 3}, {"ds_map_find_next", 0, 1},
      {"ds_map_find_previous", 1, 0},  {"ds_map_find_next", 3, 0},
      {"ds_map_find_previous", 2.5, 2}, {"ds_map_find_next", 1.5, 2},
      {"ds_map_exists", 2, 1},         {"ds_map_exists", 2.5, 0},
      {"ds_map_find_value", 3, 30},    {"ds_map_find_value", 4, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Real(c.fn, {m, c.key}), c.result) << c.fn << " " << c.key;
  EXPECT_EQ(Real("ds_map_find_first", {m}), 1);
  EXPECT_EQ(Real("ds_map_find_last", {m}), 3);
  EXPECT_EQ(Real("ds_map_find_previous", {m, "a"}), 3);  // every real is below a string

  // replace changes the first entry for key 2 and delete removes that same first one: 20 20
  // 'third' becomes 'first' 20 'third', then 20 'third'.
  Call("ds_map_replace", {m, 2.0, "first"});
  Call("ds_map_delete", {m, 2.0});
  EXPECT_EQ(ShowAll(map->Values()), "10 20 'third' 30");
  Call("ds_map_replace", {m, 7.0, 1.0});
  Call("ds_map_delete", {m, 7.0});
  EXPECT_EQ(Real("ds_map_size", {m}), 4);
  // A key added after deletions takes its place in key order.
  Call("ds_map_add", {m, 2.0, "again"});
  Call("ds_map_add", {m, 0.5, "half"});
  EXPECT_EQ(ShowAll(map->Keys()), "0.5 1 2 2 2 3");
  EXPECT_EQ(ShowAll(map->Values()), "'half' 10 20 'third' 'again' 30");
  // Three deletes remove every entry for key 2; 0.5 then goes too.
  Call("ds_map_delete", {m, 2.0});
  Call("ds_map_delete", {m, 2.0});
  Call("ds_map_delete", {m, 2.0});
  Call("ds_map_delete", {m, 0.5});
  Call("ds_map_add", {m, 2.0, 22.0});
  Call("ds_map_add", {m, 5.0, 50.0});
  EXPECT_EQ(ShowAll(map->Keys()), "1 2 3 5");
  EXPECT_EQ(ShowAll(map->Values()), "10 22 30 50");
  Call("ds_map_clear", {m});
  EXPECT_EQ(Real("ds_map_find_first", {m}), 0);
  EXPECT_EQ(Real("ds_map_find_last", {m}), 0);
  EXPECT_EQ(Real("ds_map_empty", {m}), 1);
}

// The halving searches agree with a plain scan on large maps.
TEST_F(DataStructures, MapSearchesOnLargeMaps) {
  // Sizes sit around 8 and 16. Keys i / 3 make runs of three equal keys, and probes fall half
  // below each key and on it, beyond both ends included. -1 means no key qualifies.
  for (int n : {0, 1, 7, 8, 9, 16, 17, 100, 257}) {
    CDS_Map map;
    for (int i = 0; i < n; ++i) map.Add(static_cast<double>(i / 3), static_cast<double>(i));
    for (int probe = -2; probe <= n / 3 + 2; ++probe) {
      for (double key : {probe - 0.5, static_cast<double>(probe)}) {
        int64_t first = -1, last = -1;
        for (int64_t i = 0; i < map.Count(); ++i) {
          if (first < 0 && map.Key(i).real >= key) first = i;
          if (map.Key(i).real <= key) last = i;
        }
        ASSERT_EQ(map.FirstNotLess(key), first) << n << " " << key;
        ASSERT_EQ(map.LastNotGreater(key), last) << n << " " << key;
      }
    }
  }
}

TEST_F(DataStructures, PriorityExtremesAndRemoval) {
  double p = Real("ds_priority_create");
  // An empty priority queue gives 0 for both.
  EXPECT_EQ(Real("ds_priority_delete_min", {p}), 0);
  EXPECT_EQ(Real("ds_priority_find_max", {p}), 0);
  struct Pair {
    RValue value, prio;
  } pairs[] = {{"a", 5.0}, {"b", 1.0}, {"c", 9.0}, {"d", 1.0}, {"e", 9.0}, {"f", 4.0}};
  for (const Pair& x : pairs) Call("ds_priority_add", {p, x.value, x.prio});
  // Of equal extremes the one added first wins: b before d, and c before e.
  EXPECT_EQ(Text("ds_priority_find_min", {p}), "b");  // first of equal extremes
  EXPECT_EQ(Text("ds_priority_find_max", {p}), "c");
  // Removal moves the last entry into the freed slot: a b c d e f becomes a f c d e. Then deleting
  // c moves e in, giving a f e d.
  EXPECT_EQ(Text("ds_priority_delete_min", {p}), "b");  // f moves into its place
  CDS_Priority* pq = PriorityTable.Find(p);
  EXPECT_EQ(ShowAll(pq->values), "'a' 'f' 'c' 'd' 'e'");
  EXPECT_EQ(Text("ds_priority_delete_max", {p}), "c");
  EXPECT_EQ(ShowAll(pq->values), "'a' 'f' 'e' 'd'");
  EXPECT_EQ(Real("ds_priority_find_priority", {p, "e"}), 9);
  EXPECT_EQ(Real("ds_priority_find_priority", {p, "zz"}), 0);
  Call("ds_priority_change_priority", {p, "a", 0.5});
  EXPECT_EQ(Text("ds_priority_find_min", {p}), "a");
  // Deleting f moves d into its place, giving a d e; the unknown "zz" changes nothing.
  Call("ds_priority_delete_value", {p, "f"});
  Call("ds_priority_delete_value", {p, "zz"});
  EXPECT_EQ(ShowAll(pq->values), "'a' 'd' 'e'");
  EXPECT_EQ(ShowAll(pq->priorities), "0.5 1 9");
  // String priorities rank above every real.
  Call("ds_priority_add", {p, "s", "low"});
  EXPECT_EQ(Text("ds_priority_find_max", {p}), "s");

  // The round trip keeps the order and the string priority.
  std::string text = Text("ds_priority_write", {p});
  double q = Real("ds_priority_create");
  Call("ds_priority_read", {q, text});
  EXPECT_EQ(ShowAll(PriorityTable.Find(q)->values), "'a' 'd' 'e' 's'");
  EXPECT_EQ(ShowAll(PriorityTable.Find(q)->priorities), "0.5 1 9 'low'");
  EXPECT_EQ(Real("ds_priority_size", {q}), 4);
}

}  // namespace

namespace {

// A map text from elsewhere whose keys are out of order ("b" then "a") is
// read in key order, so every search finds its key.
TEST_F(DataStructures, MapTextWithKeysOutOfOrderIsReadInOrder) {
  const std::string key = "01000000" "0000000000000000" "01000000";  // a string of 1 byte
  const std::string real = "00000000";
  const std::string text = "91010000" "02000000" + key + "62" + key + "61" +  // keys b, a
                           real + "0000000000000040" + "00000000" +           // 2 for b
                           real + "000000000000F03F" + "00000000";            // 1 for a
  const double m = Real("ds_map_create");
  Call("ds_map_read", {m, RValue(text)});
  EXPECT_EQ(Real("ds_map_size", {m}), 2);
  EXPECT_EQ(Real("ds_map_find_value", {m, RValue("a")}), 1);
  EXPECT_EQ(Real("ds_map_find_value", {m, RValue("b")}), 2);
  EXPECT_EQ(Real("ds_map_exists", {m, RValue("a")}), 1);
  EXPECT_EQ(Text("ds_map_find_first", {m}), "a");
  // find_next from a reaches b only because reading sorted the keys.
  EXPECT_EQ(Text("ds_map_find_next", {m, RValue("a")}), "b");
}

}  // namespace
