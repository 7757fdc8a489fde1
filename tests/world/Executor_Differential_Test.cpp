// The closures against the tree walker: thousands of generated programs
// (expressions, statements, scripts, with, arrays, strings and the errors
// they run into) from a fixed seed, each run by both executors from the
// same state. Results, error texts, reports, debug messages and every
// variable afterwards must be the same.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "World_Fixture.h"
#include "world/Instance_Setters.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Hooks.h"
#include "code/Code_Main.h"
#include "code/Instance_Class.h"
#include "code/Script_Main.h"
#include "code/Variable_BuiltIn.h"
#include "code/Variable_Main.h"
#include "datastruct/DS_Structures.h"
#include "gamefile/Option_Main.h"
#include "world/Room_Main.h"

namespace {

// Random programs of the language. Loops are bounded by counters the
// bodies never assign; scripts call only scripts made before them, and the
// one recursive script counts down (deep enough, sometimes, to reach the
// nesting limit).
class ProgramGenerator {
 public:
  // std::mt19937 produces a sequence fixed by the C++ standard for a given seed, so every run
  // generates the same programs.
  explicit ProgramGenerator(uint32_t seed) : rng_(seed) {}

  // Program resets the per-program state. scriptNumber selects which earlier scripts calls may
  // reach and prefixes loop counters inside scripts.
  std::string Program(bool script, int scriptNumber) {
    script_ = script;
    scriptNumber_ = scriptNumber;
    loops_ = 0;
    nesting_ = 0;
    // Most programs give their variables values first, so that they run on
    // past the first read.
    std::string s;
    // Chance(n) is true one time in n, so "var l1, l2" appears about a third of the time and the
    // assignments on the next line about two thirds.
    if (Chance(3)) s += "var l1, l2;\n";
    if (!Chance(3)) s += "l1 = 3; l1[2] = 'el';\n";
    if (Chance(4)) s += "globalvar gv;\n";
    if (!Chance(4)) s += "a = 1; b = 'ab'; c = 2.5; arr[0] = 4; arr[1, 2] = 'x'; arr[3] = 1;\n";
    // k1 and w1 are read by Index and Readable, so non-script programs usually set them first.
    if (!script && !Chance(4)) s += "k1 = 1; w1 = 0;\n";
    if (Chance(2)) s += "a = " + Expr(1) + ";\n";
    if (Chance(2)) s += "b = " + Expr(1) + ";\n";
    // Each program gets between 2 and 8 top-level statements.
    const int n = 2 + Pick(7);
    for (int i = 0; i < n; ++i) s += Stmt(0) + "\n";
    if (script && Chance(2)) s += "return " + Expr(0) + ";\n";
    return s;
  }

  // An expression with scriptNumber_ 3 may call scr0, scr1 and scr2.
  std::string Expression() {
    script_ = false;
    scriptNumber_ = 3;
    return Expr(0);
  }

 private:
  // The raw modulo of the generator output is used rather than std::uniform_int_distribution,
  // whose results the standard leaves to each library.
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  bool Chance(int n) { return Pick(n) == 0; }
  // N is deduced from the array passed in, so each list can grow without a separate count.
  template <size_t N>
  const char* From(const char* const (&list)[N]) {
    return list[Pick(int(N))];
  }

  // Texts come up one time in six and numbers otherwise.
  std::string Constant() {
    static const char* const kNumbers[] = {"0", "1", "2", "3", "0.5", "2.5", "(-1)", "7", "65536",
                                           "true", "false", "pi", "0.1", "$ff", "(1 << 40)"};
    static const char* const kTexts[] = {"'ab'", "\"\"", "'q'", "'12'"};
    return Chance(6) ? From(kTexts) : From(kNumbers);
  }

  std::string Index() {
    // The list includes a negative index, a large one, a text and a fraction, so array errors and
    // rounding are reached. Repeated entries make them more likely.
    static const char* const kIndices[] = {"0", "1", "2", "3", "1", "2", "-1", "32000", "'s'", "0.5"};
    if (Chance(3)) return "k1";
    return From(kIndices);
  }

  std::string Readable() {
    static const char* const kNames[] = {
        "a", "b", "c", "a", "b", "l1", "l2", "global.g", "gv", "x", "y", "hspeed", "direction", "speed",
        "depth", "id", "object_index", "visible", "argument0", "argument1", "argument[1]", "other.a",
        "self.b", "other.x", "(100002).a", "obj_b.a", "all.c", "noone.a", "global.h", "local.l1",
        "k1", "w1", "image_index", "other.l1", "(arr[3] + 100001).a", "(l1 + 99999).b", "(c + 99999).c",
        "(b).a", "(arr[3] + 100001).x"};
    // Arrays: k 0 always gives a one-index read of arr, k 1 gives a two-index read half the time,
    // and k 2 gives an l1 read a third of the time. Every other draw picks from the name list.
    const int k = Pick(6);
    if (k == 0) return std::string("arr[") + Index() + "]";
    if (k == 1 && Chance(2)) return std::string("arr[") + Index() + ", " + Index() + "]";
    if (k == 2 && Chance(3)) return std::string("l1[") + Index() + "]";
    return From(kNames);
  }

  std::string Target() {
    static const char* const kTargets[] = {
        "a", "b", "c", "a", "l1", "l2", "global.g", "gv", "x", "y", "hspeed", "speed", "depth", "id",
        "argument0", "argument[1]", "other.a", "self.b", "other.x", "(100002).a", "obj_b.a", "all.c",
        "noone.a", "local.l2", "global.h", "visible", "image_index"};
    // This follows the same scheme as Readable, but over names that are assigned to.
    const int k = Pick(6);
    if (k == 0) return std::string("arr[") + Index() + "]";
    if (k == 1 && Chance(2)) return std::string("arr[") + Index() + ", " + Index() + "]";
    if (k == 2 && Chance(2)) return std::string("l1[") + Index() + "]";
    return From(kTargets);
  }

  std::string Call(int d) {
    // e is drawn before the switch, so the random sequence and the generated programs depend on
    // this order.
    const std::string e = Expr(d + 1);
    switch (Pick(20)) {
      case 0: return "string(" + e + ")";
      case 1: return "real(" + e + ")";
      case 2: return "abs(" + e + ")";
      case 3: return "max(" + e + ", " + Expr(d + 1) + ")";
      case 4: return "min(" + e + ", " + Expr(d + 1) + ", " + Expr(d + 1) + ")";
      case 5: return "chr(65 + " + std::to_string(Pick(26)) + ")";
      case 6: return "ord(" + e + ")";
      case 7: return "string_length(" + e + ")";
      case 8: return "string_char_at(" + e + ", " + Expr(d + 1) + ")";
      case 9: return "string_copy(" + e + ", 1, " + Expr(d + 1) + ")";
      case 10: return "floor(" + e + ")";
      case 11: return "is_string(" + e + ")";
      case 12: return "variable_local_get('a')";
      case 13: {
        static const char* const kSnippets[] = {"a += 1; return a;", "return argument0 * 2;", "b = 'k';",
                                                "return q;", "x = 5; return x + 1;", "exit;", "1 +"};
        return std::string("execute_string(\"") + From(kSnippets) + "\", " + e + ")";
      }
      case 14:
      case 15:
      case 16:
        // Script s may only call scripts numbered below s, so the scr scripts cannot call each
        // other in a cycle. With no earlier scripts the call becomes string().
        if (scriptNumber_ > 0) {
          const int s = Pick(scriptNumber_);
          std::string call = "scr" + std::to_string(s) + "(" + e;
          if (Chance(2)) call += ", " + Expr(d + 1);
          return call + ")";
        }
        return "string(" + e + ")";
      case 17:
        if (scriptNumber_ > 0) return "script_execute(scr0, " + e + ")";
        return "is_real(" + e + ")";
      case 18: {
        static const char* const kDepths[] = {"3", "40", "2", "700"};
        // 700 is picked with one chance in six and also from the list, which is enough to
        // sometimes reach the nesting limit.
        return std::string("rec(") + (Chance(6) ? "700" : From(kDepths)) + ")";
      }
      default: return Chance(2) ? "string_upper(" + e + ")" : "string_pos('b', " + e + ")";
    }
  }

  std::string Expr(int d) {
    // Beyond depth 3 only leaves are made, so expressions stay finite.
    if (d > 3) return Chance(2) ? Constant() : Readable();
    // +, = and * appear more than once in the list to weight them.
    static const char* const kBinary[] = {"+", "-", "*", "/", "div", "mod", "<", "<=", "==", "!=", ">", ">=",
                                          "&&", "||", "^^", "|", "&", "^", "<<", ">>", "=", "+", "+", "*"};
    static const char* const kUnary[] = {"-", "!", "~", "+"};
    switch (Pick(9)) {
      case 0:
      case 1: return Constant();
      case 2:
      case 3: return Readable();
      case 4: {
        // A text constant here would fail the whole unit at compile time.
        const std::string operand = Expr(d + 1);
        return std::string(From(kUnary)) + (operand[0] == '\'' || operand[0] == '"' ? Readable() : operand);
      }
      case 5: return Call(d);
      default: return "(" + Expr(d + 1) + " " + From(kBinary) + " " + Expr(d + 1) + ")";
    }
  }

  // Body gives one statement half the time and a braced pair otherwise.
  std::string Body(int d) {
    if (Chance(2)) return Stmt(d + 1);
    return "{ " + Stmt(d + 1) + " " + Stmt(d + 1) + " }";
  }

  std::string Stmt(int d) {
    static const char* const kAssign[] = {"=", "+=", "-=", "*=", "/=", "|=", "&=", "^=", "=", "=", "+="};
    static const char* const kWith[] = {"other", "self", "all", "obj_a", "obj_b", "100002", "noone",
                                        "local", "global", "'s'", "100099"};
    // Beyond depth 3 a statement is a single assignment.
    if (d > 3) return Target() + " = " + Expr(2) + ";";
    // Counters are the caller's instance variables too: scripts keep their own.
    const std::string counter = (script_ ? "s" + std::to_string(scriptNumber_) + "_" : "") + std::to_string(d + 1);
    // At the top level cases 16 and up are never drawn, so globalvar and var declarations made
    // here appear only nested.
    switch (Pick(d == 0 ? 16 : 20)) {
      case 0:
      case 1:
      case 2: return Target() + " " + From(kAssign) + " " + Expr(0) + ";";
      case 3: return "show_debug_message(" + Expr(0) + ");";
      case 4: return "if (" + Expr(0) + ") " + Body(d) + (Chance(2) ? " else " + Body(d) : "");
      // repeat and for run at most 3 times. while stops after 3 passes and do-until after 2,
      // whatever the generated condition does.
      case 5: return "repeat (" + std::to_string(Pick(4)) + ") " + Body(d);
      case 6: {
        ++loops_;
        std::string s = "for (k" + counter + " = 0; k" + counter + " < " + std::to_string(Pick(4)) + "; k" +
                        counter + " += 1) " + Body(d);
        --loops_;
        return s;
      }
      case 7: {
        ++loops_;
        std::string s = "w" + counter + " = 0; while (w" + counter + " < 3 && " + Expr(2) + ") { w" + counter +
                        " += 1; " + Stmt(d + 1) + " }";
        --loops_;
        return s;
      }
      case 8: {
        ++loops_;
        std::string s = "w" + counter + " = 0; do { w" + counter + " += 1; " + Stmt(d + 1) + " } until (w" +
                        counter + " >= 2 || " + Expr(2) + ")";
        --loops_;
        return s;
      }
      case 9: return std::string("with (") + From(kWith) + ") " + Body(d);
      case 10: {
        std::string s = "switch (" + Expr(1) + ") { case " + Constant() + ": " + Stmt(d + 1) + " break; case " +
                        Constant() + ": " + Stmt(d + 1) + " ";
        if (Chance(2)) s += "default: " + Stmt(d + 1) + " ";
        return s + "}";
      }
      case 11: return Call(d) + ";";
      case 12: return "{ " + Stmt(d + 1) + " " + Stmt(d + 1) + " }";
      case 13:
        if (script_ || Chance(3)) return "return " + Expr(1) + ";";
        return "a = " + Expr(1) + ";";
      // break and continue are made only while loops_ counts an enclosing loop.
      case 14: return loops_ > 0 ? (Chance(2) ? "break;" : "continue;") : "c = " + Expr(1) + ";";
      case 15: return Chance(4) ? "exit;" : "b = " + Expr(0) + ";";
      case 16: return "globalvar gv, g2; g2 = " + Expr(1) + ";";
      case 17: return "var l2; l2 = " + Expr(1) + ";";
      default: return Target() + " = " + Expr(1) + ";";
    }
  }

  std::mt19937 rng_;
  bool script_ = false;
  int scriptNumber_ = 0;
  int loops_ = 0;
  int nesting_ = 0;
};

// These are function-local statics so that the capture-less hook lambdas in SetUp can write to
// them.
std::vector<std::string>& Reports() {
  static std::vector<std::string> r;
  return r;
}
std::vector<std::string>& Messages() {
  static std::vector<std::string> m;
  return m;
}

std::string RealText(double r) {
  char buf[64];
  // %a prints the exact binary value in hex, so results differing only in the last bit still
  // compare unequal.
  std::snprintf(buf, sizeof buf, "%a", r);
  return buf;
}

std::string ValueText(const RValue& v) {
  std::string text = v.str.str();
  // These are the 64-bit FNV-1a offset and prime, so a long text shows only as its length and
  // hash.
  if (text.size() > 64) {  // long texts by length and hash
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    text = std::to_string(text.size()) + " bytes #" + std::to_string(h);
  }
  return std::to_string(v.kind) + ":" + RealText(v.real) + ":'" + text + "'";
}

// Each variable is written by id, followed by every array cell it holds, in the order the table
// lists them.
std::string TableText(const CVariableList& table) {
  std::string s;
  for (const RVariable& v : table.Items()) {
    s += " " + std::to_string(v.id) + "=" + ValueText(v.value);
    for (size_t r = 0; r < v.rows.size(); ++r)
      for (size_t c = 0; c < v.rows[r].size(); ++c)
        s += " [" + std::to_string(r) + "," + std::to_string(c) + "]" + ValueText(v.rows[r][c]);
  }
  return s;
}

struct Outcome {
  bool ok = false;
  RValue result;
  std::string error, reports, messages, state;

  // Comparing this one text covers every recorded part of the outcome at once.
  std::string Text() const {
    return "ok=" + std::to_string(ok) + "\nresult=" + ValueText(result) + "\nerror=" + error +
           "\nreports=" + reports + "\nmessages=" + messages + "\nstate=" + state;
  }
};

class ExecutorDifferentialTest : public WorldTest {
 protected:
  // The room places obj_a at 10,20 and 30,40 and obj_b at 50,60. Errors are shown through the
  // hook, which records the text and returns true.
  void SetUp() override {
    WorldTest::SetUp();
    const int a = AddObject("obj_a");
    const int b = AddObject("obj_b");
    AddRoom("room", {{a, 10, 20}, {a, 30, 40}, {b, 50, 60}});
    Start();
    Settings.DisplayErrors = true;
    CodeHooks.errors.showWindow = [](const std::string& text, bool) {
      Reports().push_back(text);
      return true;
    };
    CodeHooks.debugMessage = [](const std::string& text) { Messages().push_back(text); };
  }

  void TearDown() override {
    // Closures is restored even if a test stopped while the tree walker was active.
    ActiveExecutor = CodeExecutor::Closures;
    WorldTest::TearDown();
  }

  static std::vector<CInstance*> Room() { return RoomInstances(); }

  // Every run starts from here.
  void ResetState(bool uninitializedZero) {
    int k = 0;
    for (CInstance* inst : Room()) {
      inst->variables.Clear();
      SetInstancePosition(*inst, 10.0 + 20 * k, 20.0 + 20 * k);
      inst->SetHspeed(0);
      inst->SetVspeed(0);
      inst->depth = 0;
      inst->visible = true;
      inst->imageIndex = 0;
      ++k;
    }
    ResetGlobals();
    ResetArguments();
    ListTable.Reset();
    GridTable.Reset();
    Errors.Reset();
    Reports().clear();
    Messages().clear();
    Settings.UninitializedZero = uninitializedZero;
    ASSERT_EQ(ExecutionDepth, 0);
  }

  std::string State() {
    std::string s;
    for (CInstance* inst : Room())
      s += "\n" + std::to_string(inst->id) + " x=" + RealText(inst->x) + " y=" + RealText(inst->y) +
           " h=" + RealText(inst->hspeed) + " v=" + RealText(inst->vspeed) + " dir=" + RealText(inst->direction) +
           " d=" + RealText(inst->depth) + " vis=" + std::to_string(inst->visible) +
           " img=" + RealText(inst->imageIndex) + TableText(inst->variables);
    s += "\nglobals" + TableText(GlobalVariables) + "\nmarks";
    // Marks list each global slot declared with globalvar. The first 16 argument slots are
    // included too.
    for (size_t i = 0; i < GlobalVarMarks.size(); ++i)
      if (GlobalVarMarks[i]) s += " " + std::to_string(i);
    for (int i = 0; i < 16; ++i) s += " " + ValueText(Arguments[i]);
    return s;
  }

  Outcome RunWith(CodeExecutor executor, CCode& code, bool uninitializedZero) {
    ResetState(uninitializedZero);
    ActiveExecutor = executor;
    std::vector<CInstance*> room = Room();
    Outcome o;
    // The first room instance runs the code as self, with the second as other.
    o.ok = ExecuteCode(room[0], room[1], code, o.result);
    o.error = Errors.codeText;
    for (const std::string& r : Reports()) o.reports += r + "|";
    for (const std::string& m : Messages()) o.messages += m + "|";
    o.state = State();
    ActiveExecutor = CodeExecutor::Closures;
    return o;
  }

  // Both executors on one unit; the differences, if any, described.
  std::string Compare(const std::string& source, bool expression, bool uninitializedZero) {
    CCode code(source, expression);
    // A unit that does not compile has nothing to compare and counts as equal.
    if (!code.Compile()) return "";
    const Outcome tree = RunWith(CodeExecutor::Tree, code, uninitializedZero);
    const Outcome closures = RunWith(CodeExecutor::Closures, code, uninitializedZero);
    if (tree.Text() == closures.Text()) return "";
    std::string scripts;
    // The scripts are included so that a failing case can be reproduced from the message alone.
    for (int s = 0; s < ScriptCount(); ++s) scripts += ScriptName(s) + ":\n" + ScriptText(s) + "\n";
    return "scripts:\n" + scripts + "program:\n" + source + "\n--- tree walker:\n" + tree.Text() + "\n--- closures:\n" + closures.Text();
  }

  void AddScripts(ProgramGenerator& gen) {
    ScriptsClear();
    // Scripts are regenerated every case from the same generator, so each case draws new ones.
    // scr0 calls none of the others and rec counts down to 0.
    for (int s = 0; s < 3; ++s) ScriptAdd("scr" + std::to_string(s), gen.Program(true, s));
    ScriptAdd("rec", "if (argument0 <= 0) return 0; return rec(argument0 - 1) + 1;");
  }
};

TEST_F(ExecutorDifferentialTest, GeneratedProgramsGiveTheSameOutcome) {
  ProgramGenerator gen(20261213);
  int compiled = 0;
  // Every fifth case is a bare expression, and every third runs with UninitializedZero on.
  for (int i = 0; i < 4000; ++i) {
    AddScripts(gen);
    const bool expression = i % 5 == 4;
    const std::string source = expression ? gen.Expression() : gen.Program(false, 3);
    const std::string difference = Compare(source, expression, i % 3 == 0);
    ASSERT_EQ(difference, "") << "case " << i;
    // Compilation is counted separately because Compare also returns an empty string for code that
    // does not compile.
    CCode probe(source, expression);
    compiled += probe.Compile();
  }
  // The generator must make mostly valid code, or little would run (a text
  // where a number must be fails a unit already when constants are folded).
  EXPECT_GT(compiled, 2600);
}

// Forms the generator makes rarely or not at all.
TEST_F(ExecutorDifferentialTest, ChosenProgramsGiveTheSameOutcome) {
  ScriptsClear();
  ScriptAdd("scr0", "return argument0 + 1;");
  ScriptAdd("scr1", "s = 'x' * 3; scr0(1); return 1 + 2;");
  ScriptAdd("rec", "if (argument0 <= 0) return 0; return rec(argument0 - 1) + 1;");
  ScriptAdd("bad", "return nothing_here;");
  // dirty writes argument slots beyond those passed and peek reads them, so the two executors must
  // agree on what is left in those slots between calls.
  ScriptAdd("dirty", "argument5 = 'left'; argument[7] = 3; return argument0;");
  ScriptAdd("peek", "return string(argument5) + string(argument7) + string(argument1);");
  const char* const programs[] = {
      "a = rec(400); b = rec(600); show_debug_message(a + b);",
      "a = rec(2000);",
      "a = string_length(scr1()); show_debug_message(a);",
      "a = bad();",
      "a = scr0(bad());",
      "var l1; l1[3] = 'e'; l1[1, 2] = 5; show_debug_message(l1[3]); b = l1[1, 2] + l1; c = l1[7];",
      "var l1; d = -7; d.l1 = 4; show_debug_message(l1); e = local.l1; local.q = 3; show_debug_message(d.q);",
      "a = 1; a += 'x';",
      "a = 'x'; a += 'y'; a *= 2;",
      "a = 3; a /= 0;",
      "x = 'text';",
      "id = 4;",
      "other.x += 5; self.y -= 1; show_debug_message(other.x + y);",
      "with (all) { a = id; if (a == 100002) break; } show_debug_message((100001).a);",
      "with (obj_a) with (other) b = 1;",
      "switch ('a') { case 'a': a = 1; case 'b': a += 1; break; default: a = 9; }",
      "{ ; }",
      "if (1) ; else a = 1;",
      "case 3: a = 1;",
      "default: a = 1;",
      "return 1 + 2;",
      "s = 'x' * 3; scr0(1); return 1 + 2;",
      "for (i = 0; i < 3; i += 1) { if (i == 1) continue; a = i; } show_debug_message(a);",
      "for (break; i < 3; i += 1) a = 1;",
      "globalvar g; g = 2; show_debug_message(global.g); h = g;",
      "argument0 = 5; argument[2] = 'z'; show_debug_message(argument0 + argument2);",
      "a = 1; a = a + execute_string('a = 5; return a;');",
      "a = 1; b = a + scr0(a);",
      "a = 1 + 2 * 'q';",
      "a = -'q';",
      "a = 2147483648 div 1 + 7.5 mod 2 + -7 mod 3 + 99999999999 div 0.001;",
      "var t, i; t[0] = 100001; t[1] = 100002; with (all) v = id * 2; a = 0;"
      " for (i = 0; i < 2; i += 1) a += t[i].v mod 7 + t[i].v; show_debug_message(a);",
      "var t; t[0] = 100002; with (all) v = 'w'; a = t[0].v + 'x'; b = t[0].v * 2;",
      "var t; t[0] = 100009; a = t[0].v;",
      "var t; t[0] = 100001; other.q = 1; other.q += t[0].id; other.q *= 2; show_debug_message(other.q); other.r += 1;",
      "var s, i, k; s = 0; k[0] = 1; for (i = 0; i < 10; i += 1) { k[i + 1] = k[i] * 2 + i mod 3; s += k[i];"
      " s -= string_length('ab'); s *= 1; } show_debug_message(s + k[10] + k[-1]);",
      "var s; s += 1;",
      "var s; s = 'a'; s += string_length('ab');",
      "var s, i; s[0] = 'a'; i = 'q'; s[1] = s[i];",
      "a = dirty(1); b = peek(2); c = dirty(dirty(3)) + string_length(peek(4, 5)); show_debug_message(b + peek());",
  };
  for (const char* program : programs)
    for (bool zero : {false, true}) EXPECT_EQ(Compare(program, false, zero), "") << program;
}

// Calls with a shorter road for real arguments (structure reads, arithmetic):
// texts, positions outside, missing structures, unassigned locals, results
// that report.
TEST_F(ExecutorDifferentialTest, PureCallsGiveTheSameOutcome) {
  const char* const programs[] = {
      "var v, s; v = -2.5; s = abs(v) + round(v) + round(3.5) + floor(v) + ceil(v) + sign(v) + sign(0.00000000000001)"
      " + frac(v) + sqr(v) + sin(v) + cos(v) + tan(v) + degtorad(v) + radtodeg(v) + min(v, 3, -7) + max(v, 1)"
      " + min3(1, v, 2) + max3(v, v, v) + mean(v, 1, 2) + mean() + min() + point_distance(0, 0, 3, v)"
      " + point_direction(0, 0, v, 0) + point_direction(0, 0, 0, v) + point_direction(1, 1, 1, 1) + lengthdir_x(10, 90)"
      " + lengthdir_y(v, 45) + sqrt(4) + exp(1) + ln(10) + log2(8) + log10(1000) + arcsin(0.5) + arccos(v / 5)"
      " + arctan(v) + arctan2(v, 1) + power(2, v) + logn(2, 8); show_debug_message(s); x = abs(v) * 2;",
      "var v; v = -1; a = sqrt(v) + ln(v + 1) + power(0, v) + logn(1, 5) + arcsin(v * 2) + exp(1000); b = abs(v);",
      "var t; t = 'b'; a = min(t, 'a') + max(t, 'c'); b = max(1, t) + min(2, 1, t); c = abs(t);",
      "var l, g, i, s; l = ds_list_create(); ds_list_add(l, 4); ds_list_add(l, 'x'); ds_list_add(l, 2.5); g = ds_grid_create(3, 2);"
      " ds_grid_set(g, 1, 1, 'c'); ds_grid_set(g, 2, 0, 7); s = 0;"
      " for (i = 0; i < ds_list_size(l) * ds_grid_width(g); i += 1) if (i mod 3 != 1) s += ds_list_find_value(l, i mod 3);"
      " a = ds_grid_get(g, 2, 0) * ds_grid_height(g) + ds_grid_get(g, -1, 0.4) + ds_grid_get(g, 2.5, 99999999999999)"
      " + ds_grid_get(g, 0.5, 1.5) + s; b = ds_list_find_value(l, 1) + ds_grid_get(g, 1, 1);"
      " c = ds_list_find_value(l, 9) + ds_list_find_value(l, 1.5) + ds_list_find_value(l, -1);"
      " show_debug_message(string(a) + b + string(c)); if (ds_grid_get(g, 2, 0)) c = ds_list_find_value(l, 'q');"
      " d = ds_grid_get(g + 1, 0, 0) + ds_list_size(l + 1); e = ds_grid_get(g, i - 4, 1) + 1;",
      "var l, s; l = ds_list_create(); ds_list_add(l, 1); ds_list_add(l, 'two'); s = 0; s += ds_list_find_value(l, 1);",
      "var l, k; l = ds_list_create(); a = ds_list_find_value(l, k);",
      "var l, k; l = ds_list_create(); ds_list_add(l, 'v'); k = 0; a = ds_list_find_value(l, k) + 'w';"
      " b = ds_list_find_value(l, k) - 1;",
  };
  for (const char* program : programs) {
    // Each program must compile, since Compare would silently pass one that does not.
    ASSERT_TRUE(CCode(program, false).Compile()) << program;
    for (bool zero : {false, true}) EXPECT_EQ(Compare(program, false, zero), "") << program;
  }
}

}  // namespace
