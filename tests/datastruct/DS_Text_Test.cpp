// The text forms: round trips of every kind, and texts that are of another
// kind, damaged, short or inconsistent leave the structure as it was.

#include <cctype>
#include <random>

#include "DS_Test_Support.h"

namespace {

const char* const kKinds[] = {"stack", "queue", "list", "map", "priority", "grid"};

std::string Fn(const char* kind, const char* op) { return std::string("ds_") + kind + "_" + op; }

class Texts : public DataStructures {
 protected:
  double Create(const char* kind) {
    if (std::string(kind) == "grid") return Real("ds_grid_create", {0.0, 0.0});
    return Real(Fn(kind, "create").c_str());
  }
  std::string Write(const char* kind, double id) { return Text(Fn(kind, "write").c_str(), {id}); }
  void Read(const char* kind, double id, const std::string& text) { Call(Fn(kind, "read").c_str(), {id, text}); }

  // A structure of the kind holding reals, strings and a real that still
  // carries a text.
  double Filled(const char* kind) {
    std::string k = kind;
    RValue stale("old");
    stale.SetReal(-2.5);
    const RValue values[] = {1.0, "two", stale, 1e300, ""};
    if (k == "grid") {
      double g = Real("ds_grid_create", {2.0, 3.0});
      for (int i = 0; i < 5; ++i) Call("ds_grid_set", {g, double(i % 2), double(i / 2), values[i]});
      return g;
    }
    double id = Create(kind);
    for (int i = 0; i < 5; ++i) {
      if (k == "stack") Call("ds_stack_push", {id, values[i]});
      if (k == "queue") Call("ds_queue_enqueue", {id, values[i]});
      if (k == "list") Call("ds_list_add", {id, values[i]});
      if (k == "map") Call("ds_map_add", {id, values[i], double(i)});
      if (k == "priority") Call("ds_priority_add", {id, double(i), values[i]});
    }
    if (k == "queue") Call("ds_queue_dequeue", {id});
    return id;
  }
};

TEST_F(Texts, RoundTripEveryKind) {
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    std::string text = Write(kind, Filled(kind));
    double copy = Create(kind);
    Read(kind, copy, text);
    EXPECT_EQ(Write(kind, copy), text);
    // Lower-case digits and a last odd character are accepted too.
    double lower = Create(kind);
    std::string low = text;
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Read(kind, lower, low + "7");
    EXPECT_EQ(Write(kind, lower), text);
  }
  EXPECT_FALSE(Errors.occurred);
}

TEST_F(Texts, TextOfAnotherKindChangesNothing) {
  for (const char* from : kKinds) {
    std::string text = Write(from, Filled(from));
    for (const char* to : kKinds) {
      if (std::string(from) == to) continue;
      SCOPED_TRACE(std::string(from) + " into " + to);
      double id = Filled(to);
      std::string before = Write(to, id);
      Read(to, id, text);
      EXPECT_EQ(Write(to, id), before);
    }
  }
}

// Field edits in hex: `at` counts hex digits from the start.
std::string Patch(std::string text, size_t at, const std::string& hex) {
  return text.replace(at, hex.size(), hex);
}

TEST_F(Texts, DamagedTextsChangeNothing) {
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    std::string k = kind;
    std::string good = Write(kind, Filled(kind));
    std::vector<std::string> bad;
    for (size_t n = 0; n < good.size() - 1; ++n) bad.push_back(good.substr(0, n));  // every short text
    bad.push_back(Patch(good, 8, "G"));
    bad.push_back(Patch(good, good.size() - 2, "x"));
    bad.push_back(Patch(good, 8, "FFFFFF7F"));  // a count far beyond the text
    bad.push_back(Patch(good, 8, "FFFFFFFF"));  // a negative count
    // The first value's kind and string length, where every kind has one.
    size_t first = k == "queue" ? 32 : (k == "grid" ? 24 : 16);
    bad.push_back(Patch(good, first, "02000000"));
    bad.push_back(Patch(good, first + 24, "FFFFFFFF"));
    bad.push_back(Patch(good, first + 24, "00000001"));
    if (k == "queue") {
      bad.push_back(Patch(good, 16, "06000000"));  // head past tail
      bad.push_back(Patch(good, 16, "FFFFFFFF"));  // negative head
      bad.push_back(Patch(good, 8, "11000000"));   // tail past the slots
    }
    if (k == "grid") {
      bad.push_back(Patch(good, 16, "FFFFFFFF"));  // negative height
      bad.push_back(Patch(good, 8, "00000100"));   // more cells than the text
      bad.push_back(Patch(good, 8, "FFFF0000") + "");
      // No cells, but a side past the largest grid the game may make.
      bad.push_back(Patch(good, 8, "0100000400000000"));
      bad.push_back(Patch(good, 8, "0000000001000004"));
    }
    bad.push_back("not hex at all");
    bad.push_back("");
    for (const std::string& text : bad) {
      SCOPED_TRACE(text.substr(0, 40));
      double id = Filled(kind);
      std::string before = Write(kind, id);
      Read(kind, id, text);
      ASSERT_EQ(Write(kind, id), before);
    }
  }
  EXPECT_FALSE(Errors.occurred);
}

// Random damage never breaks a structure: what a read accepts writes back
// to a text that reads to the same structure, and every operation still
// works on it.
TEST_F(Texts, RandomDamageLeavesWorkingStructures) {
  std::mt19937 rng(7);
  const char digits[] = "0123456789ABCDEF";
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    std::string good = Write(kind, Filled(kind));
    double id = Create(kind);
    for (int round = 0; round < 1500; ++round) {
      std::string text = good;
      int edits = 1 + static_cast<int>(rng() % 3);
      for (int e = 0; e < edits; ++e) text[rng() % text.size()] = digits[rng() % 16];
      if (rng() % 4 == 0) text.resize(rng() % text.size());
      Read(kind, id, text);
      std::string now = Write(kind, id);
      double again = Create(kind);
      Read(kind, again, now);
      ASSERT_EQ(Write(kind, again), now);
      Call(Fn(kind, "destroy").c_str(), {again});
    }
    // Drain what is left through the ordinary functions.
    std::string k = kind;
    if (k == "queue") {
      for (int i = 0; i < 40; ++i) Call("ds_queue_dequeue", {id});
      Call("ds_queue_enqueue", {id, 1.0});
      EXPECT_EQ(Real("ds_queue_tail", {id}), 1);
    }
    if (k == "map") Call("ds_map_add", {id, 0.5, 1.0});
    if (k == "grid") Call("ds_grid_set_region", {id, 0.0, 0.0, 9.0, 9.0, 1.0});
  }
}

}  // namespace
