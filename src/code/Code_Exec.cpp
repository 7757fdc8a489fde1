/*
 * Runs a compiled unit either through its closures or by walking its node tree, where ExecNode
 * handles statements and EvalNode handles expressions, each returning a completion code. The
 * walkers share the RRun of the run (self, other, locals, unit) and raise the global
 * ExecutionDepth through DepthGuard, so nesting across scripts and nested runs stays bounded.
 * Errors are recorded in the unit through RunError and passed upward as kFailed. Loop and switch
 * nodes turn kBroken and kContinued back into kCompleted at their own level, and ExecuteCode maps
 * the outcome to true or false.
 */
#include "code/Code_Exec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "code/Code_Closure.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Operator.h"
#include "code/Code_Variable.h"
#include "code/Script_Main.h"
#include "code/Variable_BuiltIn.h"
#include "code/Variable_Main.h"
#include "code/Instance_Class.h"
#include "code/Code_Memory.h"
#include "platform/Platform.h"

namespace {

CodeExecutor ExecutorFromEnvironment() {
  // Only the exact value "tree" selects the tree walker; an unset variable or any other value
  // gives the closures. The choice is made once, at static initialization.
  const char* name = std::getenv("LUDORA_EXECUTOR");
  return name && std::strcmp(name, "tree") == 0 ? CodeExecutor::Tree : CodeExecutor::Closures;
}

}  // namespace

CodeExecutor ActiveExecutor = ExecutorFromEnvironment();
int ExecutionDepth = 0;

namespace {

int& g_depth = ExecutionDepth;

// Counts nesting across every run so unbounded recursion becomes a code
// error instead of a stack overflow.
struct DepthGuard {
  DepthGuard() { ++g_depth; }
  ~DepthGuard() { --g_depth; }
  // The counter is raised before this test, so the node at depth 3001 fails. StackNearlyFull lets
  // a deep native stack fail before the count is reached.
  bool TooDeep() const { return g_depth > kMaxExecutionDepth || StackNearlyFull(); }
};

// Runs a with body for one instance: self becomes it, other the previous self.
struct WithScope {
  // The destructor restores self and other, so they are back on every way out of the body,
  // including failure and exit.
  WithScope(RRun& run, CInstance* inst) : run_(run), self_(run.self), other_(run.other) {
    run.other = run.self;
    run.self = inst;
  }
  ~WithScope() {
    run_.self = self_;
    run_.other = other_;
  }
  RRun& run_;
  CInstance* self_;
  CInstance* other_;
};

int CallNode(RRun& run, const RNode& node, RValue& dest) {
  const CCode& code = *run.code;
  RValue args[kMaxFunctionArgs];
  for (int k = 0; k < node.count; ++k)
    if (EvalOperand(run, code.Child(node, k), args[k]) != kCompleted) return kFailed;
  dest = RValue();
  if (!CallFunction(node.index, run.self, run.other, node.count, args, dest)) {
    // A failing script or extension function has left its own message; the
    // call is one more level of where it happened.
    if (!Errors.codePending) return RunError(run, node.position, "Trying to execute non-existing script.");
    AddErrorTraceLevel(code.Source(), node.position);
    return kFailed;
  }
  return kCompleted;
}

int ConditionError(RRun& run, const RNode& node, const char* message) {
  return RunError(run, node.position, message);
}

// Evaluates a loop or branch condition; -1 on error, else 0 or 1 in truth.
int Condition(RRun& run, const RNode& node, int child, const char* stringMessage, bool& truth) {
  RValue v;
  if (EvalOperand(run, run.code->Child(node, child), v) != kCompleted) return kFailed;
  if (v.IsString()) return ConditionError(run, node, stringMessage);
  // Strings are rejected before the test, so a real alone decides the truth through IsTrue.
  truth = IsTrue(v.real);
  return kCompleted;
}

int ExecWithBody(RRun& run, int body, CInstance* inst, RValue& result) {
  WithScope scope(run, inst);
  return ExecNode(run, body, result);
}

int ExecWith(RRun& run, const RNode& node, RValue& result) {
  const CCode& code = *run.code;
  RValue dv;
  if (EvalNode(run, code.Child(node, 0), dv) != kCompleted) return kFailed;
  if (dv.IsString()) return RunError(run, node.position, "Object id expected");
  const int d = RoundToInt32(dv.real);
  const int body = code.Child(node, 1);
  CInstance* single = nullptr;
  bool none = false;
  if (const char* error = WithTarget(d, run.self, run.other, single, none)) return RunError(run, node.position, error);
  if (none) return kCompleted;
  if (single) {
    int c = ExecWithBody(run, body, single, result);
    // With one instance, only continue is absorbed; break, exit and failure go up unchanged.
    return c == kContinued ? kCompleted : c;
  }
  // All instances, or those of an object; the list is taken now, so
  // instances made by the body are not visited.
  std::vector<CInstance*> list;
  // Any other negative designator leaves the list empty, so the statement does nothing.
  if (d == kAllDesignator)
    list = RoomInstances();
  else if (d >= 0)
    list = ObjectInstances(d);
  for (CInstance* inst : list) {
    // Instances destroyed or deactivated, including by an earlier pass of the body, are skipped.
    if (!inst || inst->destroyed || inst->deactivated) continue;
    int c = ExecWithBody(run, body, inst, result);
    if (c == kCompleted || c == kContinued) continue;
    // A break ends the whole with statement as completed; exit or failure stops the visits and
    // goes up.
    return c == kBroken ? kCompleted : c;
  }
  return kCompleted;
}

bool SameCase(const RValue& a, const RValue& b) {
  if (a.IsString() != b.IsString()) return false;
  // A string never matches a real, so case 1 does not match "1"; reals compare exactly.
  return a.IsString() ? a.str == b.str : a.real == b.real;
}

int ExecSwitch(RRun& run, const RNode& node, RValue& result) {
  const CCode& code = *run.code;
  RValue value;
  if (EvalNode(run, code.Child(node, 0), value) != kCompleted) return kFailed;
  int start = -1;
  // Labels are tested in order and the search stops at the first hit. A default that comes before
  // a matching case is therefore taken, because start is set as soon as the default is seen.
  for (int k = 1; k < node.count && start < 0; ++k) {
    const RNode& label = code.Node(code.Child(node, k));
    if (label.kind == kNodeDefault) start = k;
    if (label.kind != kNodeCase) continue;
    RValue v;
    if (EvalNode(run, code.Child(label, 0), v) != kCompleted) return kFailed;
    if (SameCase(value, v)) start = k;
  }
  if (start < 0) return kCompleted;
  // Execution starts after the chosen label and falls through the later labels, skipping them,
  // until a break or the end.
  for (int k = start + 1; k < node.count; ++k) {
    const int child = code.Child(node, k);
    const int kind = code.Node(child).kind;
    if (kind == kNodeCase || kind == kNodeDefault) continue;
    int c = ExecNode(run, child, result);
    if (c == kBroken) return kCompleted;
    if (c != kCompleted) return c;
  }
  return kCompleted;
}


int ExecLoop(RRun& run, const RNode& node, RValue& result) {
  const CCode& code = *run.code;
  bool truth = false;
  switch (node.kind) {
    case kNodeWhile:
      for (;;) {
        // Every loop checks the stop signal before each turn, so even an endless loop ends with
        // exit's code.
        if (Platform::StopSignalled()) return StopRunningCode();
        if (Condition(run, node, 0, "Boolean expression expected", truth) != kCompleted) return kFailed;
        if (!truth) return kCompleted;
        int c = ExecNode(run, code.Child(node, 1), result);
        if (c == kBroken) return kCompleted;
        if (c != kCompleted && c != kContinued) return c;
      }
    case kNodeDo:
      for (;;) {
        if (Platform::StopSignalled()) return StopRunningCode();
        int c = ExecNode(run, code.Child(node, 0), result);
        if (c == kBroken) return kCompleted;
        if (c != kCompleted && c != kContinued) return c;
        // A do loop ends when its condition becomes true, the opposite of while.
        if (Condition(run, node, 1, "Boolean expression expected", truth) != kCompleted) return kFailed;
        if (truth) return kCompleted;
      }
    case kNodeFor: {
      RValue scratch;
      // The initializer and the step run into a scratch value rather than the result. Any failure
      // or exit in either one ends the loop with that code.
      int c = ExecNode(run, code.Child(node, 0), scratch);
      if (c != kCompleted) return c;
      for (;;) {
        if (Platform::StopSignalled()) return StopRunningCode();
        if (Condition(run, node, 1, "Expression expected", truth) != kCompleted) return kFailed;
        if (!truth) return kCompleted;
        c = ExecNode(run, code.Child(node, 3), result);
        if (c == kBroken) return kCompleted;
        if (c != kCompleted && c != kContinued) return c;
        c = ExecNode(run, code.Child(node, 2), scratch);
        if (c != kCompleted) return c;
      }
    }
    case kNodeRepeat: {
      RValue count;
      if (EvalNode(run, code.Child(node, 0), count) != kCompleted) return kFailed;
      if (count.IsString()) return RunError(run, node.position, "Repeat count must be a number");
      // The count is rounded, so 2.5 gives whatever RoundToInt32 gives; zero or a negative count
      // runs the body no times.
      const int32_t n = RoundToInt32(count.real);
      for (int32_t i = 0; i < n; ++i) {
        if (Platform::StopSignalled()) return StopRunningCode();
        int c = ExecNode(run, code.Child(node, 1), result);
        if (c == kBroken) return kCompleted;
        if (c != kCompleted && c != kContinued) return c;
      }
      return kCompleted;
    }
  }
  return kCompleted;
}

// Operators live apart from EvalNode so that its frame, entered for every
// node, holds no temporaries.
[[gnu::noinline]] int EvalUnary(RRun& run, const RNode& node, RValue& out) {
  const int operand = run.code->Child(node, 0);
  RValue a;
  if (EvalOperand(run, operand, a) != kCompleted) return kFailed;
  // An operator error is placed at the operand's position; for a binary operator, it is placed at
  // the right operand's.
  if (const char* error = ApplyUnary(node.index, a, out))
    return RunError(run, run.code->Node(operand).position, error);
  return kCompleted;
}

[[gnu::noinline]] int EvalBinary(RRun& run, const RNode& node, RValue& out) {
  const CCode& code = *run.code;
  const int right = code.Child(node, 1);
  RValue a, b;
  if (EvalOperand(run, code.Child(node, 0), a) != kCompleted) return kFailed;
  if (EvalOperand(run, right, b) != kCompleted) return kFailed;
  if (const char* error = ApplyBinary(node.index, a, b, out))
    return RunError(run, code.Node(right).position, error);
  return kCompleted;
}

}  // namespace

// A termination signal ends the running code as `exit` would, at its next
// loop turn or script call, so the game reaches its normal end even inside
// an endless loop.
[[gnu::cold]] int StopRunningCode() {
  // Only the first stop prints the notice, however many runs are ended after it.
  static bool said = false;
  if (!said) {
    said = true;
    std::fprintf(stderr, "Stopped by a signal: the game's code that was running has been ended.\n");
  }
  return kExited;
}

int RunError(RRun& run, int position, const char* message) {
  run.code->Error(position, message);
  return kFailed;
}

int ExecNode(RRun& run, int n, RValue& result) {
  DepthGuard depth;
  const CCode& code = *run.code;
  const RNode& node = code.Node(n);
  // DepthGuard counts this node before the check, and its destructor lowers the count again on
  // every return path.
  if (depth.TooDeep()) return RunError(run, node.position, kRecursionMessage);
  switch (node.kind) {
    case kNodeBlock:
      for (int k = 0; k < node.count; ++k) {
        int c = ExecNode(run, code.Child(node, k), result);
        if (c != kCompleted) return c;
      }
      return kCompleted;
    case kNodeCall:
      return CallNode(run, node, result);
    case kNodeAssign:
      return AssignVariable(run, node);
    case kNodeIf: {
      bool truth = false;
      if (Condition(run, node, 0, "Expression expected", truth) != kCompleted) return kFailed;
      if (truth) return ExecNode(run, code.Child(node, 1), result);
      if (node.count > 2) return ExecNode(run, code.Child(node, 2), result);
      return kCompleted;
    }
    case kNodeWhile:
    case kNodeDo:
    case kNodeFor:
    case kNodeRepeat:
      return ExecLoop(run, node, result);
    case kNodeWith:
      return ExecWith(run, node, result);
    case kNodeSwitch:
      return ExecSwitch(run, node, result);
    case kNodeReturn:
      // A return stores its value in result and then ends the run as exit does; a value that fails
      // to evaluate gives kFailed.
      return EvalNode(run, code.Child(node, 0), result) == kCompleted ? kExited : kFailed;
    case kNodeExit:
      return kExited;
    case kNodeBreak:
      return kBroken;
    case kNodeContinue:
      return kContinued;
    case kNodeVar:
      return kCompleted;
    case kNodeGlobalVar:
      for (int k = 0; k < node.count; ++k) MarkGlobal(code.Node(code.Child(node, k)).index);
      return kCompleted;
    case kNodeCase:
      return RunError(run, node.position, "Case statement only allowed inside switch statement.");
    case kNodeDefault:
      return RunError(run, node.position, "Default statement only allowed inside switch statement.");
    default:
      return RunError(run, node.position, "Statement expected.");
  }
}

int EvalNode(RRun& run, int n, RValue& out) {
  DepthGuard depth;
  const CCode& code = *run.code;
  const RNode& node = code.Node(n);
  if (depth.TooDeep()) return RunError(run, node.position, kRecursionMessage);
  switch (node.kind) {
    case kNodeConstant:
      out = node.value;
      return kCompleted;
    case kNodeFastVariable:
    case kNodeVariable:
      return ReadVariable(run, node, out);
    case kNodeCall:
      return CallNode(run, node, out);
    case kNodeUnary:
      return EvalUnary(run, node, out);
    case kNodeBinary:
      return EvalBinary(run, node, out);
    default:
      return RunError(run, node.position, "(Sub-)expression expected.");
  }
}

bool ExecuteCode(CInstance* self, CInstance* other, CCode& code, RValue& result) {
  ClearCodeError();
  // The pending error is cleared first, so a failure reported afterwards belongs to this run
  // alone.
  if (!code.compiled()) {
    code.Error(0, "Internal Error: Executing non-compiled code.");
    return false;
  }
  // A constant unit needs no instance, so it is answered before the nil-instance check.
  if (code.kind() == kCodeConstant) {
    result = code.constant();
    return true;
  }
  if (!self || !other) {
    code.Error(0, "Internal Error: Executing code for nil instance.");
    return false;
  }
  // When closures exist for this unit, they replace the tree walk entirely.
  if (const XUnit* unit = ClosuresToRun(code)) return RunClosures(self, other, code, *unit, result);
  RRun run;
  run.self = self;
  run.other = other;
  run.code = &code;
  if (code.kind() == kCodeExpression) return EvalNode(run, code.root(), result) == kCompleted;
  const RNode& root = code.Node(code.root());
  // Only kFailed counts as failure below, so exit, return, or a stray break or continue at the top
  // level all count as success.
  if (root.kind == kNodeEmptyProgram) return true;
  if (root.kind != kNodeBlock) {
    code.Error(0, "This is not a program.");
    return false;
  }
  return ExecNode(run, code.root(), result) != kFailed;
}

bool RunAndReport(CInstance* self, CInstance* other, CCode& code, RValue& result) {
  if (ExecuteCode(self, other, code, result)) return true;
  // The text is copied out before clearing, since ClearCodeError empties codeText.
  std::string text = Errors.codeText;
  ClearCodeError();
  GameError(text, false);
  return false;
}

bool EvaluateCode(CInstance* self, CInstance* other, CCode& code, RValue& result) {
  if (ExecuteCode(self, other, code, result)) return true;
  result = RValue("ERROR");
  return false;
}

bool CallScript(int s, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result) {
  ArgumentFrame frame(args, argc);
  return CallScriptInFrame(s, self, other, frame, result);
}

bool CallScriptInFrame(int s, CInstance* self, CInstance* other, ArgumentFrame& frame, RValue& result) {
  CCode* code = ScriptCode(s);
  if (!code) {
    // A script that failed to compile has left its message; a missing one
    // is named by the caller.
    if (Errors.codePending) Errors.codeText = "In script " + ScriptName(s) + ":\r" + Errors.codeText;
    return false;
  }
  frame.Install();
  result = RValue();
  // Under a stop signal the script is not run, and the call counts as a success with the default
  // result.
  if (Platform::StopSignalled()) {
    StopRunningCode();
    return true;
  }
  if (EvaluateCode(self, other, *code, result)) return true;
  Errors.codeText = "In script " + ScriptName(s) + ":\r" + Errors.codeText;
  return false;
}

bool CallFunction(int index, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result) {
  // Index ranges are checked from the top: 500000 and up are extension functions, 100000 and up
  // are scripts, and the rest are built-ins. A built-in call always counts as a success, because
  // built-ins report through GameError.
  if (index >= kExtensionIndexBase) return CallExtensionFunction(index - kExtensionIndexBase, self, other, argc, args, result);
  if (index >= kScriptIndexBase) return CallScript(index - kScriptIndexBase, self, other, argc, args, result);
  CallBuiltin(index, self, other, argc, args, result);
  return true;
}

const char* WithTarget(int d, CInstance* self, CInstance* other, CInstance*& single, bool& none) {
  single = nullptr;
  none = false;
  if (d == kLocalDesignator) return "Cannot use local in with statement.";
  if (d == kGlobalDesignator) return "Cannot use global in with statement.";
  if (d == kNooneDesignator) {
    none = true;
  } else if (d == kOtherDesignator) {
    single = other;
  } else if (d == kSelfDesignator || d == kUnqualifiedDesignator) {
    single = self;
  } else if (d >= kFirstUserVariable) {
    single = FindDesignatedInstance(d, self, other);
    none = single == nullptr;
  }
  return nullptr;
}
