// Executor: operators and precedence, statements and completion codes,
// with, switch, scripts and the recursion limit.
#include "Code_Test.h"

namespace {

// The bitwise "|" binds tighter than "==": (2|1) == 3 gives 1. Comparisons chain from the left: (1
// < 2) is 1, and 1 < 3. A number times a string repeats the string. div and mod truncate toward
// zero, and mod also works on fractions. 2147483648 div 1 wraps to -2147483648. Bitwise operands
// are first rounded to whole numbers: 2.5 becomes 2 and 3.5 becomes 4. Shift results, including
// counts of 64 and more, are checked exactly as listed. Strings compare by character code, so 'B'
// < 'a'.
TEST_F(CodeTest, OperatorsAndPrecedence) {
  const std::pair<const char*, const char*> cases[] = {
      {"2 + 3 * 4", "14"},        {"10 - 2 - 3", "5"},      {"2|1 == 3", "1"},
      {"1 < 2 && 3", "1"},        {"1 < 2 < 3", "1"},       {"3 * 'ab'", "ababab"},
      {"0 * 'ab'", ""},           {"0.1 + 0.2 == 0.3", "1"}, {"0.00000000000001 == 0", "1"},
      {"0.0000000000002 == 0", "0"}, {"-7 div 2", "-3"},    {"-7 mod 2", "-1"},
      {"7.5 mod 2", "1.50"},      {"-7 mod 3", "-1"},       {"2147483648 div 1", "-2147483648"},
      {"2.5 | 0", "2"},           {"3.5 | 0", "4"},         {"6 & 3", "2"},
      {"6 ^ 3", "5"},             {"1 << 3", "8"},          {"1 << -1", "2147483648"},
      {"1 << 64", "0"},           {"1 << 127", "0"},        {"1 << 128", "1"},
      {"1 << 255", "2147483648"}, {"1 << 256", "1"},        {"-1 >> 60", "15"},
      {"~0", "-1"},               {"!0.5", "0"},            {"not 0.4", "1"},
      {"1 xor 1", "0"},           {"1 ^^ 0", "1"},          {"0 or 0.5", "1"},
      {"'abc' < 'abd'", "1"},     {"'ab' < 'abc'", "1"},    {"'B' < 'a'", "1"},
      {"'\xE9' > 'z'", "1"},      {"'a' + 'b'", "ab"},      {"5 <> 5", "0"},
      {"- -3", "3"},              {"+2", "2"},              {"3 >= 3", "1"},
  };
  for (auto& c : cases) EXPECT_EQ(Eval(c.first), c.second) << c.first;
}

// Each operand is held in a variable first, so the compiler cannot fold the expression, and the
// error appears only at run time as exactly one report.
TEST_F(CodeTest, OperatorErrorsAtRunTime) {
  const std::pair<const char*, const char*> cases[] = {
      {"a = 'x'; b = a * 2;", "Wrong type of arguments to *."},
      {"a = 1; b = a == '1';", "Cannot compare arguments."},
      {"a = 5; b = a div 0;", "Division by 0."},
      {"a = 5; b = a mod 0;", "Modulo by 0."},
      {"a = 'x'; b = -a;", "Wrong type of arguments to unary operator."},
      {"a = 'x'; b = a && 1;", "Wrong type of arguments for &&."},
      {"a = 'x'; b = a << 1;", "Wrong type of arguments for <<."},
      {"a = 'x'; if a b = 1;", "Expression expected"},
      {"a = 'x'; while a b = 1;", "Boolean expression expected"},
      {"a = 'x'; repeat a b = 1;", "Repeat count must be a number"},
      {"a = 'x'; with a b = 1;", "Object id expected"},
      {"with (global) b = 1;", "Cannot use global in with statement."},
      {"with (local) b = 1;", "Cannot use local in with statement."},
      {"if (1) ; else y = 1;", "Statement expected."},
      {"case 1: x = 1;", "Case statement only allowed inside switch statement."},
  };
  for (auto& c : cases) {
    reports().clear();
    Run(c.first);
    ASSERT_EQ(reports().size(), 1u) << c.first;
    EXPECT_NE(reports()[0].find(c.second), std::string::npos) << c.first << " -> " << reports()[0];
  }
  // Operator errors stand at the right operand's position.
  Run("a = 5;\rb = a div 0;");
  EXPECT_NE(reports().back().find("at position 11: Division by 0."), std::string::npos);
}

// Neither && nor || stops early: side runs even when the left operand already decides the result.
TEST_F(CodeTest, BothOperandsOfAndOrAreEvaluated) {
  ScriptAdd("side", "show_debug_message('called'); return 1;");
  EXPECT_EQ(Run("x = 0 && side(); y = 1 || side();"), "called|called");
}

// In these rows a repeat count of 2.5 runs twice, and a negative count runs zero times. A switch
// falls through to later cases until break. With default written first, switch (2) starts at
// default and falls into case 2. Case matching is exact, unlike ==, so 1 plus 1e-14 does not match
// 1. 'A' does not match 'a'. A continue inside a switch continues the enclosing while loop.
// globalvar makes g the same variable as global.g.
TEST_F(CodeTest, LoopsAndCompletionCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"i = 0; while (true) { i += 1; if (i > 3) break; } show_debug_message(i);", "4"},
      {"for (i = 0; i < 5; i += 1) { if (i == 1) continue; if (i == 3) break; show_debug_message(i); }", "0|2"},
      {"i = 0; do { i += 1; if (i == 2) continue; show_debug_message(i); } until (i >= 3)", "1|3"},
      {"repeat (2.5) show_debug_message('r');", "r|r"},
      {"repeat (-1) show_debug_message('r'); show_debug_message('end');", "end"},
      {"show_debug_message(1); exit; show_debug_message(2);", "1"},
      {"while (1) { while (1) break; show_debug_message('out'); break; }", "out"},
      {"switch (2) { default: show_debug_message('a'); case 2: show_debug_message('b'); }", "a|b"},
      {"switch (2) { case 1: show_debug_message(1); case 2: show_debug_message(2); case 3: show_debug_message(3); break; case 4: show_debug_message(4); }", "2|3"},
      {"switch (1) { case 1 + 0.00000000000001: show_debug_message('near'); }", ""},
      {"switch ('a') { case 'A': show_debug_message('A'); case 'a': show_debug_message('a'); }", "a"},
      {"i = 0; while (i < 3) { i += 1; switch (i) { case 2: continue; } show_debug_message(i); }", "1|3"},
      {"globalvar g; g = 7; show_debug_message(global.g);", "7"},
      {"var v; v = 3; show_debug_message(v);", "3"},
  };
  for (auto& c : cases) EXPECT_EQ(Run(c.first), c.second) << c.first;
  EXPECT_TRUE(reports().empty()) << reports()[0];
}

TEST_F(CodeTest, WithStatement) {
  // The room holds three instances: two of object 0, then one of object 1.
  Run("n = 0; with (all) { x = 5; }");
  // with (all) ran its body once for each of the three instances, so every one has x equal to 5.
  for (auto& inst : room()) {
    RValue v;
    ASSERT_TRUE(inst->variables.Get(VariableId("x"), 0, v));
    EXPECT_EQ(v.real, 5);
  }
  // with (0) visits the two instances of object 0, so 5 is printed twice.
  EXPECT_EQ(Run("with (0) show_debug_message(x); with (1) show_debug_message('one');"), "5|5|one");
  // break ends only with (all) but leaves a loop around with (other).
  EXPECT_EQ(Run("i = 0; while (i < 3) { i += 1; with (all) break; } show_debug_message(i);"), "3");
  EXPECT_EQ(Run("i = 0; while (i < 3) { i += 1; with (other) break; } show_debug_message(i);"), "1");
  // other inside with is the previous self; self and other come back after.
  EXPECT_EQ(Run("tag = 'first'; with (other) { tag = 'second'; show_debug_message(other.tag); } show_debug_message(tag);"),
            "first|first");
  // The previous program set tag on the second instance, and that value stays for later runs.
  EXPECT_EQ(Run("show_debug_message(other.tag);"), "second");
  // A destroyed instance is skipped. with (all) still runs for the others but prints nothing.
  // 100001 is the id AddInstance gave room()[1], so with (100001) visits nobody, and with (noone)
  // visits nobody either.
  room()[1]->destroyed = true;
  EXPECT_EQ(Run("with (all) k = 1; with (100001) show_debug_message('dead'); with (noone) show_debug_message('no');"), "");
  room()[1]->destroyed = false;
  EXPECT_TRUE(reports().empty()) << reports()[0];
}

// Scripts are called by name like functions, and a script named abs takes the place of the
// built-in abs.
TEST_F(CodeTest, ScriptsCallsAndArguments) {
  ScriptAdd("add", "return argument0 + argument1;");
  ScriptAdd("lastcall", "floor(5.2);");
  ScriptAdd("early", "exit; show_debug_message('never');");
  ScriptAdd("bad", "x = 'a'; y = x - 1;");
  ScriptAdd("abs", "return 'shadowed';");
  ASSERT_TRUE(CompileScripts());
  Arguments[0] = RValue(42.0);
  // lastcall has no return statement, yet it yields 5, the value of its final call floor(5.2).
  // After the calls, argument0 of the caller is 42 again.
  EXPECT_EQ(Run("show_debug_message(add(2, 3)); show_debug_message(lastcall()); early(); show_debug_message('after'); show_debug_message(abs(-1));"),
            "5|5|after|shadowed");
  EXPECT_EQ(Arguments[0].real, 42);
  reports().clear();
  // A run-time error inside a script ends the calling program as well, so 'not reached' is never
  // printed. The report names the script.
  Run("bad(1); show_debug_message('not reached');");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find("In script bad:\r"), std::string::npos);
  EXPECT_NE(reports()[0].find("Wrong type of arguments to -."), std::string::npos);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(Arguments[0].real, 42);
}

// Unbounded recursion is stopped with one "Recursion too deep." report, and the process keeps
// running.
TEST_F(CodeTest, RecursionIsACodeErrorNotACrash) {
  ScriptAdd("rec", "return rec(argument0 + 1);");
  Run("rec(0);");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find("Recursion too deep."), std::string::npos);
  reports().clear();
  // Each nested text also needs deep compiling: the limits hold together.
  const std::string nested = std::string(900, '(') + "1" + std::string(900, ')');
  // The second text adds 900 levels of parentheses on each level of execute_string, so compile
  // depth and call depth grow together. The outer program still goes on to print 'survived'.
  for (const std::string& text : {std::string("execute_string(global.s)"), "x = " + nested + "; execute_string(global.s)"}) {
    reports().clear();
    Run("global.s = '" + text + "'; execute_string(global.s); show_debug_message('survived');");
    EXPECT_EQ(messages().back(), "survived");
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_NE(reports()[0].find("Recursion too deep."), std::string::npos);
  }
}

// ExecuteCode refuses code that was never compiled. Compile refuses to run a second time. A
// program cannot run without a self instance.
TEST_F(CodeTest, ExecuteCodeForms) {
  CCode notCompiled("x = 1", false);
  RValue result;
  EXPECT_FALSE(ExecuteCode(First(), First(), notCompiled, result));
  EXPECT_NE(Errors.codeText.find("Internal Error: Executing non-compiled code."), std::string::npos);
  CCode program("return 7;", false);
  ASSERT_TRUE(program.Compile());
  EXPECT_FALSE(program.Compile());
  EXPECT_NE(Errors.codeText.find("Internal Error: Recompiling compiled code."), std::string::npos);
  EXPECT_FALSE(ExecuteCode(nullptr, First(), program, result));
  EXPECT_TRUE(ExecuteCode(First(), First(), program, result));
  EXPECT_EQ(result.real, 7);
  CCode constant("2 * 3", true);
  ASSERT_TRUE(constant.Compile());
  // A constant expression compiles to kCodeConstant and runs with no instances at all.
  EXPECT_EQ(constant.kind(), kCodeConstant);
  EXPECT_TRUE(ExecuteCode(nullptr, nullptr, constant, result));
  EXPECT_EQ(result.real, 6);
  CCode failing("nothing_here", true);
  ASSERT_TRUE(failing.Compile());
  // EvaluateCode fails on an unknown variable and leaves "ERROR" in result.str, and it produces no
  // report.
  EXPECT_FALSE(EvaluateCode(First(), First(), failing, result));
  EXPECT_EQ(result.str.view(), "ERROR");
  EXPECT_TRUE(reports().empty());
}

}  // namespace
