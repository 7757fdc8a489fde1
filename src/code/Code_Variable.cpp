/*
 * Executes variable reads and assignments for the code executor. Each access first becomes an
 * RTarget, a designator plus one flat index. The RTarget comes either straight from a
 * compiler-fixed node or from evaluating the node's designator and index children. ReadTarget and
 * StoreTarget then send that designator to the local list, the global table, self, other, or
 * instances found by FindDesignatedInstance. ReadVariable tries a direct path for the two
 * commonest fast forms first, and AssignVariable resolves the target before it evaluates the
 * value.
 */
#include "code/Code_Variable.h"

#include <string>

#include "code/Code_Operator.h"
#include "code/Variable_Main.h"
#include "gamefile/Option_Main.h"
#include "code/Instance_Class.h"

namespace {

// Where a variable lives: the designator selects locals, globals, self, other, all, an object or
// an instance, and flat is all array indices folded into one number (0 when there are none).
struct RTarget {
  int designator = kUnqualifiedDesignator;
  int flat = 0;
};

// A variable with a computed designator or array indices.
int ResolveComputed(RRun& run, const RNode& node, RTarget& t) {
  // Child 0 is the designator expression and children 1 onward are the array indices, evaluated in
  // order; any failed evaluation stops the resolution.
  const CCode& code = *run.code;
  RValue d;
  if (EvalNode(run, code.Child(node, 0), d) != kCompleted) return kFailed;
  if (d.IsString()) return RunError(run, node.position, "Wrong type of variable index");
  t.designator = RoundToInt32(d.real);
  int flat = 0;
  for (int k = 1; k < node.count; ++k) {
    const int child = code.Child(node, k);
    const int position = code.Node(child).position;
    RValue v;
    if (EvalNode(run, child, v) != kCompleted) return kFailed;
    if (v.IsString()) return RunError(run, position, "Wrong type of array index");
    int32_t i = RoundToInt32(v.real);
    if (i < 0) return RunError(run, position, "Negative array index");
    if (i >= kArrayDimension) return RunError(run, position, "Array index >= 32000");
    // Indices fold row-major with base D = kArrayDimension: two indices 2 and 5 give flat = (0 * D
    // + 2) * D + 5 = 2D + 5.
    flat = flat * kArrayDimension + i;
  }
  t.flat = flat;
  return kCompleted;
}

// Most variables have a designator fixed by the compiler and no index: no
// call for those.
inline int Resolve(RRun& run, const RNode& node, RTarget& t) {
  if (node.kind == kNodeFastVariable) {
    t.designator = node.target;
    t.flat = 0;
    return kCompleted;
  }
  return ResolveComputed(run, node, t);
}

// A name without designator: a global if declared so, else the self's.
bool ReadUnqualified(RRun& run, int id, int flat, RValue& out) {
  return IsGlobal(id) ? GlobalVariables.Get(id, flat, out) : ReadInstanceVariable(run.self, id, flat, out);
}

// A missing local list, the noone designator or no instance found all count as not found; with the
// UninitializedZero setting any miss yields a default RValue instead.
bool ReadTarget(RRun& run, int id, const RTarget& t, RValue& out) {
  bool found = false;
  switch (t.designator) {
    case kLocalDesignator:
      found = run.locals && run.locals->Get(id, t.flat, out);
      break;
    case kNooneDesignator:
      break;
    case kUnqualifiedDesignator:
      found = ReadUnqualified(run, id, t.flat, out);
      break;
    case kGlobalDesignator:
      found = GlobalVariables.Get(id, t.flat, out);
      break;
    default:
      // Self, other, object and instance designators all land here and go through
      // FindDesignatedInstance.
      if (CInstance* inst = FindDesignatedInstance(t.designator, run.self, run.other))
        found = ReadInstanceVariable(inst, id, t.flat, out);
  }
  if (!found && Settings.UninitializedZero) {
    out = RValue();
    found = true;
  }
  return found;
}

// The suffix appears only for a non-zero flat index, so a single index of 0 reports just the
// unknown name.
int UnknownVariable(RRun& run, const RNode& node, const RTarget& t) {
  std::string message = "Unknown variable " + VariableName(node.index);
  if (t.flat != 0) message += " or array index out of bounds";
  return RunError(run, node.position, message.c_str());
}

// Stores into every live instance of a list; the last store decides, none
// at all counts as done.
bool StoreAll(const std::vector<CInstance*>& list, int id, int flat, const RValue& value) {
  bool ok = true;
  for (CInstance* inst : list)
    if (inst && !inst->destroyed && !inst->deactivated) ok = StoreInstanceVariable(inst, id, flat, value);
  return ok;
}

// The local list is created on the first local store, and an instance id for which no instance is
// found is skipped yet counts as stored.
bool StoreTarget(RRun& run, int id, const RTarget& t, const RValue& value) {
  const int d = t.designator;
  switch (d) {
    case kLocalDesignator:
      if (!run.locals) run.locals = std::make_unique<CVariableList>();
      run.locals->Set(id, t.flat, value);
      return true;
    case kUnqualifiedDesignator:
      if (IsGlobal(id)) {
        GlobalVariables.Set(id, t.flat, value);
        return true;
      }
      return StoreInstanceVariable(run.self, id, t.flat, value);
    case kGlobalDesignator:
      GlobalVariables.Set(id, t.flat, value);
      return true;
    case kNooneDesignator:
      return false;
    case kSelfDesignator:
      return StoreInstanceVariable(run.self, id, t.flat, value);
    case kOtherDesignator:
      return StoreInstanceVariable(run.other, id, t.flat, value);
    case kAllDesignator:
      return StoreAll(RoomInstances(), id, t.flat, value);
  }
  // Designators from 0 up to kFirstUserVariable name an object and store into each of its live
  // instances; larger ones name one instance; negative ones no case matched return false.
  if (d >= 0 && d < kFirstUserVariable) return StoreAll(ObjectInstances(d), id, t.flat, value);
  if (d >= kFirstUserVariable) {
    CInstance* inst = FindDesignatedInstance(d, run.self, run.other);
    return inst ? StoreInstanceVariable(inst, id, t.flat, value) : true;
  }
  return false;
}

}  // namespace

// A fast read that misses falls through to the general path, which resolves again and applies the
// uninitialized-value setting or the unknown-variable error.
int ReadVariable(RRun& run, const RNode& node, RValue& out) {
  // The two commonest forms, a local ("var") name and a plain name, go
  // straight to their table; anything unusual takes the general road.
  if (node.kind == kNodeFastVariable) {
    const int id = node.index;
    if (node.target == kLocalDesignator && run.locals && run.locals->Get(id, 0, out)) return kCompleted;
    if (node.target == kUnqualifiedDesignator && ReadUnqualified(run, id, 0, out)) return kCompleted;
  }
  RTarget t;
  if (Resolve(run, node, t) != kCompleted) return kFailed;
  if (!ReadTarget(run, node.index, t, out)) return UnknownVariable(run, node, t);
  return kCompleted;
}

// The designator and indices are evaluated before the right-hand side; for a compound token the
// current value must exist, and an operator error is reported at the value's position.
int AssignVariable(RRun& run, const RNode& node) {
  const CCode& code = *run.code;
  const RNode& var = code.Node(code.Child(node, 0));
  const int valueNode = code.Child(node, 1);
  RTarget t;
  if (Resolve(run, var, t) != kCompleted) return kFailed;
  RValue value;
  if (EvalOperand(run, valueNode, value) != kCompleted) return kFailed;
  if (node.index != kTokAssign) {
    RValue current, combined;
    if (!ReadTarget(run, var.index, t, current)) return UnknownVariable(run, var, t);
    if (const char* error = ApplyBinary(CompoundOperator(node.index), current, value, combined))
      return RunError(run, code.Node(valueNode).position, error);
    value = std::move(combined);
  }
  if (!StoreTarget(run, var.index, t, value))
    return RunError(run, var.position, "Cannot assign to the variable");
  return kCompleted;
}
