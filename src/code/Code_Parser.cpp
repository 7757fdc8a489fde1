/*
 * Recursive-descent parser that turns a bound token list into the node tree held by CCode. Each
 * Parser method reads tokens from pos_ onward and returns the number of the node it built, or -1
 * after Fail has recorded the error, so every caller just passes -1 up. Make is the only path that
 * adds nodes, and it keeps depth_ alongside them to refuse trees deeper than kMaxTreeDepth. Nest
 * guards recursion in Statement and Primary, together with StackNearlyFull. ParseTokens picks
 * Program or ExpressionUnit by the kind of the code and sets the root only on success.
 */
#include "code/Code_Parser.h"

#include <algorithm>
#include <initializer_list>

#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Memory.h"
#include "code/Variable_Main.h"

namespace {

// Shared by the depth check in Make and the recursion checks in Statement and Primary, so both
// limits report the same text.
constexpr const char* kTooDeep = "Code is nested too deeply.";

// The two-operand levels from the lowest precedence up.
const std::initializer_list<int> kLevels[] = {
    {kOpAnd, kOpOr, kOpXor},
    {kTokAssign, kOpEqual, kOpNotEqual, kOpLess, kOpLessEqual, kOpGreater, kOpGreaterEqual},
    {kOpBitOr, kOpBitAnd, kOpBitXor},
    {kOpShiftLeft, kOpShiftRight},
    {kOpPlus, kOpMinus},
    {kOpMultiply, kOpDivide, kOpDiv, kOpMod},
};
// Must equal the number of rows in kLevels, because Expression stops at this level and hands over
// to Postfix.
constexpr int kLevelCount = 6;

// These are the tokens that may follow an assignment target. The token kind itself becomes the
// index of the assign node, so "+=" is stored as kTokAddAssign.
bool IsAssignOp(int k) {
  return k == kTokAssign || k == kTokAddAssign || k == kTokSubAssign || k == kTokMulAssign ||
         k == kTokDivAssign || k == kTokOrAssign || k == kTokAndAssign || k == kTokXorAssign;
}

class Parser {
 public:
  // Only references are kept, so the CCode and the token list must outlive the parser.
  Parser(CCode& code, const std::vector<RToken2>& t) : code_(code), t_(t) {}

  int Program();
  int ExpressionUnit();

 private:
  // The position is clamped to the last token, so reading past the end keeps returning that token
  // and loops that test for kTokEnd still stop. An empty token list is not allowed.
  const RToken2& Tok() const { return t_[std::min(pos_, t_.size() - 1)]; }
  int Kind() const { return Tok().kind; }
  // The error is recorded in the code, and -1 is returned so the caller can hand it straight back.
  int Fail(int position, const char* message) {
    code_.Error(position, message);
    return -1;
  }
  int Fail(const char* message) { return Fail(Tok().position, message); }
  int Make(int kind, int index, int position, const std::vector<int>& children);
  int Make(int kind, int index, int position) { return Make(kind, index, position, {}); }
  // The node is made first and the value stored afterwards. If Make fails, no value is written.
  int Constant(const RValue& v, int position) {
    int n = Make(kNodeConstant, 0, position);
    if (n >= 0) code_.Node(n).value = v;
    return n;
  }

  int Statement();
  int StatementBody();
  int Block(int kind);
  int Declaration(int kind);
  int Assignment();
  int Expression(int level = 0);
  int Postfix();
  int Primary();
  int Call();
  int Variable(int designator);

  CCode& code_;
  const std::vector<RToken2>& t_;
  size_t pos_ = 0;
  // The number of Statement and Primary calls now active, kept by Nest.
  int nesting_ = 0;
  // Indexed by node number. This works only while nodes are numbered in the order Make adds them.
  // A leaf has depth 1.
  std::vector<int> depth_;  // tree depth below each node
};

// Counts parser recursion so deeply nested text fails cleanly.
struct Nest {
  // RAII counter: the count rises on entry and the destructor lowers it on every return path.
  // TooDeep is checked after the rise.
  explicit Nest(int& n) : n_(n) { ++n_; }
  ~Nest() { --n_; }
  bool TooDeep() const { return n_ > kMaxTreeDepth; }
  int& n_;
};

// A node's depth is one more than its deepest child: children of depths 2 and 3 give 4. The limit
// is checked before AddNode, so a node that is too deep is never added.
int Parser::Make(int kind, int index, int position, const std::vector<int>& children) {
  int d = 0;
  for (int c : children) d = std::max(d, depth_[c]);
  if (d + 1 > kMaxTreeDepth) return Fail(position, kTooDeep);
  int n = code_.AddNode(kind, index, position, children.data(), static_cast<int>(children.size()));
  depth_.push_back(d + 1);
  return n;
}

// There are three forms. An empty text gives an empty-program node. A text that starts with "{"
// must be exactly one block. Any other text is a list of statements up to the end, wrapped in a
// block at the first token.
int Parser::Program() {
  if (Kind() == kTokEnd) return Make(kNodeEmptyProgram, 0, Tok().position);
  if (Kind() == kTokBegin) {
    int b = Block(kNodeBlock);
    if (b < 0) return -1;
    if (Kind() != kTokEnd) return Fail("Program ends before end of the code.");
    return b;
  }
  int position = Tok().position;
  std::vector<int> list;
  while (Kind() != kTokEnd) {
    int s = Statement();
    if (s < 0) return -1;
    list.push_back(s);
  }
  return Make(kNodeBlock, 0, position, list);
}

int Parser::ExpressionUnit() {
  // An expression unit with no tokens reads as the constant 0.
  if (Kind() == kTokEnd) return Constant(RValue(0.0), Tok().position);
  return Expression();
}

int Parser::Statement() {
  Nest nest(nesting_);
  if (nest.TooDeep()) return Fail(kTooDeep);
  if (StackNearlyFull()) return Fail(kRecursionMessage);  // compiling inside deeply nested runs
  int s = StatementBody();
  if (s < 0) return -1;
  while (Kind() == kTokSemicolon) ++pos_;
  return s;
}

// A block "{ ... }" or a switch body; the opening token is current.
int Parser::Block(int kind) {
  // Tracks the "{" whose block is left open, so that a "} expected" failure can also give blockAt.
  int opening = Tok().position;
  ++pos_;
  // The block node takes the position of the first token after its opening, not of the brace.
  int position = Tok().position;
  std::vector<int> list;
  // For a switch, the tested value is child 0, ahead of the statements. The case and default
  // labels inside are plain statements in the same list.
  if (kind == kNodeSwitch) {
    int value = Expression();
    if (value < 0) return -1;
    list.push_back(value);
    if (Kind() != kTokBegin) return Fail("Symbol { expected.");
    opening = Tok().position;
    ++pos_;
  }
  for (;;) {
    if (Kind() == kTokEndBlock) break;
    if (Kind() == kTokEnd) {
      code_.failure().blockAt = opening;
      return Fail("Symbol } expected.");
    }
    int s = Statement();
    if (s < 0) return -1;
    list.push_back(s);
  }
  ++pos_;
  return Make(kind, 0, position, list);
}

int Parser::StatementBody() {
  const int kind = Kind();
  // The position of the token after the keyword. Control nodes use it, so "while x ..." is placed
  // at x.
  const int after = t_[std::min(pos_ + 1, t_.size() - 1)].position;
  switch (kind) {
    case kTokFunction:
      return Call();
    case kTokBegin:
      return Block(kNodeBlock);
    case kTokIf: {
      ++pos_;
      int cond = Expression();
      if (cond < 0) return -1;
      // "then" is optional, and so is "do" below.
      if (Kind() == kTokThen) ++pos_;
      int then = Statement();
      if (then < 0) return -1;
      if (Kind() != kTokElse) return Make(kNodeIf, 0, after, {cond, then});
      ++pos_;
      int other = Statement();
      if (other < 0) return -1;
      return Make(kNodeIf, 0, after, {cond, then, other});
    }
    case kTokWhile:
    case kTokWith: {
      ++pos_;
      int cond = Expression();
      if (cond < 0) return -1;
      if (Kind() == kTokDo) ++pos_;
      int body = Statement();
      if (body < 0) return -1;
      return Make(kind == kTokWhile ? kNodeWhile : kNodeWith, 0, after, {cond, body});
    }
    case kTokDo: {
      ++pos_;
      int body = Statement();
      if (body < 0) return -1;
      if (Kind() != kTokUntil) return Fail("Keyword until expected.");
      ++pos_;
      int cond = Expression();
      if (cond < 0) return -1;
      return Make(kNodeDo, 0, after, {body, cond});
    }
    case kTokFor: {
      ++pos_;
      if (Kind() != kTokOpen) return Fail("Symbol ( expected.");
      ++pos_;
      // The init statement also eats the ";" after it. The condition is an Expression, so it has
      // its own optional ";". The step is a full Statement.
      int init = Statement();  // also skips the optional ";"
      if (init < 0) return -1;
      int cond = Expression();
      if (cond < 0) return -1;
      if (Kind() == kTokSemicolon) ++pos_;
      int step = Statement();
      if (step < 0) return -1;
      if (Kind() != kTokClose) return Fail("Symbol ) expected.");
      ++pos_;
      int body = Statement();
      if (body < 0) return -1;
      return Make(kNodeFor, 0, after, {init, cond, step, body});
    }
    case kTokRepeat: {
      ++pos_;
      int count = Expression();
      if (count < 0) return -1;
      int body = Statement();
      if (body < 0) return -1;
      return Make(kNodeRepeat, 0, after, {count, body});
    }
    case kTokExit:
    case kTokBreak:
    case kTokContinue:
      ++pos_;
      return Make(kind == kTokExit ? kNodeExit : kind == kTokBreak ? kNodeBreak : kNodeContinue, 0,
                  after);
    case kTokReturn: {
      ++pos_;
      // A return always parses an expression, so "return" with no value reads whatever follows it.
      int value = Expression();
      if (value < 0) return -1;
      return Make(kNodeReturn, 0, after, {value});
    }
    case kTokSwitch:
      return Block(kNodeSwitch);
    case kTokCase: {
      ++pos_;
      int value = Expression();
      if (value < 0) return -1;
      if (Kind() != kTokColon) return Fail("Symbol : expected.");
      ++pos_;
      return Make(kNodeCase, 0, after, {value});
    }
    case kTokDefault:
      ++pos_;
      if (Kind() != kTokColon) return Fail("Symbol : expected.");
      ++pos_;
      return Make(kNodeDefault, 0, after);
    case kTokVar:
      return Declaration(kNodeVar);
    case kTokGlobalVar:
      return Declaration(kNodeGlobalVar);
    case kTokSemicolon: {
      int position = Tok().position;
      ++pos_;
      return Make(kNodeEmpty, 0, position);
    }
    case kTokEnd:
      return Fail("Unexpected end of code reached.");
    default:
      return Assignment();
  }
}

// Each name becomes a constant node whose index is the variable id. Commas between names are
// optional. A declaration with no names gives a node with no children.
int Parser::Declaration(int kind) {
  ++pos_;
  int position = Tok().position;
  std::vector<int> names;
  while (Kind() == kTokVariable) {
    if (Tok().index < kFirstUserVariable) return Fail("Cannot redeclare a builtin variable.");
    int n = Make(kNodeConstant, Tok().index, Tok().position);
    if (n < 0) return -1;
    names.push_back(n);
    ++pos_;
    if (Kind() == kTokComma) ++pos_;
  }
  return Make(kind, 0, position, names);
}

int Parser::Assignment() {
  int position = Tok().position;
  int target = Postfix();
  if (target < 0) return -1;
  // The target may be qualified or indexed ("a.b[i]"), but it must end as a variable node. The
  // error is placed at the start of the target.
  if (code_.Node(target).kind != kNodeVariable) return Fail(position, "Variable name expected.");
  if (!IsAssignOp(Kind())) return Fail("Assignment operator expected.");
  int op = Kind();
  ++pos_;
  int value = Expression();
  if (value < 0) return -1;
  return Make(kNodeAssign, op, position, {target, value});
}

int Parser::Expression(int level) {
  if (level == kLevelCount) return Postfix();
  int left = Expression(level + 1);
  if (left < 0) return -1;
  for (;;) {
    int op = Kind();
    // The loop builds to the left, so operators of one level associate left: "a - b - c" is (a -
    // b) - c. Each binary node stores the operator token as its index and the operator's position.
    if (std::find(kLevels[level].begin(), kLevels[level].end(), op) == kLevels[level].end())
      return left;
    int position = Tok().position;
    ++pos_;
    int right = Expression(level + 1);
    if (right < 0) return -1;
    left = Make(kNodeBinary, op, position, {left, right});
    if (left < 0) return -1;
  }
}

int Parser::Postfix() {
  int e = Primary();
  if (e < 0) return -1;
  // Each ".name" wraps the expression so far as the designator of the next variable: "a.b.c" makes
  // c designated by (b designated by a).
  while (Kind() == kTokDot) {
    ++pos_;
    if (Kind() != kTokVariable) return Fail("Variable name expected.");
    e = Variable(e);
    if (e < 0) return -1;
  }
  return e;
}

int Parser::Primary() {
  Nest nest(nesting_);
  if (nest.TooDeep()) return Fail(kTooDeep);
  if (StackNearlyFull()) return Fail(kRecursionMessage);  // compiling inside deeply nested runs
  const RToken2& t = Tok();
  switch (t.kind) {
    case kTokConstant:
      ++pos_;
      return Constant(t.value, t.position);
    case kTokFunction:
      return Call();
    case kTokVariable:
      return Variable(-1);
    case kTokOpen: {
      ++pos_;
      int e = Expression();
      if (e < 0) return -1;
      if (Kind() != kTokClose) return Fail("Symbol ) expected.");
      ++pos_;
      // Parentheses add no node of their own. They return the inner expression.
      return e;
    }
    case kOpNot:
    case kOpPlus:
    case kOpMinus:
    case kOpBitNot: {
      ++pos_;
      // The operand is a Postfix, not a full expression, so "-a * b" groups as (-a) * b, while
      // "-x.y" negates x.y.
      int operand = Postfix();
      if (operand < 0) return -1;
      return Make(kNodeUnary, t.kind, t.position, {operand});
    }
    default:
      return Fail("Unexpected symbol in expression.");
  }
}

int Parser::Call() {
  if (Kind() != kTokFunction) return Fail("Function name expected.");
  const int function = Tok().index;
  const int position = Tok().position;
  ++pos_;
  if (Kind() != kTokOpen) return Fail("Symbol ( expected.");
  ++pos_;
  std::vector<int> args;
  // "f()" has no arguments. A trailing comma, as in "f(a,)", fails inside Expression on the ")".
  if (Kind() != kTokClose) {
    for (;;) {
      int a = Expression();
      if (a < 0) return -1;
      args.push_back(a);
      if (Kind() == kTokComma) {
        ++pos_;
        continue;
      }
      if (Kind() == kTokClose) break;
      if (Kind() == kTokEnd) return Fail("Symbol ) expected.");
      return Fail("Symbol , or ) expected.");
    }
  }
  const int count = static_cast<int>(args.size());
  const int expected = FunctionArgCount(function);
  // With kAnyArgCount, any count up to kMaxFunctionArgs is accepted. Otherwise the count must
  // match exactly. On a mismatch, the function, its position and the count go into the failure
  // record before the error.
  if (count > kMaxFunctionArgs || (expected != kAnyArgCount && expected != count)) {
    code_.failure() = {function, position, count, 0};
    return Fail("Wrong number of arguments to function or script.");
  }
  // The closing ")" is consumed only once the count is accepted.
  ++pos_;
  return Make(kNodeCall, function, position, args);
}

// A variable reference with optional indices; `designator` is the node of
// the expression before a ".", or -1 for none.
int Parser::Variable(int designator) {
  const int id = Tok().index;
  const int position = Tok().position;
  ++pos_;
  std::vector<int> children;
  if (designator < 0) {
    // An unqualified variable still gets a designator child: a constant holding
    // kUnqualifiedDesignator. Child 0 is therefore always the designator.
    designator = Constant(RValue(static_cast<double>(kUnqualifiedDesignator)), position);
    if (designator < 0) return -1;
  }
  children.push_back(designator);
  if (Kind() == kTokOpenBracket) {
    ++pos_;
    // "a[]" consumes the brackets and gives the same node as a plain "a".
    if (Kind() == kTokCloseBracket) {
      ++pos_;
    } else {
      for (;;) {
        int indexPosition = Tok().position;
        int i = Expression();
        if (i < 0) return -1;
        // Children are designator, first index, second index. A third index is rejected after it
        // has been parsed, at its own position: "a[i,j,k]" fails at k.
        if (children.size() == 3) return Fail(indexPosition, "Only 1- and 2-dimensional arrays are supported.");
        children.push_back(i);
        if (Kind() == kTokComma) {
          ++pos_;
          continue;
        }
        if (Kind() == kTokCloseBracket) break;
        if (Kind() == kTokEnd) return Fail("Symbol ] expected.");
        return Fail("Symbol , or ] expected.");
      }
      ++pos_;
    }
  }
  return Make(kNodeVariable, id, position, children);
}

}  // namespace

bool ParseTokens(CCode& code, const std::vector<RToken2>& tokens) {
  // An earlier error is cleared first, so a failure reported afterwards belongs to this parse.
  ClearCodeError();
  Parser parser(code, tokens);
  int root = code.kind() == kCodeProgram ? parser.Program() : parser.ExpressionUnit();
  if (root < 0) return false;
  code.SetRoot(root);
  return true;
}
