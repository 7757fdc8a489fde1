// The stored form of variable tables and globals (used by saved games),
// written to and read from a small byte stream with the game stream's
// primitives.
#include "Code_Test.h"

#include <cstring>
#include <stdexcept>

namespace {

// A stand-alone stream with the game stream's write and read methods. Integers and reals are
// copied in host byte order, a string is a 32-bit length followed by its bytes, and a boolean is
// an integer that reads as true only above 0.
struct ByteStream {
  std::string bytes;
  size_t pos = 0;

  void Raw(const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); }
  void WriteInteger(int32_t v) { Raw(&v, 4); }
  void WriteReal(double v) { Raw(&v, 8); }
  void WriteBoolean(bool b) { WriteInteger(b ? 1 : 0); }
  void WriteString(const std::string& s) {
    WriteInteger(static_cast<int32_t>(s.size()));
    bytes += s;
  }
  void Take(void* p, size_t n) {
    // Comparing n with the bytes left, rather than pos + n with the size, cannot overflow; a short
    // read throws instead of copying past the buffer.
    if (n > bytes.size() - pos) throw std::runtime_error("read past the end");
    std::memcpy(p, bytes.data() + pos, n);
    pos += n;
  }
  int32_t ReadInteger() {
    int32_t v;
    Take(&v, 4);
    return v;
  }
  double ReadReal() {
    double v;
    Take(&v, 8);
    return v;
  }
  bool ReadBoolean() { return ReadInteger() > 0; }
  std::string ReadString() {
    int32_t n = ReadInteger();
    // A negative or oversized length throws before substr can take a slice or allocate.
    if (n < 0 || static_cast<size_t>(n) > bytes.size() - pos) throw std::runtime_error("bad string");
    std::string s = bytes.substr(pos, n);
    pos += n;
    return s;
  }
};

TEST_F(CodeTest, VariableTableRoundTrip) {
  CVariableList table;
  table.Set(100000, 0, RValue("text"));
  table.Set(100001, 5, RValue(2.5));
  table.Set(100001, 32001, RValue("deep"));
  ByteStream s;
  WriteVariableList(s, table);
  CVariableList copy;
  // Reading replaces the table, so this entry must be gone afterwards.
  copy.Set(7, 0, RValue(1.0));  // cleared by reading
  ReadVariableList(s, copy);
  EXPECT_EQ(s.pos, s.bytes.size());
  RValue v;
  EXPECT_FALSE(copy.Has(7));
  ASSERT_TRUE(copy.Get(100000, 0, v));
  EXPECT_EQ(v.str.view(), "text");
  ASSERT_TRUE(copy.Get(100001, 5, v));
  EXPECT_EQ(v.real, 2.5);
  ASSERT_TRUE(copy.Get(100001, 32001, v));
  EXPECT_EQ(v.str.view(), "deep");
  EXPECT_FALSE(copy.Get(100001, 6, v));

  // Another version gives an empty table; a truncated or lying stream is
  // the stream's error and changes nothing.
  ByteStream other;
  // An unknown version gives an empty table without throwing.
  other.WriteInteger(441);
  ReadVariableList(other, copy);
  EXPECT_EQ(copy.Count(), 0);
  ByteStream lying;
  lying.WriteInteger(kVariableListVersion);
  // A count of two billion with a single entry behind it runs the stream out, so it throws. Entry
  // 9 survives, so the table is not cleared before the read succeeds.
  lying.WriteInteger(2000000000);
  lying.WriteInteger(100000);
  copy.Set(9, 0, RValue(3.0));
  EXPECT_THROW(ReadVariableList(lying, copy), std::runtime_error);
  EXPECT_TRUE(copy.Has(9));
  EXPECT_EQ(copy.Count(), 1);
}

TEST_F(CodeTest, GlobalsRoundTrip) {
  Run("globalvar saved; saved = 'kept'; global.plain = 4;");
  ByteStream s;
  WriteGlobals(s);
  // After the reset neither the globalvar declaration nor global.plain exists: saved = 1 sets the
  // instance's variable and nothing prints.
  ResetGlobals();
  EXPECT_EQ(Run("saved = 1; show_debug_message(global.plain);"), "");
  ReadGlobals(s);
  EXPECT_EQ(Run("show_debug_message(saved); show_debug_message(global.plain);"), "kept|4");
  ByteStream wrong;
  wrong.WriteInteger(701);
  // Unlike the variable table, the globals are left as they were when the version is wrong.
  ReadGlobals(wrong);
  EXPECT_EQ(Run("show_debug_message(saved);"), "kept");
}

}  // namespace
