// Reading and assigning variable nodes for the executor.
#pragma once

#include "code/Code_Exec.h"

int ReadVariable(RRun& run, const RNode& node, RValue& out);
int AssignVariable(RRun& run, const RNode& node);

// EvalNode with the commonest operands, constants and variables, handled
// without entering the general evaluator (same results, fewer calls).
inline int EvalOperand(RRun& run, int n, RValue& out) {
  const RNode& node = run.code->Node(n);
  if (node.kind == kNodeConstant) {
    out = node.value;
    return kCompleted;
  }
  if (node.kind == kNodeFastVariable) return ReadVariable(run, node, out);
  return EvalNode(run, n, out);
}
