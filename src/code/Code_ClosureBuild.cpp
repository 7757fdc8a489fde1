// Builds a unit's closures from its tree: one record per node with the
// handler for its shape. What the tree walker decides on every visit (the
// kind of node, which table a variable lives in, which function a call
// names) is decided here once.
#include <algorithm>
#include <utility>
#include <vector>

#include "code/Code_ClosureOps.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Operator.h"
#include "code/Code_Lexer.h"
#include "code/Variable_BuiltIn.h"
#include "code/Variable_Main.h"

namespace {

// BuildClosures uses one per unit. It walks the tree from the root, appends one XNode per visited
// tree node to unit_.nodes (a deque, so earlier addresses stay valid), and gathers every children
// list into the single unit_.kids vector.
class Builder {
 public:
  Builder(const CCode& code, XUnit& unit) : code_(code), unit_(unit) {}

  // The unit's kind and the root's tree kind pick the entry: an expression unit is built as an
  // expression and a block root as a statement. Any other root becomes one NotAStatement node, and
  // its entry tells an empty program from anything else.
  void Build() {
    const RNode& root = code_.Node(code_.root());
    if (code_.kind() == kCodeExpression) {
      unit_.root = Expr(code_.root(), 1);
      unit_.entry = XUnit::kExpression;
    } else if (root.kind == kNodeBlock) {
      unit_.root = Stmt(code_.root(), 1);
      unit_.entry = XUnit::kBlock;
    } else {
      unit_.root = New(root, xops::NotAStatement, 1);
      unit_.entry = root.kind == kNodeEmptyProgram ? XUnit::kEmptyProgram : XUnit::kNotAProgram;
    }
    // Children lists get pointers only here, after the last SetKids, because unit_.kids is a
    // vector that grows and a pointer taken earlier could be left dangling by a later insert.
    for (auto& [node, first] : fixups_) node->kids = unit_.kids.data() + first;
    for (XNode& x : unit_.nodes) x.leaf = static_cast<uint8_t>(xops::LeafOf(x));
  }

 private:
  // The tree walker counts a level for every node it enters; `depth` is
  // that count at the node, deepest kept for the unit.
  XNode* New(const RNode& t, XHandler run, int depth, XFetch fetch = nullptr) {
    // Each node starts with the evaluating fetch and no real form; callers replace run, fetch and
    // number once they know its shape.
    XNode& x = unit_.nodes.emplace_back();
    x.run = run;
    x.fetch = fetch ? fetch : xops::FetchByEval;
    x.position = t.position;
    x.kind = t.kind;
    x.op = t.index;
    x.depth = depth;
    // ClosuresToRun adds maxDepth to the current execution depth to decide whether this run stays
    // under the nesting limit.
    unit_.maxDepth = std::max(unit_.maxDepth, depth);
    return &x;
  }

  void SetKids(XNode* x, const std::vector<const XNode*>& kids) {
    // The list goes to the end of unit_.kids and only its offset is kept for now. Example: with 5
    // entries already there and two children, the node's list becomes entries 5 and 6 with count
    // 2.
    x->count = static_cast<int32_t>(kids.size());
    fixups_.emplace_back(x, unit_.kids.size());
    unit_.kids.insert(unit_.kids.end(), kids.begin(), kids.end());
  }

  int SlotFor(int id) {
    // The search is linear, so a local id gets the same slot each time it appears, and slots
    // follow first appearance: ids 40, 41, 40 get slots 0, 1, 0.
    auto& ids = unit_.slotIds;
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) return static_cast<int>(it - ids.begin());
    ids.push_back(id);
    return static_cast<int>(ids.size()) - 1;
  }

  // No side effects and no way to add variables: a value fetched before it
  // stays where it is.
  bool Pure(int n) const {
    // Recurses through a variable's designator and index children and through an operator's
    // operands; any other kind, such as a call, makes the whole expression impure.
    const RNode& t = code_.Node(n);
    switch (t.kind) {
      case kNodeConstant:
      case kNodeFastVariable:
        return true;
      case kNodeVariable:
      case kNodeUnary:
      case kNodeBinary:
        for (int k = 0; k < t.count; ++k)
          if (!Pure(code_.Child(t, k))) return false;
        return true;
      default:
        return false;
    }
  }

  // The parts of a variable node: designator (fixed when the tree has a
  // real constant there) and index expressions, at kidDepth.
  XNode* VariableParts(int n, XHandler run, int depth, int kidDepth) {
    const RNode& t = code_.Node(n);
    XNode* x = New(t, run, depth);
    x->id = t.index;
    std::vector<const XNode*> kids;
    // A fast variable takes its designator from the tree node and gets no index children, so its
    // count stays 1.
    if (t.kind == kNodeFastVariable) {
      x->fixedDesignator = true;
      x->designator = t.target;
      kids.push_back(nullptr);
    } else {
      const RNode& d = code_.Node(code_.Child(t, 0));
      // A real constant designator is settled now as an integer; any other designator stays an
      // expression to evaluate.
      if (d.kind == kNodeConstant && d.value.IsReal()) {
        x->fixedDesignator = true;
        x->designator = RoundToInt32(d.value.real);
        kids.push_back(nullptr);
      } else {
        kids.push_back(Expr(code_.Child(t, 0), kidDepth));
      }
      for (int k = 1; k < t.count; ++k) kids.push_back(Expr(code_.Child(t, k), kidDepth));
    }
    // The caller reads these to see whether the designator or the first index has a real form;
    // designator_ is null when the designator is fixed.
    designator_ = kids[0];
    firstIndex_ = kids.size() > 1 ? kids[1] : nullptr;
    SetKids(x, kids);
    if (x->fixedDesignator && x->designator == kLocalDesignator) x->slot = SlotFor(x->id);
    return x;
  }

  // Operators with a result on two reals in the closures' own arithmetic.
  static bool RealOperator(int op) {
    switch (op) {
      case kTokAssign: case kOpAnd: case kOpOr: case kOpXor: case kOpLess: case kOpLessEqual:
      case kOpEqual: case kOpNotEqual: case kOpGreaterEqual: case kOpGreater: case kOpPlus:
      case kOpMinus: case kOpMultiply: case kOpDivide: case kOpDiv: case kOpMod:
        return true;
    }
    return false;
  }

  static bool Plain(const XNode* x) { return x->fixedDesignator && x->count == 1; }

  static const RBuiltinVariable* Readable(int id) {
    // Ids at or above kBuiltinIdLimit are never built-ins, and a built-in without a getter is not
    // readable, so its node keeps the general handlers.
    const RBuiltinVariable* v = id < kBuiltinIdLimit ? BuiltinVariableAt(id) : nullptr;
    return v && v->get ? v : nullptr;
  }

  // a[i] of a local.
  static bool LocalIndexed(const XNode* x) {
    return x->fixedDesignator && x->designator == kLocalDesignator && x->count == 2;
  }

  XNode* ReadVariable(int n, int depth) {
    // Starts from the general reader and narrows it by shape; a variable that matches none of the
    // cases below keeps ReadGeneral.
    XNode* x = VariableParts(n, xops::ReadGeneral, depth, depth + 1);
    if (LocalIndexed(x)) {
      x->run = xops::ReadLocalIndexed;
      if (firstIndex_->number) x->number = xops::NumberLocalIndexed;
    }
    // A user variable with a computed designator and no index reads through ReadComputed, with a
    // real form only if the designator expression has one.
    if (!x->fixedDesignator && x->count == 1 && x->id >= kFirstUserVariable) {
      x->run = xops::ReadComputed;
      if (designator_->number) x->number = xops::NumberComputed;
    }
    if (!Plain(x)) return x;
    const int id = x->id;
    const bool user = id >= kFirstUserVariable;
    switch (x->designator) {
      case kLocalDesignator:
        x->run = xops::ReadLocal;
        x->fetch = xops::FetchLocal;
        x->number = xops::NumberLocal;
        break;
      case kUnqualifiedDesignator:
        if (user) {
          x->run = xops::ReadUserSelf;
          x->fetch = xops::FetchUserSelf;
          x->number = xops::NumberUserSelf;
        } else if ((x->argument = ArgumentVariableNumber(id)) >= 0) {
          x->run = xops::ReadArgument;
          x->fetch = xops::FetchArgument;
          x->number = xops::NumberArgument;
        } else if ((x->variable = Readable(id))) {
          x->run = xops::ReadBuiltinSelf;
          x->number = xops::NumberBuiltinSelf;
        }
        break;
      case kSelfDesignator:
      case kOtherDesignator:
        // On self or other, user variables and readable built-ins share the same handlers; an
        // unreadable built-in keeps the general one.
        if (user || (x->variable = Readable(id))) {
          x->run = xops::ReadOn;
          x->fetch = xops::FetchOn;
          x->number = xops::NumberOn;
        }
        break;
    }
    return x;
  }

  XNode* Assign(int n, int depth) {
    const RNode& t = code_.Node(n);
    XNode* x = New(t, xops::AssignGeneral, depth);
    // The target is built as a variable record only for its parts and slot; the handler chosen
    // below for the assignment node does the work.
    XNode* var = VariableParts(code_.Child(t, 0), xops::ReadGeneral, depth, depth + 1);
    const XNode* value = Expr(code_.Child(t, 1), depth + 1);
    SetKids(x, {var, value});
    if (LocalIndexed(var)) x->run = xops::AssignLocalIndexed;
    if (!Plain(var)) return x;
    const int id = var->id;
    const bool user = id >= kFirstUserVariable;
    // A compound assignment is shaped by the binary operator CompoundOperator gives for it; a
    // plain one keeps kTokAssign.
    const int op = t.index == kTokAssign ? kTokAssign : CompoundOperator(t.index);
    // A shaped user-variable handler needs the value to have a real form; without one this stays
    // null and the unshaped handlers apply.
    XHandler userShaped = user && value->number ? xops::AssignUserShaped(op, false) : nullptr;
    switch (var->designator) {
      case kLocalDesignator: {
        XHandler shaped = xops::AssignLocalShaped(op, *value);
        x->run = shaped ? shaped : xops::AssignLocal;
        break;
      }
      case kUnqualifiedDesignator:
        if (user)
          x->run = userShaped ? userShaped : xops::AssignUserSelf;
        else if ((var->variable = Readable(id)))
          x->run = xops::AssignBuiltinSelf;
        break;
      case kSelfDesignator:
      case kOtherDesignator:
        if (user || (var->variable = Readable(id))) x->run = xops::AssignOn;
        // For self or other, a shaped user handler replaces AssignOn; for a built-in, userShaped
        // is always null because user is false.
        if (userShaped) x->run = xops::AssignUserShaped(op, true);
        break;
    }
    return x;
  }

  XNode* Call(int n, int depth) {
    const RNode& t = code_.Node(n);
    XNode* x = New(t, xops::Call, depth);
    // Extension indices stay on the general call. Scripts and known built-ins get their own
    // handlers, and an index that BuiltinAt does not find also stays general.
    if (t.index >= kExtensionIndexBase) {
      // extension functions through the general call
    } else if (t.index >= kScriptIndexBase) {
      x->run = xops::CallScript;
      x->fetch = xops::FetchCallScript;
    } else if ((x->builtin = BuiltinAt(t.index))) {
      x->run = xops::CallBuiltin;
      x->fetch = xops::FetchCallBuiltin;
    }
    std::vector<const XNode*> args;
    bool pureArgs = true, locals = true;
    for (int k = 0; k < t.count; ++k) {
      args.push_back(Expr(code_.Child(t, k), depth + 1));
      // With no arguments both flags stay true. pureArgs needs every argument to have a real form,
      // and locals needs every argument to be a local leaf.
      pureArgs = pureArgs && args.back()->number;
      locals = locals && xops::LeafOf(*args.back()) == xops::kLeafLocal;
    }
    SetKids(x, args);
    // Only a built-in marked pure, with all-real arguments, may get shaped run, fetch and real
    // handlers from CallPureShaped.
    if (x->builtin && x->builtin->pure && pureArgs) xops::CallPureShaped(t.count, locals, x->run, x->fetch, x->number);
    return x;
  }

  XNode* Expr(int n, int depth) {
    const RNode& t = code_.Node(n);
    switch (t.kind) {
      case kNodeConstant: {
        XNode* x = New(t, xops::Constant, depth, xops::FetchConstant);
        x->value = t.value;
        x->number = xops::NumberConstant;
        return x;
      }
      case kNodeFastVariable:
      case kNodeVariable:
        return ReadVariable(n, depth);
      case kNodeCall:
        return Call(n, depth);
      case kNodeUnary: {
        XNode* x = New(t, xops::Unary, depth);
        const XNode* operand = Expr(code_.Child(t, 0), depth + 1);
        SetKids(x, {operand});
        if (operand->number) x->number = xops::NumberUnary;
        return x;
      }
      case kNodeBinary: {
        XNode* x = New(t, xops::Binary(t.index), depth);
        // Set when the right operand is not pure, because evaluating it may change the storage the
        // left value was fetched from.
        x->leftByCopy = !Pure(code_.Child(t, 1));
        const XNode* left = Expr(code_.Child(t, 0), depth + 1);
        const XNode* right = Expr(code_.Child(t, 1), depth + 1);
        SetKids(x, {left, right});
        // When both operands have real forms and the operator is in RealOperator's list, the node
        // skips general arithmetic; BinaryShaped may then narrow run and number by the operands'
        // leaf shapes.
        if (left->number && right->number && RealOperator(t.index)) {
          x->run = xops::PureBinary(t.index);
          x->number = xops::NumberBinary(t.index);
          xops::BinaryShaped(t.index, xops::LeafOf(*left), xops::LeafOf(*right), x->run, x->number);
        }
        return x;
      }
      default:
        return New(t, xops::NotAnExpression, depth);
    }
  }

  // A node whose children are all statements (or, where listed, expressions).
  XNode* Composite(int n, XHandler run, int depth, std::initializer_list<bool> expression) {
    const RNode& t = code_.Node(n);
    XNode* x = New(t, run, depth);
    std::vector<const XNode*> kids;
    auto it = expression.begin();
    for (int k = 0; k < t.count; ++k) {
      // The flags apply to children in order, and children beyond the list are statements: {false,
      // true} on a for makes child 0 a statement, child 1 an expression and the rest statements.
      const bool isExpression = it != expression.end() && *it++;
      const int child = code_.Child(t, k);
      kids.push_back(isExpression ? Expr(child, depth + 1) : Stmt(child, depth + 1));
    }
    SetKids(x, kids);
    // Set after all children are built, so nested Composite calls cannot overwrite it before the
    // caller reads it.
    lastKids_ = kids;
    return x;
  }

  XNode* Stmt(int n, int depth) {
    const RNode& t = code_.Node(n);
    switch (t.kind) {
      case kNodeBlock: return Composite(n, xops::Block, depth, {});
      case kNodeCall: return Call(n, depth);
      case kNodeAssign: return Assign(n, depth);
      case kNodeIf: {
        XNode* x = Composite(n, xops::If, depth, {true});
        if (XHandler compared = xops::ComparingIf(*lastKids_[0])) x->run = compared;
        return x;
      }
      case kNodeWhile: return Composite(n, xops::While, depth, {true});
      case kNodeDo: return Composite(n, xops::Do, depth, {false, true});
      case kNodeFor: {
        XNode* x = Composite(n, xops::For, depth, {false, true});
        // CountingFor inspects the second and third children together; when it returns null, the
        // general For stays.
        if (XHandler counting = xops::CountingFor(*lastKids_[1], *lastKids_[2])) x->run = counting;
        return x;
      }
      case kNodeRepeat: return Composite(n, xops::Repeat, depth, {true});
      case kNodeWith: return Composite(n, xops::With, depth, {true});
      case kNodeSwitch: return Composite(n, xops::Switch, depth, {true});
      case kNodeReturn: return Composite(n, xops::Return, depth, {true});
      case kNodeExit: return New(t, xops::Exit, depth);
      case kNodeBreak: return New(t, xops::Break, depth);
      case kNodeContinue: return New(t, xops::Continue, depth);
      case kNodeVar: return New(t, xops::Nothing, depth);
      case kNodeGlobalVar: {
        XNode* x = New(t, xops::GlobalVar, depth);
        std::vector<const XNode*> names;
        for (int k = 0; k < t.count; ++k) {
          // Each declared name becomes a Nothing node that carries its variable id, at the
          // statement's own depth.
          XNode* name = New(code_.Node(code_.Child(t, k)), xops::Nothing, depth);
          name->id = code_.Node(code_.Child(t, k)).index;
          names.push_back(name);
        }
        SetKids(x, names);
        return x;
      }
      // A label's value is evaluated by its switch one level below the
      // switch, which is where a label directly inside it stands.
      case kNodeCase: {
        XNode* x = New(t, xops::CaseOutside, depth);
        SetKids(x, {Expr(code_.Child(t, 0), depth)});
        return x;
      }
      case kNodeDefault: return New(t, xops::DefaultOutside, depth);
      default: return New(t, xops::NotAStatement, depth);
    }
  }

  const CCode& code_;
  XUnit& unit_;
  std::vector<std::pair<XNode*, size_t>> fixups_;  // children lists are placed when all are built
  const XNode* designator_ = nullptr;  // of the variable VariableParts built last (null: fixed)
  const XNode* firstIndex_ = nullptr;  // its first index
  std::vector<const XNode*> lastKids_;  // of the node Composite built last
};

}  // namespace

std::shared_ptr<const XUnit> BuildClosures(const CCode& code) {
  auto unit = std::make_shared<XUnit>();
  Builder(code, *unit).Build();
  return unit;
}
