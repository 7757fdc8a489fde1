/*
 * Walks the parsed tree children first, keeping the list of variable indices declared by var so
 * far. A variable whose constant designator is unqualified and listed gets the local designator.
 * If it has no other children, it becomes a fast variable holding the designator in target. A
 * unary or binary node whose operands are all constants is evaluated and turned into a constant,
 * so 1 + 2 * 3 folds to 6 and then to 7.
 */
#include "code/Code_Locals.h"

#include <algorithm>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Main.h"
#include "code/Code_Operator.h"
#include "code/Variable_Main.h"

namespace {

class Pass {
 public:
  explicit Pass(CCode& code) : code_(code) {}
  bool Walk(int n);

 private:
  bool Fold(int n);
  CCode& code_;
  std::vector<int> locals_;
};

bool Pass::Walk(int n) {
  const int count = code_.Node(n).count;
  for (int k = 0; k < count; ++k)
    if (!Walk(code_.Child(code_.Node(n), k))) return false;
  RNode& node = code_.Node(n);
  switch (node.kind) {
    case kNodeVar:
      // The list only grows. A name stays local for the rest of the walk after its first var, and
      // only uses walked after that var node are bound.
      for (int k = 0; k < node.count; ++k) locals_.push_back(code_.Node(code_.Child(node, k)).index);
      return true;
    case kNodeVariable: {
      RNode& designator = code_.Node(code_.Child(node, 0));
      if (designator.kind != kNodeConstant) return true;
      if (designator.value.IsReal() && designator.value.real == kUnqualifiedDesignator &&
          std::find(locals_.begin(), locals_.end(), node.index) != locals_.end())
        designator.value = RValue(static_cast<double>(kLocalDesignator));
      // Nodes with children beyond the designator stay general variable nodes.
      if (node.count != 1) return true;
      if (designator.value.IsString()) {
        code_.Error(node.position, "Left hand side must be a real value.");
        return false;
      }
      node.target = RoundToInt32(designator.value.real);
      node.kind = kNodeFastVariable;
      node.count = 0;
      return true;
    }
    case kNodeUnary:
    case kNodeBinary:
      return Fold(n);
    default:
      return true;
  }
}

bool Pass::Fold(int n) {
  RNode& node = code_.Node(n);
  for (int k = 0; k < node.count; ++k)
    if (code_.Node(code_.Child(node, k)).kind != kNodeConstant) return true;
  const RNode& a = code_.Node(code_.Child(node, 0));
  RValue result;
  const char* error;
  if (node.kind == kNodeUnary) {
    error = ApplyUnary(node.index, a.value, result);
  } else {
    const RNode& b = code_.Node(code_.Child(node, 1));
    error = ApplyBinary(node.index, a.value, b.value, result);
    // A binary failure such as 1 / 0 is reported at the right operand; a unary one is reported at
    // its operand.
    if (error) {
      code_.Error(b.position, error);
      return false;
    }
  }
  if (error) {
    code_.Error(a.position, error);
    return false;
  }
  node.kind = kNodeConstant;
  node.value = std::move(result);
  node.count = 0;
  return true;
}

}  // namespace

bool ResolveLocals(CCode& code) {
  ClearCodeError();
  Pass pass(code);
  return pass.Walk(code.root());
}
