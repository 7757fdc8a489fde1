/*
 * Checks the value layer directly: reals rounded to integers (halves to even, saturating, low bits
 * for 32 bits), the truth rule for conditions against fields, real-to-text with two decimals and a
 * chosen separator, the strict text-to-real parser, and how an RValue keeps and shares its string
 * and real parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "code/Code_Value.h"

namespace {

TEST(Rounding, HalvesToEvenAndSaturates) {
  // 0.49999999999999994 is the largest double below 0.5 and must give 0; adding 0.5 and flooring
  // would give 1. 9223372036854775808 is 2^63, just out of range, so it saturates, while
  // 9007199254740994 (2^53 + 2) is exact and kept.
  struct Case { double in; int64_t out; } cases[] = {
      {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {0.49999999999999994, 0}, {1e300, INT64_MAX},
      {-1e300, INT64_MIN}, {std::numeric_limits<double>::infinity(), INT64_MAX},
      {-std::numeric_limits<double>::infinity(), INT64_MIN}, {std::nan(""), 0},
      {9223372036854775808.0, INT64_MAX}, {-9223372036854775808.0, INT64_MIN},
      {9007199254740994.0, 9007199254740994}, {-1e18, -1000000000000000000}, {-0.0, 0}, {7.0, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundToInt64(c.in), c.out) << c.in;
}

TEST(Rounding, Int32TakesLowBits) {
  EXPECT_EQ(RoundToInt32(4294967297.0), 1);
  // 2^31 kept as its low 32 bits reads as the signed minimum.
  EXPECT_EQ(RoundToInt32(2147483648.0), INT32_MIN);
  EXPECT_EQ(RoundToInt32(std::nan("")), 0);
  EXPECT_EQ(RoundToInt32(-1e300), 0);  // INT64_MIN's low bits
}

// A condition takes 0.5 as true, while a field rounds first, and 0.5 rounds to the even 0.
TEST(Truth, HalfIsTrueForConditionsButNotForFields) {
  EXPECT_TRUE(IsTrue(0.5));
  EXPECT_FALSE(IsTrue(0.4999));
  EXPECT_FALSE(IsTrue(std::nan("")));
  EXPECT_FALSE(ToBoolField(0.5));  // rounds to 0
  EXPECT_TRUE(ToBoolField(0.51));
}

TEST(ValueText, Table) {
  // 2.675 is stored just below its decimal value and still gives 2.68. 123456789.125 shows as .10,
  // not .13, so large values keep fewer digits, and 99.999 carries over into 100.00.
  struct Case { double in; const char* period; const char* comma; } cases[] = {
      {3, "3", "3"},
      {-2.5, "-2.50", "-2,50"},
      {0.125, "0.13", "0,13"},
      {2.675, "2.68", "2,68"},
      {1.0 / 3, "0.33", "0,33"},
      {0.5, "0.50", "0,50"},
      {-0.0, "0", "0"},
      {1e15, "1000000000000000", "1000000000000000"},
      {99.999, "100.00", "100,00"},
      {0.004, "0.00", "0,00"},
      {-0.004, "0.00", "0,00"},
      {0.005, "0.01", "0,01"},
      {123456789.125, "123456789.10", "123456789,10"},
      {1234567890.5, "1234567891.00", "1234567891,00"},  // 10 digits, tie away from zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealToText(c.in, '.'), c.period) << c.in;
    EXPECT_EQ(RealToText(c.in, ','), c.comma) << c.in;
  }
}

TEST(ValueText, NonFiniteAndHugeNeverFail) {
  EXPECT_EQ(RealToText(std::nan(""), '.'), "NAN");
  EXPECT_EQ(RealToText(-std::numeric_limits<double>::infinity(), '.'), "-INF");
  // Past ten integer digits the text switches to exponent form.
  EXPECT_EQ(RealToText(12345678901.5, '.'), "1.234567890E+10");
  EXPECT_FALSE(RealToText(1e300, '.').empty());
}

TEST(ValueText, UsesRegionalSeparatorAndStringsAsTheyAre) {
  SetDecimalSeparator(',');
  EXPECT_EQ(ValueToText(RValue(0.125)), "0,13");
  // A string passes through as it is, with its embedded NUL. The separator is shared state, so it
  // is set back to '.' for what follows.
  EXPECT_EQ(ValueToText(RValue(std::string_view("a\0b", 3))), std::string("a\0b", 3));
  SetDecimalSeparator('.');
  EXPECT_EQ(ValueToText(RValue(0.125)), "0.13");
}

// Empty or blank text succeeds as 0. A failure also leaves out at 0, since each case starts it at
// -1.
TEST(TextToReal, AcceptsTheStrictGrammarOnly) {
  struct Case { const char* in; bool ok; double out; } cases[] = {
      {"", true, 0}, {"  ", true, 0}, {" 12 ", true, 12}, {"-3.5", true, -3.5}, {"+2", true, 2},
      {"1e3", true, 1000}, {"1.5E-1", true, 0.15}, {".5", true, 0.5}, {"5.", true, 5},
      {"1e", false, 0}, {"0x10", false, 0}, {"inf", false, 0}, {"nan", false, 0}, {"1,5", false, 0},
      {"12abc", false, 0}, {"-", false, 0}, {".", false, 0}, {"1 2", false, 0},
  };
  for (const Case& c : cases) {
    double out = -1;
    EXPECT_EQ(TextToReal(c.in, out), c.ok) << c.in;
    EXPECT_DOUBLE_EQ(out, c.out) << c.in;
  }
  double out = 0;
  // An overflowing exponent is accepted and gives infinity, while the text "inf" is refused.
  EXPECT_TRUE(TextToReal("1e999", out));
  EXPECT_TRUE(std::isinf(out));
}

TEST(RValueRecord, StringsShareAndKeepTheStaleReal) {
  RValue v(7.0);
  v.SetString("abc");
  EXPECT_EQ(v.kind, RValue::kString);
  EXPECT_EQ(v.real, 7.0);  // making a string leaves the real as it was
  RValue copy = v;
  EXPECT_EQ(copy.str.data(), v.str.data());  // shared, not copied
  copy.SetString("xyz");
  EXPECT_EQ(v.str, "abc");  // values never alias
  RString withNul(std::string_view("a\0b", 3));
  EXPECT_EQ(withNul.size(), 3u);
  // A default RValue is a real with an empty string.
  EXPECT_EQ(RValue().kind, RValue::kReal);
  EXPECT_TRUE(RValue().str.empty());
}

// A value assigned to itself keeps its text (a = a in game code).
TEST(RValueRecord, AssignedToItselfKeepsItsText) {
  RValue v;
  v.SetString("kept");
  const RValue& same = v;
  v = same;
  EXPECT_EQ(v.str, "kept");
  RString s("also kept");
  const RString& alias = s;
  s = alias;
  EXPECT_EQ(s, "also kept");
}

}  // namespace
