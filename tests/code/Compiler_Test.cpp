// Lexer and parser: error messages with their positions, literals, and the
// binding of names.
#include "Code_Test.h"
#include "code/Code_Hooks.h"

#include "code/Code_Function.h"
#include "code/Code_Binder.h"

namespace {

struct CompileCase {
  const char* source;
  bool expression;
  const char* message;  // last line of the error text, "" when it compiles
};

// Positions in these messages count characters from 1. In "ab+;" the "+" is the third character,
// so the parser reports that it expected an assignment operator after the name ab at position 3.
// In "x = 1/0;" both operands are constants, so the division by 0 is caught while compiling.
// Seventeen arguments to choose fail at position 53, the end of the text. In "a = 1e5;" the lexer
// reads the number 1 and then the name e5.
TEST_F(CodeTest, CompileErrorsAndPositions) {
  const CompileCase cases[] = {
      {"ab+;", false, "at position 3: Assignment operator expected."},
      {"a % b", false, "at position 3: Unexpected symbol."},
      {"x = \xE9;", false, "at position 5: Unexpected symbol."},
      {"x = 1/0;", false, "at position 7: Division by 0."},
      {"{ a = 1; } b = 2;", false, "at position 12: Program ends before end of the code."},
      {"var a = 1;", false, "at position 7: Unexpected symbol in expression."},
      {"a[1,2,3] = 0", false, "at position 7: Only 1- and 2-dimensional arrays are supported."},
      {"x = random()", false, "at position 12: Wrong number of arguments to function or script."},
      {"x = choose(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)", false,
       "at position 53: Wrong number of arguments to function or script."},
      {"x = choose()", false, ""},
      {"foo(1)", false, "at position 1: Unknown function or script: foo"},
      {"if (x", false, "at position 5: Symbol ) expected."},
      {"do x = 1", false, "at position 8: Keyword until expected."},
      {"for x", false, "at position 5: Symbol ( expected."},
      {"for (i = 0; i < 3; i += 1 x = 1", false, "at position 27: Symbol ) expected."},
      {"for (;;) x = 1", false, "at position 8: Unexpected symbol in expression."},
      {"switch x y", false, "at position 10: Symbol { expected."},
      {"switch (x) { case 1 y = 2; }", false, "at position 21: Symbol : expected."},
      {"default x", false, "at position 9: Symbol : expected."},
      {"{ x = 1;", false, "at position 8: Symbol } expected."},
      {"x = abs(1", false, "at position 9: Symbol ) expected."},
      {"x = abs(1 2)", false, "at position 11: Symbol , or ) expected."},
      {"x = a[1", false, "at position 7: Symbol ] expected."},
      {"x = a[1 2]", false, "at position 9: Symbol , or ] expected."},
      {"3 = 4", false, "at position 1: Variable name expected."},
      {"x = a.", false, "at position 6: Variable name expected."},
      {"var argument0;", false, "at position 5: Cannot redeclare a builtin variable."},
      {"x = 'a' + -'b'", false, "at position 12: Wrong type of arguments to unary operator."},
      {"x = 'a' - 'b'", false, "at position 11: Wrong type of arguments to -."},
      {"('a').b = 1", false, "at position 7: Left hand side must be a real value."},
      {"x =", false, "at position 3: Unexpected symbol in expression."},
      {"if x then y = 1 else y = 2", false, ""},
      {"if (x) {y = 1}", false, ""},
      {"while x do y += 1", false, ""},
      {"var a, b; var c d;", false, ""},
      {"", false, ""},
      {"/*/ x = 1", false, ""},
      {"x = 1 // comment", false, ""},
      {"a = 1e5;", false, "at position 8: Assignment operator expected."},
      {"1 2", true, ""},
      {"1 +", true, " position 3: Unexpected symbol in expression."},
  };
  // Streaming the source after the check names the failing row, because each row is checked on its
  // own.
  for (const CompileCase& c : cases)
    EXPECT_EQ(CompileError(c.source, c.expression), c.message) << c.source;
}

// The second line of "a=1;\r\nab+;" starts right after the CR, so its quoted text begins with the
// LF, and position 4 counts that LF as the line's first column. For an expression the source
// follows "Error in expression:" directly, with no line number and no caret line.
TEST_F(CodeTest, ErrorTextHasLineAndCaret) {
  CCode code("a=1;\r\nab+;", false);
  ASSERT_FALSE(code.Compile());
  EXPECT_EQ(Errors.codeText,
            "Error in code at line 2:\r   \nab+;\r     ^\rat position 4: Assignment operator expected.");
  CCode expression("1 + 'a'", true);
  ASSERT_FALSE(expression.Compile());
  EXPECT_EQ(Errors.codeText, "Error in expression:1 + 'a'\r position 5: Wrong type of arguments to +.");
}

// The three texts (5000 parentheses, a chain of 5001 operands and 3000 nested blocks) are each
// deeper than the compiler accepts. Only the limit message is required, so the exact depth where
// it trips can change. The first check cuts everything up to ": ", so the position is not
// compared.
TEST_F(CodeTest, DeepNestingIsACompileErrorNotACrash) {
  std::string parens = "x = " + std::string(5000, '(') + "1" + std::string(5000, ')');
  EXPECT_EQ(LastLine(CompileError(parens)).substr(LastLine(CompileError(parens)).find(':') + 2),
            "Code is nested too deeply.");
  std::string chain = "x = y";
  for (int i = 0; i < 5000; ++i) chain += "+y";
  EXPECT_NE(CompileError(chain).find("Code is nested too deeply."), std::string::npos);
  std::string blocks = std::string(3000, '{') + std::string(3000, '}');
  EXPECT_NE(CompileError(blocks).find("Code is nested too deeply."), std::string::npos);
}

// Numbers and strings follow fixed lexer rules. In "1.2.3" the second dot is skipped, giving 1.23.
// A lone "$" reads as 0. In 'a''b' the first string ends at its second quote. An unterminated
// string still evaluates instead of failing. Equality allows tiny differences, so 0.3 == 0.1 * 3
// is 1. Eval prints a fraction with two decimals ("0.50") and a whole number without any.
TEST_F(CodeTest, Literals) {
  const std::pair<const char*, const char*> cases[] = {
      {"1.2.3", "1.23"}, {".5", "0.50"}, {"5.", "5"},   {"$1F", "31"},      {"$", "0"},
      {"$ff", "255"},   {"'a''b'", "a"}, {"\"it's\"", "it's"}, {"'abc", "abc   "},
      {"0.3 == 0.1 * 3", "1"},
  };
  for (auto& c : cases) EXPECT_EQ(Eval(c.first), c.second) << c.first;
  // 12abc is the number 12 followed by the name abc; 12.x is 12 then x.
  EXPECT_EQ(CompileError("y = 12abc"), "at position 9: Assignment operator expected.");
  EXPECT_EQ(CompileError("y = 12.x"), "at position 8: Assignment operator expected.");
  // BEGIN is accepted here as an ordinary variable name.
  EXPECT_EQ(CompileError("BEGIN = 1"), "");
}

// While the resourceIndex hook answers, spr_ball compiles to the resource index 4 and cannot be
// assigned to.
TEST_F(CodeTest, NamesBindToResourcesConstantsAndVariables) {
  CodeHooks.names.resourceIndex = [](int kind, std::string_view name) {
    return kind == kResSprite && name == "spr_ball" ? 4 : -1;
  };
  EXPECT_EQ(Eval("spr_ball"), "4");
  EXPECT_EQ(CompileError("spr_ball = 1"), "at position 1: Variable name expected.");
  CodeHooks.names.resourceIndex = nullptr;
  // Once the hook is cleared, c_red falls back to its built-in constant, 255. Each Eval compiles
  // afresh, so the user constant defined next replaces it at once.
  EXPECT_EQ(Eval("c_red"), "255");
  DefineConstant("c_red", RValue(5.0));
  EXPECT_EQ(Eval("c_red"), "5");
  // A script name without "(" is its index.
  ScriptAdd("first", "");
  ScriptAdd("second", "");
  // Scripts are numbered from 0 in the order they are added, so second is 1.
  EXPECT_EQ(Eval("second"), "1");
}

}  // namespace

namespace {

// Random fragments of code, compiled as programs and expressions: every
// failure is a well-formed error message, never a crash.
TEST_F(CodeTest, CompilerSurvivesRandomText) {
  // The fragments include an unclosed quote, comment openers, CR LF, a lone "$" and a high byte,
  // so the random joins also produce unterminated strings and comments.
  const char* fragments[] = {"x", "=", "+", "(", ")", "{", "}", "[", "]", ",", ";", ".", "1", "2.5", "'s'",
                             "\"", "if", "else", "while", "do", "until", "for", "repeat", "with", "switch",
                             "case", "default", ":", "var", "globalvar", "return", "exit", "abs", "choose",
                             "-", "!", "~", "<<", "&&", "div", "/*", "*/", "//", "\r\n", "$", "\xFF", "#"};
  const int n = sizeof fragments / sizeof fragments[0];
  // The generator is a fixed-seed linear congruential one, so the same 3000 texts are built on
  // every run. Any failing text is printed with the failed assertion.
  uint32_t state = 7;
  auto next = [&state](int m) {
    state = state * 1103515245u + 12345u;
    // The shift drops the low bits, which in a power-of-two linear congruential generator repeat
    // with short periods.
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(m));
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = 1 + next(20);
    // A random choice adds a space or nothing, so tokens also run together, for example "x=" or
    // "1if".
    for (int i = 0; i < length; ++i) text += std::string(fragments[next(n)]) + (next(2) ? " " : "");
    for (bool expression : {false, true}) {
      CCode code(text, expression);
      if (code.Compile()) continue;
      const char* start = expression ? "Error in expression:" : "Error in code at line ";
      // rfind(start, 0) == 0 checks that the error text begins with start.
      ASSERT_EQ(Errors.codeText.rfind(start, 0), 0u) << text;
      ASSERT_NE(Errors.codeText.find("position "), std::string::npos) << text;
    }
  }
}

}  // namespace
