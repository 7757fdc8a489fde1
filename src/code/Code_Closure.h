// The executable form of a compiled unit: after the four phases have made
// the tree, each node becomes a closure, a record with the handler chosen
// for its shape and everything the compiler could settle in place
// (locals as frame slots, built-in variables as their accessors, function
// entries, constants). Running a unit calls the root's handler; handlers
// call their children's. The tree stays the compiler's output and the
// source of positions; results, errors and their order are the tree
// walker's (code/Code_Exec.cpp), which is kept as the reference.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "code/Code_Exec.h"
#include "code/Code_Memory.h"
#include "code/Code_Value.h"
#include "code/Variable_BuiltIn.h"
#include "code/Variable_Class.h"

class CCode;
struct CInstance;
struct RFunction;
struct XNode;
struct XRun;

// An expression writes its value to out; a statement returns its completion
// code and passes out along as the run's result.
using XHandler = int (*)(const XNode& n, XRun& run, RValue& out);
// An expression's value without a copy where it is stored already (a
// constant, a local, an argument, an instance's variable); else evaluated
// into tmp. Null on failure.
using XFetch = const RValue* (*)(const XNode& n, XRun& run, RValue& tmp);
// An expression without side effects (constants, variables read without
// indices, operators over them) evaluated as a real: false, before anything
// has changed, when some value on the way is not a real or an operator
// would fail; the caller then takes the general road.
using XNumber = bool (*)(const XNode& n, XRun& run, double& out);

struct XNode {
  XHandler run = nullptr;
  XFetch fetch = nullptr;
  XNumber number = nullptr;  // null where the node may have side effects
  int32_t position = 0;   // 1-based source position for errors
  int32_t op = 0;         // operator, assignment kind, function index
  int32_t id = 0;         // variable id
  int32_t slot = -1;      // frame slot of a local
  int32_t designator = 0; // fixed designator of a variable
  int32_t depth = 0;      // nesting the tree walker would count here
  int32_t count = 0;      // children
  int32_t kind = 0;       // the tree node's kind
  bool leftByCopy = false;    // binary: the right operand may change the left one's storage
  bool fixedDesignator = false;
  uint8_t leaf = 0;           // xops::XLeaf: its shape when read as a real
  const XNode* const* kids = nullptr;
  const RFunction* builtin = nullptr;         // a built-in's entry
  const RBuiltinVariable* variable = nullptr; // a built-in variable's entry
  int32_t argument = -1;                      // argumentN
  mutable uint32_t hint = 0;                  // where an instance's variable was last found
  RValue value;                               // constant
};

// One compiled unit in executable form.
struct XUnit {
  std::deque<XNode> nodes;           // stable addresses
  std::vector<const XNode*> kids;    // children lists
  std::vector<int32_t> slotIds;      // variable id of each local slot
  const XNode* root = nullptr;
  int32_t maxDepth = 0;              // deepest nesting the tree walker would reach
  // How a run enters the root, settled with the unit.
  enum Entry : uint8_t { kExpression, kBlock, kEmptyProgram, kNotAProgram } entry = kNotAProgram;
};

// Builds the executable form of a compiled unit's tree.
std::shared_ptr<const XUnit> BuildClosures(const CCode& code);

// A compiled unit's closures when they are to run it now, else null: the
// tree walker is chosen, or this run could reach the nesting limit (or the
// stack's end), which the tree walker reports at the exact node.
inline const XUnit* ClosuresToRun(const CCode& code) {
  const XUnit* unit = code.closures();
  return unit && ActiveExecutor == CodeExecutor::Closures &&
                 ExecutionDepth + unit->maxDepth <= kMaxExecutionDepth && !StackNearlyFull()
             ? unit
             : nullptr;
}

// Runs a unit in executable form (the checks of ExecuteCode done); true
// unless an error occurred.
bool RunClosures(CInstance* self, CInstance* other, const CCode& code, const XUnit& unit, RValue& result);

// The local slots of running units: one stack, frames pushed and popped in
// call order, so a call makes no allocation once the stack has grown.
class XSlotStack {
 public:
  RVariable* Push(int count);
  void Pop(RVariable* frame, int count);

 private:
  static constexpr int kChunk = 4096;
  std::vector<std::unique_ptr<RVariable[]>> chunks_;
  std::vector<int> tops_;  // used slots per chunk
  int current_ = -1;
  std::vector<std::unique_ptr<RVariable[]>> large_;  // frames above kChunk slots
};
