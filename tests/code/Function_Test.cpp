// Math, string and random functions, the registry's lookups and the
// built-in constants.
#include "Code_Test.h"
#include "code/Code_Hooks.h"
#include "gamefile/Gamefile_Hooks.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "code/Code_Function.h"
#include "code/Function_Math.h"
#include "gamefile/Resource_Table.h"

namespace {

// Each case pairs an expression with the text Eval gives for it. The cases expect halves to round
// to even (round(2.5) is 2, round(3.5) is 4), sign to treat a tiny magnitude as 0, and
// floor(4294967296.5) to give 0. They also expect a string to rank above every real in min and
// max, and string positions to count from 1, with a start past the end giving an empty copy or no
// change.
TEST_F(CodeTest, MathAndStringFunctions) {
  const std::pair<const char*, const char*> cases[] = {
      {"round(2.5)", "2"}, {"round(-2.5)", "-2"}, {"round(3.5)", "4"},
      {"floor(-0.5)", "-1"}, {"ceil(-0.5)", "0"}, {"floor(4294967296.5)", "0"},
      {"sign(0.00000000000001)", "0"}, {"sign(-3)", "-1"}, {"frac(-2.25)", "-0.25"},
      {"abs(-3)", "3"}, {"sqr(3)", "9"}, {"sqrt(16)", "4"}, {"power(2, 10)", "1024"},
      {"logn(2, 8)", "3"}, {"log2(8)", "3"}, {"log10(1000)", "3"}, {"ln(1)", "0"},
      {"exp(0)", "1"}, {"degtorad(180) == pi", "1"}, {"radtodeg(pi)", "180"},
      {"arctan2(1, 0) == pi / 2", "1"}, {"arcsin(1) == pi / 2", "1"},
      {"min(3, 1, 2)", "1"}, {"max(3, 1, 2)", "3"}, {"min(3, 'a')", "a"}, {"max('a', 'b', 'B')", "b"},
      {"min()", "0"}, {"min3(5, 4, 6)", "4"}, {"max3(5, 4, 6)", "6"}, {"mean(1, 2, 6)", "3"},
      {"median(1, 2, 3, 4)", "2"}, {"median(5, 1, 3)", "3"}, {"median()", "0"},
      {"real('12.5')", "12.50"}, {"real(7)", "7"}, {"string(0.125)", "0.13"}, {"string(3)", "3"},
      {"string_format(3.14159, 8, 2)", "    3.14"}, {"string_format(0.125, 0, 2)", "0.13"},
      {"string_format(2.5, 0, 0)", "3"}, {"string_format(-0.001, 0, 2)", "0.00"},
      {"string_format('s', 5, 2)", "s"}, {"string_format(1, 2, 40)", "1.000000000000000000"},
      {"ord(chr(-1))", "255"}, {"ord('')", "0"}, {"chr(65)", "A"}, {"string_length(chr(0))", "1"},
      {"string_length('abc')", "3"}, {"string_pos('c', 'abcabc')", "3"}, {"string_pos('', 'abc')", "0"},
      {"string_copy('abcdef', 0, 2)", "ab"}, {"string_copy('abcdef', 5, 10)", "ef"},
      {"string_copy('abcdef', 7, 1)", ""}, {"string_copy('abcdef', 2, 0)", ""},
      {"string_char_at('abc', 2)", "b"}, {"string_delete('abcdef', 7, 1)", "abcdef"},
      {"string_delete('abcdef', 0, 2)", "abcdef"}, {"string_delete('abcdef', 2, 2)", "adef"},
      {"string_insert('X', 'abc', 0)", "Xabc"}, {"string_insert('X', 'abc', 9)", "abcX"},
      {"string_insert('X', 'abc', 2)", "aXbc"}, {"string_lower('AbC\xC9')", "abc\xC9"},
      {"string_upper('aBc')", "ABC"}, {"string_repeat('ab', 2.5)", "abab"}, {"string_repeat('ab', -1)", ""},
      {"string_letters('a1-B2')", "aB"}, {"string_digits('a1-B2')", "12"},
      {"string_lettersdigits('a1-B2')", "a1B2"}, {"string_replace('aXbXc', 'X', '--')", "a--bXc"},
      {"string_replace_all('aXbXc', 'X', '--')", "a--b--c"}, {"string_replace_all('aaa', 'aa', 'b')", "ba"},
      {"string_replace('abc', '', 'z')", "abc"}, {"string_count('aa', 'aaaa')", "2"},
      {"string_count('', 'aaaa')", "0"}, {"is_real(1) + is_string('a') * 2", "3"},
      {"point_distance(0, 0, 3, 4)", "5"}, {"point_direction(0, 0, 0, 10)", "270"},
      {"point_direction(0, 0, 0, -10)", "90"}, {"point_direction(0, 0, -1, 0)", "180"},
      {"point_direction(0, 0, 1, 0)", "0"}, {"point_direction(0, 0, 1, -1)", "45"},
      {"point_direction(5, 5, 5, 5)", "0"}, {"lengthdir_x(10, 90)", "0"}, {"lengthdir_y(10, 90)", "-10"},
      {"lengthdir_x(10, 60)", "5"}, {"choose()", "0"},
  };
  // The expression is streamed with each check, so a failing case names itself and the later cases
  // still run.
  for (auto& c : cases) EXPECT_EQ(Eval(c.first), c.second) << c.first;
  // No case may leave a report behind; on failure the first report is printed.
  EXPECT_TRUE(reports().empty()) << reports()[0];
}

// Each failing math or parse call reports the message shown and evaluates to 0 instead of giving a
// NaN or an infinity.
TEST_F(CodeTest, MathErrorsReportAndGiveZero) {
  const std::pair<const char*, const char*> cases[] = {
      {"sqrt(-1)", "Cannot apply sqrt to negative number."}, {"ln(0)", "Error in function ln()."},
      {"log2(-1)", "Error in function log2()."}, {"log10(0)", "Error in function log10()."},
      {"exp(1000)", "Error in function exp()."}, {"arcsin(2)", "Error in function arcsin()."},
      {"arccos(-2)", "Error in function arccos()."}, {"power(-8, 1/3)", "Error in function power()."},
      {"power(0, -1)", "Error in function power()."}, {"logn(1, 5)", "Error in function logn()."},
      {"real('abc')", "Error in function real()."}, {"real('1e')", "Error in function real()."},
  };
  // The reports are cleared before each case, so LastReport holds only the message of the
  // expression just evaluated.
  for (auto& c : cases) {
    reports().clear();
    EXPECT_EQ(Eval(c.first), "0") << c.first;
    EXPECT_EQ(LastReport(), c.second) << c.first;
  }
  // Huge repetitions fail cleanly instead of exhausting memory.
  reports().clear();
  // A count of 1e12 repetitions is refused with exactly one report and an empty result, without
  // any attempt to build the text.
  EXPECT_EQ(Eval("string_repeat('ab', 1000000000000)"), "");
  EXPECT_EQ(reports().size(), 1u);
  // A width of 1e12 is not honoured either: the result is only 5 characters long.
  EXPECT_EQ(Eval("string_length(string_format(1, 1000000000000, 0))"), "5");
  reports().clear();
  // Replacing each of 1000 'a' with 300000 'b' would make 300 million bytes, past the 256 MB cap,
  // so string_replace_all reports and leaves t equal to s, and 1 is printed. Multiplying 'ab' by
  // 3e9 also passes the cap; that report stops the run, so 'not reached' never prints.
  EXPECT_EQ(Run("s = string_repeat('a', 1000); t = string_replace_all(s, 'a', string_repeat('b', 300000));"
                "show_debug_message(t == s); n = 3000000000; u = n * 'ab'; show_debug_message('not reached');"),
            "1");
  // Exactly two reports: one from string_replace_all, after which the run goes on, and one from
  // the multiplication, whose last line carries the position in the source.
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_EQ(LastLine(reports()[0]), "String too long.");
  EXPECT_EQ(LastLine(reports()[1]), "at position 142: String too long.");
  // Non-finite values never reach an integer conversion unsafely.
  EXPECT_EQ(Eval("round(power(10, 300) * power(10, 300)) == round(power(10, 300) * power(10, 300))"), "1");
}

// From seed 0 one draw moves the seed to 1, since 0 * 134775813 + 1 is 1.
TEST_F(CodeTest, RandomGenerator) {
  EXPECT_EQ(Run("random_set_seed(0); show_debug_message(irandom(9)); show_debug_message(random_get_seed());"), "0|1");
  // The sequence of the generator s = s * 134775813 + 1 (mod 2^32).
  EXPECT_EQ(Run("random_set_seed(0); repeat (5) show_debug_message(irandom(99));"), "0|3|86|20|27");
  // RandomState can be set directly. Each RandomReal call advances it once, so the three reals and
  // the final state pin the exact sequence from seed 12345.
  RandomState = 12345;
  EXPECT_DOUBLE_EQ(RandomReal(), 0.3853505323641002);
  EXPECT_DOUBLE_EQ(RandomReal(), 0.2893544191028923);
  EXPECT_DOUBLE_EQ(RandomReal(), 0.07973503787070513);
  EXPECT_EQ(static_cast<int32_t>(RandomState), 342459380);
  // Ranges and choose stay within their arguments.
  EXPECT_EQ(Run("ok = 1; repeat (200) { v = irandom_range(3, 5); if (v < 3 || v > 5 || v != floor(v)) ok = 0;"
                "r = random_range(2, 4); if (r < 2 || r >= 4) ok = 0; c = choose('a', 'b'); if (c != 'a' && c != 'b') ok = 0; }"
                "show_debug_message(ok);"),
            "1");
  // A negative seed is read back as -1, in signed form.
  EXPECT_EQ(Run("random_set_seed(-1); show_debug_message(random_get_seed());"), "-1");
}

// A script of a builtin's name is found before the builtin, and still before an extension that
// claims the same name. Script and extension indices come back offset by kScriptIndexBase and
// kExtensionIndexBase.
TEST_F(CodeTest, RegistryLookups) {
  // The number of registered builtins is pinned, so registering or removing one means changing
  // this count.
  EXPECT_EQ(BuiltinCount(), 1252);
  const int abs = FindBuiltin("abs");
  EXPECT_EQ(FindFunction("abs"), abs);
  EXPECT_EQ(FunctionArgCount(abs), 1);
  EXPECT_EQ(FunctionArgCount(FindBuiltin("choose")), kAnyArgCount);
  // Out-of-range indices, too large or negative, give kInvalidArgCount rather than reading outside
  // the table.
  EXPECT_EQ(FunctionArgCount(99999), kInvalidArgCount);
  EXPECT_EQ(FunctionArgCount(-5), kInvalidArgCount);
  const int s = ScriptAdd("abs", "return 1;");
  EXPECT_EQ(FindFunction("abs"), kScriptIndexBase + s);
  // Scripts take any number of arguments, whatever their text.
  EXPECT_EQ(FunctionArgCount(kScriptIndexBase + s), kAnyArgCount);
  // The hook answers an extension index or -1. Answering 3 for "abs" shows that the script of that
  // name still wins.
  CodeHooks.extensions.find = [](std::string_view name) { return name == "ext_fn" || name == "abs" ? 3 : -1; };
  EXPECT_EQ(FindFunction("ext_fn"), kExtensionIndexBase + 3);
  EXPECT_EQ(FindFunction("abs"), kScriptIndexBase + s);
  // The hook is cleared so later lookups, and later tests, see no extensions.
  CodeHooks.extensions.find = nullptr;
  EXPECT_EQ(FindFunction("no_such_function"), -1);
  // Functions that are not built yet say so when called.
  const int unbuilt = FindBuiltin("draw_sprite");
  ASSERT_GE(unbuilt, 0);
  // Guarded because draw_sprite may already be built, in which case calling it reports nothing.
  if (!BuiltinIsBuilt(unbuilt)) {
    Run("draw_sprite(0, 0, 0, 0);");
    EXPECT_EQ(LastReport(), "draw_sprite is not available yet");
  }
}

TEST_F(CodeTest, BuiltinConstants) {
  // The number of built-in constants is pinned like the builtin count.
  EXPECT_EQ(ConstantCount(), 289);
  const std::pair<const char*, const char*> cases[] = {
      {"c_orange", "4235519"}, {"vk_f12", "123"}, {"ev_joystick2_button8", "43"}, {"cr_arrrow", "-2"},
      {"pt_shape_snow", "13"}, {"ef_snow", "11"}, {"noone", "-4"}, {"local", "-7"}, {"c_silver == c_ltgray", "1"},
  };
  for (auto& c : cases) EXPECT_EQ(Eval(c.first), c.second) << c.first;
}

// DefineConstantFromTexts trims the name, evaluates the value text as an expression when the
// constant is defined, and sends each failure through GamefileHooks.loadMessage.
TEST_F(CodeTest, ConstantsFromTexts) {
  std::vector<std::string> boxes;
  // The hook is a lambda without captures, so it reaches the local vector through this static
  // pointer.
  static std::vector<std::string>* sink;
  sink = &boxes;
  GamefileHooks.loadMessage = [](const std::string& text) { sink->push_back(text); };
  EXPECT_TRUE(DefineConstantFromTexts(" c_red ", "5"));
  EXPECT_EQ(Eval("c_red"), "5");
  EXPECT_TRUE(DefineConstantFromTexts("greeting", "'hi' + ' there'"));
  EXPECT_EQ(Eval("greeting"), "hi there");
  // A value may use a constant defined earlier.
  EXPECT_TRUE(DefineConstantFromTexts("twice", "c_red * 2"));
  EXPECT_EQ(Eval("twice"), "10");
  EXPECT_TRUE(DefineConstantFromTexts("pair", "1 2"));  // what follows the expression is not read
  EXPECT_EQ(Eval("pair"), "1");
  EXPECT_FALSE(DefineConstantFromTexts("1abc", "1"));
  EXPECT_FALSE(DefineConstantFromTexts("", "1"));
  // While uninitialized variables are errors, a value naming an unknown variable fails.
  EXPECT_FALSE(DefineConstantFromTexts("early", "later + 1"));
  EXPECT_FALSE(DefineConstantFromTexts("broken", "1 +"));
  // Each of the four false returns posted exactly one message. The empty name and the broken
  // expression gave the two messages not checked here.
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0], "Constant name 1abc  is not valid.");
  EXPECT_EQ(boxes[2], "Value for constant early  is not valid.");
  // With UninitializedZero the unknown later reads as 0, so early becomes 1 and no code error is
  // left pending.
  Settings.UninitializedZero = true;
  EXPECT_TRUE(DefineConstantFromTexts("early", "later + 1"));
  EXPECT_EQ(Eval("early"), "1");
  EXPECT_FALSE(Errors.codePending);
  // Resetting the hooks keeps later messages from reaching the static sink once boxes is gone.
  GamefileHooks.Reset();
}

// The readers every handler takes its arguments through: the one rounding
// (halves to even, saturating, low 32 bits for ArgInt), the truth rule,
// text, and the resource check that reports the family's own message.
TEST_F(CodeTest, HandlerArgumentReaders) {
  // One input real with what ArgInt, ArgInt64 and ArgBool must give for it.
  struct Case {
    double real;
    int32_t int32;
    int64_t int64;
    bool truth;
  };
  // 4294967297 rounds to 2^32 + 1: ArgInt keeps its low 32 bits, giving 1, and ArgInt64 keeps it
  // whole. 1e300 saturates to INT64_MAX, whose low 32 bits, all ones, read as -1, and -1e300
  // saturates to INT64_MIN, whose low bits are 0. Truth holds from 0.5 upward, and NaN is false.
  const Case cases[] = {
      {2.5, 2, 2, true},
      {3.5, 4, 4, true},
      {-2.5, -2, -2, false},
      {0.5, 0, 0, true},
      {0.49, 0, 0, false},
      {4294967297.0, 1, 4294967297, true},
      {std::nan(""), 0, 0, false},
      {1e300, -1, std::numeric_limits<int64_t>::max(), true},
      {-1e300, 0, std::numeric_limits<int64_t>::min(), false},
  };
  for (const Case& c : cases) {
    RValue args[] = {RValue(c.real)};
    EXPECT_EQ(ArgInt(args, 0), c.int32) << c.real;
    EXPECT_EQ(ArgInt64(args, 0), c.int64) << c.real;
    EXPECT_EQ(ArgBool(args, 0), c.truth) << c.real;
  }

  // A reader given the other kind does not convert: ArgText of a real is empty and ArgReal of a
  // string is 0.
  RValue mixed[] = {RValue(7.25), RValue("text")};
  EXPECT_EQ(ArgReal(mixed, 0), 7.25);
  EXPECT_TRUE(ArgText(mixed, 0).empty());
  EXPECT_EQ(ArgText(mixed, 1).view(), "text");
  EXPECT_EQ(ArgReal(mixed, 1), 0.0);

  // Slot 0 holds 42 and slot 1 is a null entry.
  ResourceTable<int> table("thing");
  table.Add(std::make_unique<int>(42), "first");
  table.Add(nullptr, "");  // a deleted slot
  // 0.4 rounds to id 0 and is found. 1.0 is the deleted slot, 2.0 lies past the end and -1.0 is
  // negative, and each of these gives nullptr with exactly one report carrying the caller's
  // message.
  RValue ids[] = {RValue(0.4), RValue(1.0), RValue(2.0), RValue(-1.0)};
  const int* found = ArgResource(table, ids, 0, "Trying to use non-existing thing.");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(*found, 42);
  EXPECT_TRUE(reports().empty());
  for (int i = 1; i <= 3; ++i) {
    reports().clear();
    EXPECT_EQ(ArgResource(table, ids, i, "Trying to use non-existing thing."), nullptr) << i;
    ASSERT_EQ(reports().size(), 1u) << i;
    EXPECT_EQ(LastReport(), "Trying to use non-existing thing.") << i;
  }
}

}  // namespace
