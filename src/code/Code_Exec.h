// The executor: walks a compiled unit's tree with a self and an other
// instance. Every statement returns a completion code.
#pragma once

#include <memory>

#include "code/Code_Main.h"
#include "code/Variable_Class.h"

struct CInstance;
struct XUnit;
class ArgumentFrame;

// Completion codes.
constexpr int kCompleted = 0;
constexpr int kFailed = -1;
constexpr int kExited = -2;  // exit and return
constexpr int kBroken = -3;
constexpr int kContinued = -4;

// Deepest nesting of tree walking across all nested runs (scripts,
// execute_string, events started from code). Beyond it the run fails with a
// code error instead of overflowing the stack.
constexpr int kMaxExecutionDepth = 3000;
constexpr const char* kRecursionMessage = "Recursion too deep.";

// Which executor runs compiled units: the closures built from the tree
// (the default) or the tree walker, which the closures must match in every
// result and error. LUDORA_EXECUTOR=tree at start-up picks the tree walker.
enum class CodeExecutor { Closures, Tree };
extern CodeExecutor ActiveExecutor;

// Nesting of tree walking across all nested runs, as the tree walker counts
// it; the closures keep it equal at every call they make.
extern int ExecutionDepth;

// The end of the running code after a termination signal (exit's code).
int StopRunningCode();

// Runs a compiled unit; true unless an error occurred (the pending code
// error then holds it). An expression's value, or a program's result, goes
// to result.
bool ExecuteCode(CInstance* self, CInstance* other, CCode& code, RValue& result);
// ExecuteCode; a failure is reported through GameError and cleared.
bool RunAndReport(CInstance* self, CInstance* other, CCode& code, RValue& result);
// ExecuteCode; a failure sets result to "ERROR" and leaves the pending error
// to the caller.
bool EvaluateCode(CInstance* self, CInstance* other, CCode& code, RValue& result);

// Calls a function of any index (built-in, script, extension) with evaluated
// arguments (16 slots). False when a script or extension function failed.
bool CallFunction(int index, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result);
// Calls script s: fills argument0..15, runs it, restores them. On failure the
// pending error reads "In script <name>:" + CR + the script's own message.
bool CallScript(int s, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result);
// CallScript with the arguments evaluated by the caller straight into a
// frame (ArgumentFrame::Values()), which is installed for the run.
bool CallScriptInFrame(int s, CInstance* self, CInstance* other, ArgumentFrame& frame, RValue& result);

// ---- for the variable module --------------------------------------------

// The context of one run.
struct RRun {
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  std::unique_ptr<CVariableList> locals;  // made on the first assignment to a local
  const CCode* code = nullptr;
};

int EvalNode(RRun& run, int node, RValue& out);
int ExecNode(RRun& run, int node, RValue& result);
// What a with statement's designator names: the error text for local and
// global; else null, with `single` the one instance named, or null for all
// instances or an object's (`none` set when it names no instance at all).
const char* WithTarget(int d, CInstance* self, CInstance* other, CInstance*& single, bool& none);
// Records an error of the run's unit at a position; returns kFailed.
int RunError(RRun& run, int position, const char* message);
