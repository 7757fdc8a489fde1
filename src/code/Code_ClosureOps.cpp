/*
 * Runs compiled units of script code as trees of XNode, each node calling its own handlers (run
 * for a completion code, fetch for a pointer to a value, number for a plain real) with one shared
 * XRun. The XRun holds self, other, the unit's local slots taken from a pooled stack, and any
 * locals added later. RunUnit pushes the slots, runs the root according to the unit's entry kind,
 * then pops the slots and puts ExecutionDepth back. Expression handlers first try a real-only
 * shortcut and otherwise fall back to the general road, which resolves designators and indices and
 * reports errors through the code's Error. Selector functions such as Binary, BinaryShaped,
 * AssignLocalShaped, ComparingIf and CountingFor return template instances specialized for a
 * node's operator and operand shapes.
 */
#include "code/Code_ClosureOps.h"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Hooks.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Memory.h"
#include "code/Code_Operator.h"
#include "code/Instance_Class.h"
#include "code/Script_Class.h"
#include "code/Script_Main.h"
#include "code/Variable_Main.h"
#include "gamefile/Option_Main.h"
#include "platform/Platform.h"

// The context of one run in executable form.
struct XRun {
  // The instance the code runs as; WithBody swaps self and other while a with body runs and puts
  // both back when it returns.
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  const CCode* code = nullptr;
  const XUnit* unit = nullptr;
  RVariable* slots = nullptr;             // the unit's locals; id 0 while unassigned
  CVariableList* extra = nullptr;         // owned: locals reached only through a computed designator
  // CallDepth sets ExecutionDepth relative to this value, and RunUnit restores it when the run
  // ends.
  int base = 0;                           // ExecutionDepth when the run began

  XRun() = default;
  // Copying is disabled because the destructor deletes extra, so a copy would delete the same list
  // twice.
  XRun(const XRun&) = delete;
  XRun& operator=(const XRun&) = delete;
  // Inline: nearly every run ends without such locals.
  ~XRun() {
    if (extra) DropExtra();
  }
  // Kept out of line so that the destructor inlined into every run stays a single test.
  [[gnu::noinline]] void DropExtra() { delete extra; }
};

namespace {

// One slot pool shared by every run; runs nest strictly, so each Pop must undo the most recent
// Push with the same count.
XSlotStack g_slots;

// ScriptCode without a call once the script is compiled.
inline CCode* CompiledScript(int s) {
  // A missing entry or one without compiled code falls back to ScriptCode, which may give null;
  // CallScript treats null as a missing script.
  const CScript* e = Scripts.Get(s);
  return e && e->compiled ? e->compiled.get() : ScriptCode(s);
}

// A block's statements in order, up to the first that does not complete.
inline int RunStatements(const XNode& n, XRun& run, RValue& result) {
  // Any code other than kCompleted (break, continue, exit or failure) stops the block and is
  // passed up, so the enclosing loop or RunUnit decides what it means; result keeps whatever the
  // last statement wrote.
  for (int k = 0; k < n.count; ++k) {
    const XNode& s = *n.kids[k];
    int c = s.run(s, run, result);
    if (c != kCompleted) return c;
  }
  return kCompleted;
}

// RunClosures, inline in a script call.
[[gnu::always_inline]] inline bool RunUnit(CInstance* self, CInstance* other, const CCode& code, const XUnit& unit,
                                          RValue& result) {
  // Destroyed on every return from here, which deletes any locals added to extra during the run.
  XRun run;
  run.self = self;
  run.other = other;
  run.code = &code;
  run.unit = &unit;
  // Recorded so that calls nest relative to this run and so that the depth is put back at the end,
  // even if a statement changed it.
  run.base = ExecutionDepth;
  const int count = static_cast<int>(unit.slotIds.size());
  // Slots are pushed only for a unit that has locals; their ids start at 0, so every local reads
  // as unassigned.
  if (count) run.slots = g_slots.Push(count);
  const XNode& root = *unit.root;
  bool ok;
  switch (unit.entry) {
    case XUnit::kBlock:
      // A Block root runs its statements here, skipping one handler call; for a block, break,
      // continue and exit still count as success and only kFailed fails, whereas an expression
      // entry must complete.
      ok = (root.run == xops::Block ? RunStatements(root, run, result) : root.run(root, run, result)) != kFailed;
      break;
    case XUnit::kExpression: ok = root.run(root, run, result) == kCompleted; break;
    case XUnit::kEmptyProgram: ok = true; break;
    default:
      // Any entry kind besides the three above is reported at position 0 and fails the run.
      code.Error(0, "This is not a program.");
      ok = false;
  }
  // Pop resets each slot's id and value, so the next run that gets these slots finds them
  // unassigned.
  if (count) g_slots.Pop(run.slots, count);
  ExecutionDepth = run.base;
  return ok;
}

// A built-in's argument frame from the stack: read only by the built-in,
// never the current arguments, so it clears what the call set and leaves
// the argument-written flag alone.
struct BuiltinArgs {
  BuiltinArgs() : values(ArgumentValues.Push()) {}
  // The count passed is how many values EvalArguments reached, including one whose evaluation
  // failed.
  ~BuiltinArgs() { ArgumentValues.Pop(values, used, false); }
  BuiltinArgs(const BuiltinArgs&) = delete;
  BuiltinArgs& operator=(const BuiltinArgs&) = delete;
  RValue* values;
  // Set before each argument is evaluated, so a failure part way still clears every value written.
  int used = 0;  // values set so far
};

// Operand readers: a node read as a real in place, or false before
// anything has changed.
struct AnyLeaf {
  static bool Get(const XNode& n, XRun& run, double& out) { return n.number(n, run, out); }
};
struct LocalLeaf {
  static bool Get(const XNode& n, XRun& run, double& out) {
    // Reads the unit's slot directly; an unassigned slot (id 0) or a slot holding a string gives
    // false, and out is written either way.
    const RVariable& s = run.slots[n.slot];
    out = s.value.real;
    return s.id != 0 && s.value.IsReal();
  }
};
// No type check here: LeafOf picks this reader only for a constant whose value is real.
struct ConstantLeaf {  // real constants only
  static bool Get(const XNode& n, XRun&, double& out) {
    out = n.value.real;
    return true;
  }
};
struct ArgumentLeaf {
  static bool Get(const XNode& n, XRun&, double& out) {
    // Arguments is the frame of the script now running; a string argument gives false.
    const RValue& v = Arguments[n.argument];
    out = v.real;
    return v.IsReal();
  }
};

// Reports at the given position and returns kFailed, so handlers can end with `return Fail(...)`.
[[gnu::cold]] int Fail(XRun& run, int position, const char* message) {
  run.code->Error(position, message);
  return kFailed;
}

// Eval always copies into out; Fetch may instead return a pointer into existing storage (a
// constant, a slot, a variable) or into tmp, and null on failure.
inline int Eval(const XNode& n, XRun& run, RValue& out) { return n.run(n, run, out); }
inline const RValue* Fetch(const XNode& n, XRun& run, RValue& tmp) { return n.fetch(n, run, tmp); }

// While a function runs, the nesting is what the tree walker's would be at
// the call.
struct CallDepth {
  // The destructor sets the depth back to the run's base, not to whatever it was before
  // construction.
  CallDepth(const XRun& run, int depth) : base_(run.base) { ExecutionDepth = run.base + depth; }
  ~CallDepth() { ExecutionDepth = base_; }
  int base_;
};

// ---- locals ------------------------------------------------------------

RVariable* SlotOf(XRun& run, int id) {
  // Linear search over the unit's slot ids; position i in ids is slot i. Null when the id is not
  // one of the unit's own locals.
  const std::vector<int32_t>& ids = run.unit->slotIds;
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == id) return &run.slots[i];
  return nullptr;
}

// The locals table's Get over a slot (id 0: not assigned yet).
bool SlotGet(const RVariable& s, int flat, RValue& out) {
  // An assigned slot's element 0 is returned directly; an unassigned one is passed on as null, and
  // every other index goes to VariableElementGet.
  const RVariable* v = s.id != 0 ? &s : nullptr;
  if (v && flat == 0) {
    out = v->value;
    return true;
  }
  return VariableElementGet(v, flat, out);
}

void SlotSet(RVariable& s, int id, int flat, const RValue& value) {
  // A negative flat index stores nothing.
  if (flat < 0) return;
  // The first store claims the slot for the local; until then reads treat it as missing.
  if (s.id == 0) s.id = id;
  if (flat == 0)
    s.value = value;
  else
    VariableElementSet(s, flat, value);
}

bool LocalGet(XRun& run, int id, int flat, RValue& out) {
  if (RVariable* s = SlotOf(run, id)) return SlotGet(*s, flat, out);
  // False when the id is neither a slot nor among the locals added at run time.
  return run.extra && run.extra->Get(id, flat, out);
}

void LocalSet(XRun& run, int id, int flat, const RValue& value) {
  if (RVariable* s = SlotOf(run, id)) return SlotSet(*s, id, flat, value);
  // The extra list is made on first need and owned by the run, which deletes it in ~XRun.
  if (!run.extra) run.extra = new CVariableList;
  run.extra->Set(id, flat, value);
}

}  // namespace

namespace {

// ---- variables through designators (the tree walker's general road) ------

bool ReadUnqualified(XRun& run, int id, int flat, RValue& out) {
  // An id that GlobalVar has marked is read from the globals; every other unqualified name comes
  // from self.
  return IsGlobal(id) ? GlobalVariables.Get(id, flat, out) : ReadInstanceVariable(run.self, id, flat, out);
}

// slot: the local's slot when the node names it with a fixed designator, else -1.
bool ReadTarget(XRun& run, int id, int designator, int flat, RValue& out, int slot = -1) {
  bool found = false;
  switch (designator) {
    case kLocalDesignator:
      // A node with a known slot skips the search in SlotOf.
      found = slot >= 0 ? SlotGet(run.slots[slot], flat, out) : LocalGet(run, id, flat, out);
      break;
    // A read through noone never finds a variable.
    case kNooneDesignator:
      break;
    case kUnqualifiedDesignator:
      found = ReadUnqualified(run, id, flat, out);
      break;
    case kGlobalDesignator:
      found = GlobalVariables.Get(id, flat, out);
      break;
    // Any other designator is resolved to one instance; when none is found the read is not found.
    default:
      if (CInstance* inst = FindDesignatedInstance(designator, run.self, run.other))
        found = ReadInstanceVariable(inst, id, flat, out);
  }
  // With this setting every read that finds nothing yields a default RValue instead of failing.
  if (!found && Settings.UninitializedZero) {
    out = RValue();
    found = true;
  }
  return found;
}

// Skips null, destroyed and deactivated instances; the result is that of the last store made, and
// true for an empty list.
bool StoreAll(const std::vector<CInstance*>& list, int id, int flat, const RValue& value) {
  bool ok = true;
  for (CInstance* inst : list)
    if (inst && !inst->destroyed && !inst->deactivated) ok = StoreInstanceVariable(inst, id, flat, value);
  return ok;
}

bool StoreTarget(XRun& run, int id, int d, int flat, const RValue& value, int slot = -1) {
  switch (d) {
    case kLocalDesignator:
      if (slot >= 0)
        SlotSet(run.slots[slot], id, flat, value);
      else
        LocalSet(run, id, flat, value);
      // Local stores always succeed; LocalSet adds the local to extra when it has no slot.
      return true;
    case kUnqualifiedDesignator:
      if (IsGlobal(id)) {
        GlobalVariables.Set(id, flat, value);
        return true;
      }
      return StoreInstanceVariable(run.self, id, flat, value);
    case kGlobalDesignator:
      GlobalVariables.Set(id, flat, value);
      return true;
    case kNooneDesignator:
      return false;
    case kSelfDesignator:
      return StoreInstanceVariable(run.self, id, flat, value);
    case kOtherDesignator:
      return StoreInstanceVariable(run.other, id, flat, value);
    case kAllDesignator:
      return StoreAll(RoomInstances(), id, flat, value);
  }
  // A designator below kFirstUserVariable and not a keyword is an object index: every instance of
  // that object gets the value.
  if (d >= 0 && d < kFirstUserVariable) return StoreAll(ObjectInstances(d), id, flat, value);
  if (d >= kFirstUserVariable) {
    CInstance* inst = FindDesignatedInstance(d, run.self, run.other);
    // An instance id that finds no instance stores nothing yet reports success, so no error
    // follows.
    return inst ? StoreInstanceVariable(inst, id, flat, value) : true;
  }
  // Remaining negative designators cannot be stored to, and the caller reports CannotAssign.
  return false;
}

[[gnu::cold]] int UnknownVariable(XRun& run, const XNode& var, int flat) {
  std::string message = "Unknown variable " + VariableName(var.id);
  // A nonzero flat index adds the bounds wording, since the element rather than the name may be
  // missing.
  if (flat != 0) message += " or array index out of bounds";
  return Fail(run, var.position, message.c_str());
}

// The designator and flat index of a variable node: kids[0] is the
// designator (fixed or evaluated), the rest are indices.
int Resolve(const XNode& n, XRun& run, int& designator, int& flat) {
  // Indices combine row-major: a[i] gives i, and a[2][5] gives 2 * kArrayDimension + 5.
  flat = 0;
  if (n.fixedDesignator) {
    designator = n.designator;
  } else {
    RValue d;
    if (Eval(*n.kids[0], run, d) != kCompleted) return kFailed;
    // A string designator or index is an error; reals are rounded to int32 by RoundToInt32.
    if (d.IsString()) return Fail(run, n.position, "Wrong type of variable index");
    designator = RoundToInt32(d.real);
  }
  for (int k = 1; k < n.count; ++k) {
    const XNode& index = *n.kids[k];
    RValue v;
    if (Eval(index, run, v) != kCompleted) return kFailed;
    if (v.IsString()) return Fail(run, index.position, "Wrong type of array index");
    int32_t i = RoundToInt32(v.real);
    // Each index must lie in 0 to kArrayDimension - 1, so the flat value stays within what
    // SlotElement can split back.
    if (i < 0) return Fail(run, index.position, "Negative array index");
    if (i >= kArrayDimension) return Fail(run, index.position, "Array index >= 32000");
    flat = flat * kArrayDimension + i;
  }
  return kCompleted;
}

// The instance a self or other designator names.
inline CInstance* OnInstance(const XNode& n, XRun& run) {
  // Any designator other than self selects other; callers use this only for nodes whose designator
  // is fixed to one of the two.
  return n.designator == kSelfDesignator ? run.self : run.other;
}

// A user variable of an instance or the globals without a search when it
// stands where it stood last time.
inline RVariable* FindUser(CVariableList& list, const XNode& n) { return list.FindHinted(n.id, n.hint); }

// Stores value (which may live in the same list) as variable n.id, element 0.
void StoreUser(CVariableList& list, const XNode& n, const RValue& value) {
  // An existing variable is overwritten in place, keeping the list's order and the hint valid.
  if (RVariable* v = FindUser(list, n)) {
    v->value = value;
    return;
  }
  RValue copy = value;  // adding a variable may move the list's storage
  list.Set(n.id, 0, copy);
}

inline CVariableList& UserTable(XRun& run, CInstance* inst, int id) {
  // The globals when the id is marked global, else the instance's own table.
  return IsGlobal(id) ? GlobalVariables : inst->variables;
}

}  // namespace

// ---- expressions -------------------------------------------------------------

namespace xops {

// Copies the constant; FetchConstant returns a pointer into the node instead.
int Constant(const XNode& n, XRun&, RValue& out) {
  out = n.value;
  return kCompleted;
}
const RValue* FetchConstant(const XNode& n, XRun&, RValue&) { return &n.value; }

// The fetch for nodes that have no storage to point at: the value is built in tmp, and null
// reports failure.
const RValue* FetchByEval(const XNode& n, XRun& run, RValue& tmp) {
  return n.run(n, run, tmp) == kCompleted ? &tmp : nullptr;
}

// The general read that every shortcut below falls back to, so errors and UninitializedZero behave
// the same on every road.
int ReadGeneral(const XNode& n, XRun& run, RValue& out) {
  int designator, flat;
  if (Resolve(n, run, designator, flat) != kCompleted) return kFailed;
  if (!ReadTarget(run, n.id, designator, flat, out, n.slot)) return UnknownVariable(run, n, flat);
  return kCompleted;
}

// An unassigned slot goes the general road, which reports an unknown variable or gives zero under
// UninitializedZero.
int ReadLocal(const XNode& n, XRun& run, RValue& out) {
  const RVariable& s = run.slots[n.slot];
  if (s.id != 0) {
    out = s.value;
    return kCompleted;
  }
  return ReadGeneral(n, run, out);
}
const RValue* FetchLocal(const XNode& n, XRun& run, RValue& tmp) {
  const RVariable& s = run.slots[n.slot];
  if (s.id != 0) return &s.value;
  return FetchByEval(n, run, tmp);
}

// Element flat of a local's slot where it exists (the slot assigned).
inline const RValue* SlotElement(const RVariable& s, int flat) {
  // The flat index splits back into row and column: 3 * kArrayDimension + 7 gives row 3, column 7;
  // null when that row or column was never stored.
  if (flat == 0) return &s.value;
  const size_t r = static_cast<size_t>(flat / kArrayDimension), c = static_cast<size_t>(flat % kArrayDimension);
  return r < s.rows.size() && c < s.rows[r].size() ? &s.rows[r][c] : nullptr;
}

// The index of a[i] as a real, in range; false leaves it to the general road.
inline bool PlainIndex(const XNode& n, XRun& run, int& flat) {
  // kids[1] is the single index, kids[0] being the designator.
  const XNode& index = *n.kids[1];
  double r;
  // A local index is read inline; any other index needs a number form that gives a real.
  const bool real = index.leaf == kLeafLocal ? LocalLeaf::Get(index, run, r) : index.number && index.number(index, run, r);
  if (!real) return false;
  flat = RoundToInt32(r);
  // An index out of range gives false, so the general road reports the error.
  return flat >= 0 && flat < kArrayDimension;
}

// The shortcut needs a plain index, an assigned slot and an existing element; anything else is
// read again the general way.
int ReadLocalIndexed(const XNode& n, XRun& run, RValue& out) {
  int flat;
  if (PlainIndex(n, run, flat)) {
    const RVariable& s = run.slots[n.slot];
    if (s.id != 0)
      if (const RValue* v = SlotElement(s, flat)) {
        out = *v;
        return kCompleted;
      }
  }
  return ReadGeneral(n, run, out);
}

// False whenever the element is not plainly a stored real; the caller then uses the node's run
// handler.
bool NumberLocalIndexed(const XNode& n, XRun& run, double& out) {
  int flat;
  if (!PlainIndex(n, run, flat)) return false;
  const RVariable& s = run.slots[n.slot];
  if (s.id == 0) return false;
  const RValue* v = SlotElement(s, flat);
  if (!v || !v->IsReal()) return false;
  out = v->real;
  return true;
}

int ReadArgument(const XNode& n, XRun&, RValue& out) {
  out = Arguments[n.argument];
  return kCompleted;
}
const RValue* FetchArgument(const XNode& n, XRun&, RValue&) { return &Arguments[n.argument]; }

// Built-in variables are read through their getter at element 0; this handler cannot fail.
int ReadBuiltinSelf(const XNode& n, XRun& run, RValue& out) {
  n.variable->get(run.self, 0, out);
  return kCompleted;
}

// A user variable found in self's table (or the globals) is copied; a missing one takes the
// general road for its error or default.
int ReadUserSelf(const XNode& n, XRun& run, RValue& out) {
  if (const RVariable* v = FindUser(UserTable(run, run.self, n.id), n)) {
    out = v->value;
    return kCompleted;
  }
  return ReadGeneral(n, run, out);
}
const RValue* FetchUserSelf(const XNode& n, XRun& run, RValue& tmp) {
  if (const RVariable* v = FindUser(UserTable(run, run.self, n.id), n)) return &v->value;
  return FetchByEval(n, run, tmp);
}

// A built-in variable reads through its getter; a user variable is looked up in the instance's own
// table only, never the globals.
int ReadOn(const XNode& n, XRun& run, RValue& out) {
  CInstance* inst = OnInstance(n, run);
  if (n.variable) {
    n.variable->get(inst, 0, out);
    return kCompleted;
  }
  if (const RVariable* v = FindUser(inst->variables, n)) {
    out = v->value;
    return kCompleted;
  }
  return ReadGeneral(n, run, out);
}
// Built-in variables are produced by a getter and have no storage, so they are always evaluated
// into tmp.
const RValue* FetchOn(const XNode& n, XRun& run, RValue& tmp) {
  if (!n.variable)
    if (const RVariable* v = FindUser(OnInstance(n, run)->variables, n)) return &v->value;
  return FetchByEval(n, run, tmp);
}

namespace {

// The instance a computed designator (inst.name) names when it is an
// instance id read as a real; null leaves the read to the general road.
inline CInstance* ComputedInstance(const XNode& n, XRun& run) {
  // kids[0] holds the computed designator; it must have a number form giving a real.
  const XNode& d = *n.kids[0];
  double r;
  if (!d.number || !d.number(d, run, r)) return nullptr;
  const int id = RoundToInt32(r);
  // Only ids at or above kFirstUserVariable name single instances; object indices and keywords go
  // the general road.
  return id >= kFirstUserVariable ? FindDesignatedInstance(id, run.self, run.other) : nullptr;
}

}  // namespace

int ReadComputed(const XNode& n, XRun& run, RValue& out) {
  if (CInstance* inst = ComputedInstance(n, run))
    if (const RVariable* v = FindUser(inst->variables, n)) {
      out = v->value;
      return kCompleted;
    }
  return ReadGeneral(n, run, out);
}

// False when the instance, the variable or a real value is missing, leaving the read to
// ReadComputed.
bool NumberComputed(const XNode& n, XRun& run, double& out) {
  CInstance* inst = ComputedInstance(n, run);
  const RVariable* v = inst ? FindUser(inst->variables, n) : nullptr;
  if (!v || !v->value.IsReal()) return false;
  out = v->value.real;
  return true;
}

namespace {

[[gnu::cold]] int CallFailed(const XNode& n, XRun& run) {
  // A failing script or extension function has left its own message; the
  // call is one more level of where it happened.
  if (!Errors.codePending) return Fail(run, n.position, "Trying to execute non-existing script.");
  AddErrorTraceLevel(run.code->Source(), n.position);
  return kFailed;
}

}  // namespace

namespace {

// Evaluates a call's arguments into values (real 0 with no text, so a real
// is set as it is); used counts those touched. False on failure.
inline bool EvalArguments(const XNode& n, XRun& run, RValue* values, int& used) {
  for (int k = 0; k < n.count; ++k) {
    // Updated before the argument is evaluated, so a failing argument's slot is also cleared.
    used = k + 1;
    const XNode& arg = *n.kids[k];
    double r;
    const bool real = arg.leaf == kLeafLocal      ? LocalLeaf::Get(arg, run, r)
                      : arg.leaf == kLeafConstant ? ConstantLeaf::Get(arg, run, r)
                                                  : arg.number && arg.number(arg, run, r);
    // A real is stored straight into the value; others are evaluated in full, and a failure stops
    // the call before it starts.
    if (real)
      values[k].SetReal(r);
    else if (Eval(arg, run, values[k]) != kCompleted)
      return false;
  }
  return true;
}

}  // namespace

// Arguments are evaluated before the depth is raised, so a failure in them is reported at the
// caller's depth.
int Call(const XNode& n, XRun& run, RValue& out) {
  BuiltinArgs frame;
  if (!EvalArguments(n, run, frame.values, frame.used)) return kFailed;
  RValue* args = frame.values;
  // Reset so the function starts from a default result.
  out = RValue();
  CallDepth depth(run, n.depth);
  if (!CallFunction(n.op, run.self, run.other, n.count, args, out)) return CallFailed(n, run);
  return kCompleted;
}

// Runs the built-in's handler with the evaluated arguments; the frame clears the values on every
// return.
int CallBuiltin(const XNode& n, XRun& run, RValue& out) {
  BuiltinArgs frame;
  if (!EvalArguments(n, run, frame.values, frame.used)) return kFailed;
  RValue* args = frame.values;
  out = RValue();
  CallDepth depth(run, n.depth);
  if (BuiltinHandler handler = n.builtin->handler)
    handler(run.self, run.other, n.count, args, out);
  else
    GameError(std::string(n.builtin->name) + " is not available yet");
  return kCompleted;
}

// CallScript of the tree walker with the arguments evaluated straight into
// the script's argument frame.
int CallScript(const XNode& n, XRun& run, RValue& out) {
  ArgumentFrame frame;
  int used = 0;
  // The used count is recorded before the failure test, so the frame clears what partial
  // evaluation wrote.
  const bool evaluated = EvalArguments(n, run, frame.Values(), used);
  frame.SetUsed(used);
  if (!evaluated) return kFailed;
  out = RValue();
  CallDepth depth(run, n.depth);
  // n.op carries the script's index offset by kScriptIndexBase.
  const int s = n.op - kScriptIndexBase;
  CCode* code = CompiledScript(s);
  if (!code) {
    // A pending error from getting the script's code is prefixed with the script's name.
    if (Errors.codePending) Errors.codeText = "In script " + ScriptName(s) + ":\r" + Errors.codeText;
    return CallFailed(n, run);
  }
  // Installed only once the script is known to exist, so Arguments now reads this frame.
  frame.Install();
  // A stop signal ends the running code here, and the call reports completion.
  if (Platform::StopSignalled()) {
    StopRunningCode();
    return kCompleted;
  }
  // ExecuteCode, its other checks settled here already (a script is a
  // compiled program and self and other are set).
  const XUnit* unit = ClosuresToRun(*code);
  // A script with compiled units runs them directly after clearing the code error; otherwise
  // ExecuteCode runs it.
  const bool ok = unit ? (ClearCodeError(), RunUnit(run.self, run.other, *code, *unit, out))
                       : ExecuteCode(run.self, run.other, *code, out);
  if (ok) return kCompleted;
  // A failed script gives the text ERROR as its value, and its name is prefixed to the error text.
  out = RValue("ERROR");
  Errors.codeText = "In script " + ScriptName(s) + ":\r" + Errors.codeText;
  return CallFailed(n, run);
}

const RValue* FetchCallBuiltin(const XNode& n, XRun& run, RValue& tmp) {
  return CallBuiltin(n, run, tmp) == kCompleted ? &tmp : nullptr;
}

namespace {

// A pure call's arguments read as reals: any side-effect-free
// expressions, or N locals.
struct AnyArguments {
  // Every argument must read as a real; a local or real constant is read inline, the others
  // through their number form.
  static bool Read(const XNode& n, XRun& run, double* a) {
    for (int k = 0; k < n.count; ++k) {
      const XNode& arg = *n.kids[k];
      const bool real = arg.leaf == kLeafLocal      ? LocalLeaf::Get(arg, run, a[k])
                        : arg.leaf == kLeafConstant ? ConstantLeaf::Get(arg, run, a[k])
                                                    : arg.number(arg, run, a[k]);
      if (!real) return false;
    }
    return true;
  }
};
template <int N>
struct LocalArguments {
  static bool Read(const XNode& n, XRun& run, double* a) {
    bool real = true;
    // The order of the operands reads every argument even after one fails; the result is false if
    // any failed.
    for (int k = 0; k < N; ++k) real = LocalLeaf::Get(*n.kids[k], run, a[k]) && real;
    return real;
  }
};

// The pure form's result, or null when an argument is not a real or the
// form declines; reading the arguments changes nothing, so the general call
// may follow.
template <class Args>
[[gnu::always_inline]] inline const RValue* PureResult(const XNode& n, XRun& run, RValue& tmp) {
  // Sized for the most arguments any function takes, so n.count always fits.
  double a[kMaxFunctionArgs];
  // The pure form may decline by returning null; its result may point at tmp or elsewhere.
  return Args::Read(n, run, a) ? n.builtin->pure(a, n.count, tmp) : nullptr;
}

template <class Args>
int CallPure(const XNode& n, XRun& run, RValue& out) {
  // The pure result may already be out, so it is copied only when it points elsewhere.
  const RValue* v = PureResult<Args>(n, run, out);
  // Reading the arguments changed nothing, so the full built-in call may evaluate them again.
  if (!v) return CallBuiltin(n, run, out);
  if (v != &out) out = *v;
  return kCompleted;
}

template <class Args>
const RValue* FetchCallPure(const XNode& n, XRun& run, RValue& tmp) {
  const RValue* v = PureResult<Args>(n, run, tmp);
  return v ? v : FetchCallBuiltin(n, run, tmp);
}

template <class Args>
[[gnu::always_inline]] inline bool NumberCallPure(const XNode& n, XRun& run, double& out) {
  RValue tmp;
  const RValue* v = PureResult<Args>(n, run, tmp);
  // A pure result that is not a real leaves the node to its run handler.
  if (!v || !v->IsReal()) return false;
  out = v->real;
  return true;
}

template <class Args>
void PickPure(XHandler& run, XFetch& fetch, XNumber& number) {
  run = CallPure<Args>;
  fetch = FetchCallPure<Args>;
  number = NumberCallPure<Args>;
}

}  // namespace

// Calls whose one to three arguments are all locals get fixed-count readers; any other shape reads
// through AnyArguments.
void CallPureShaped(int count, bool allLocals, XHandler& run, XFetch& fetch, XNumber& number) {
  if (allLocals && count == 1) return PickPure<LocalArguments<1>>(run, fetch, number);
  if (allLocals && count == 2) return PickPure<LocalArguments<2>>(run, fetch, number);
  if (allLocals && count == 3) return PickPure<LocalArguments<3>>(run, fetch, number);
  PickPure<AnyArguments>(run, fetch, number);
}
const RValue* FetchCallScript(const XNode& n, XRun& run, RValue& tmp) {
  return CallScript(n, run, tmp) == kCompleted ? &tmp : nullptr;
}

// ApplyUnary returns an error message or null; the error stands at the operand.
int Unary(const XNode& n, XRun& run, RValue& out) {
  const XNode& operand = *n.kids[0];
  RValue tmp;
  const RValue* a = Fetch(operand, run, tmp);
  if (!a) return kFailed;
  if (const char* error = ApplyUnary(n.op, *a, out)) return Fail(run, operand.position, error);
  return kCompleted;
}

namespace {

// Two reals under an operator whose result on reals is the general road's;
// false leaves the operation to it (strings, division by 0, huge quotients).
template <int Op>
inline bool RealResult(double l, double r, double& out) {
  if constexpr (Op == kOpDivide) {
    // Division by zero is left to the general road to decide.
    if (r == 0) return false;
    out = l / r;
    return true;
  } else if constexpr (Op == kOpDiv || Op == kOpMod) {
    if (r == 0) return false;
    // Trace: 7 div 2 gives q = 3.5, t = 3, result 3; 7 mod 2 gives 7 - 3 * 2 = 1; -7 mod 2 gives t
    // = -3 and -7 + 6 = -1.
    const double q = l / r;
    // Below 2^52 the conversion truncates as trunc() does and the result is
    // whole and exact: the general road's rounding changes nothing, and its
    // 32-bit wrap is the conversion below.
    if (!(std::fabs(q) < 4503599627370496.0)) return false;
    // Truncates through 64 bits, then keeps the low 32 bits as a signed value.
    const int32_t t = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(q))));
    out = Op == kOpDiv ? static_cast<double>(t) : l - t * r;
    return true;
  } else {
    // Other operators are decided by ApplyRealBinary, which may decline and so leave the pair to
    // the general road.
    return ApplyRealBinary(Op, l, r, out);
  }
}

template <int Op>
int BinaryOp(const XNode& n, XRun& run, RValue& out) {
  const XNode& left = *n.kids[0];
  const XNode& right = *n.kids[1];
  RValue ta, tb;
  const RValue* a;
  // The left value is copied before the right side runs, so effects of the right side cannot
  // change what a pointer into the left's storage would show.
  if (n.leftByCopy) {
    if (Eval(left, run, ta) != kCompleted) return kFailed;
    a = &ta;
  } else {
    a = Fetch(left, run, ta);
    if (!a) return kFailed;
  }
  const RValue* b = Fetch(right, run, tb);
  if (!b) return kFailed;
  double v;
  // Two reals that RealResult accepts skip the general operator.
  if (a->IsReal() && b->IsReal() && RealResult<Op>(a->real, b->real, v)) {
    out.SetReal(v);
    return kCompleted;
  }
  // ApplyBinaryGeneral returns an error message or null; the error stands at the right operand.
  if (const char* error = ApplyBinaryGeneral(Op, *a, *b, out)) return Fail(run, right.position, error);
  return kCompleted;
}

template <int Op>
bool NumberBinaryOp(const XNode& n, XRun& run, double& out) {
  const XNode& left = *n.kids[0];
  const XNode& right = *n.kids[1];
  double a, b;
  return left.number(left, run, a) && right.number(right, run, b) && RealResult<Op>(a, b, out);
}

// Falling back evaluates both operands again, so this form fits only operands whose evaluation
// changes nothing.
template <int Op>
int PureBinaryOp(const XNode& n, XRun& run, RValue& out) {
  double v = 0;
  if (NumberBinaryOp<Op>(n, run, v)) {
    out.SetReal(v);
    return kCompleted;
  }
  return BinaryOp<Op>(n, run, out);
}

// Turns a run-time operator into the matching template instance; operators not listed here,
// including the bitwise and shift ones, get F<0>.
template <template <int> class F>
auto ByOperator(int op) {
  switch (op) {
    case kTokAssign: return F<kTokAssign>::fn;
    case kOpAnd: return F<kOpAnd>::fn;
    case kOpOr: return F<kOpOr>::fn;
    case kOpXor: return F<kOpXor>::fn;
    case kOpLess: return F<kOpLess>::fn;
    case kOpLessEqual: return F<kOpLessEqual>::fn;
    case kOpEqual: return F<kOpEqual>::fn;
    case kOpNotEqual: return F<kOpNotEqual>::fn;
    case kOpGreaterEqual: return F<kOpGreaterEqual>::fn;
    case kOpGreater: return F<kOpGreater>::fn;
    case kOpPlus: return F<kOpPlus>::fn;
    case kOpMinus: return F<kOpMinus>::fn;
    case kOpMultiply: return F<kOpMultiply>::fn;
    case kOpDivide: return F<kOpDivide>::fn;
    case kOpDiv: return F<kOpDiv>::fn;
    case kOpMod: return F<kOpMod>::fn;
  }
  return F<0>::fn;
}

// A class wrapper, since ByOperator takes a class template rather than a function template.
template <int Op>
struct PureBinaryOf {
  static constexpr XHandler fn = PureBinaryOp<Op>;
};
template <int Op>
struct NumberBinaryOf {
  static constexpr XNumber fn = NumberBinaryOp<Op>;
};

}  // namespace

XHandler PureBinary(int op) { return ByOperator<PureBinaryOf>(op); }
XNumber NumberBinary(int op) { return ByOperator<NumberBinaryOf>(op); }

namespace {

// Both operands are read by readers known at compile time, not through each node's number pointer.
template <int Op, class L, class R>
bool NumberShaped(const XNode& n, XRun& run, double& out) {
  double a, b;
  return L::Get(*n.kids[0], run, a) && R::Get(*n.kids[1], run, b) && RealResult<Op>(a, b, out);
}

// The shaped shortcut first; anything it declines goes through BinaryOp.
template <int Op, class L, class R>
int PureShaped(const XNode& n, XRun& run, RValue& out) {
  double v = 0;
  if (NumberShaped<Op, L, R>(n, run, v)) {
    out.SetReal(v);
    return kCompleted;
  }
  return BinaryOp<Op>(n, run, out);
}

// Chooses the right operand's reader for a given left reader; unknown shapes read through the
// node's number form.
template <int Op, class L>
void PickRight(XLeaf right, XHandler& pure, XNumber& number) {
  switch (right) {
    case kLeafLocal: pure = PureShaped<Op, L, LocalLeaf>; number = NumberShaped<Op, L, LocalLeaf>; return;
    case kLeafConstant: pure = PureShaped<Op, L, ConstantLeaf>; number = NumberShaped<Op, L, ConstantLeaf>; return;
    case kLeafArgument: pure = PureShaped<Op, L, ArgumentLeaf>; number = NumberShaped<Op, L, ArgumentLeaf>; return;
    default: pure = PureShaped<Op, L, AnyLeaf>; number = NumberShaped<Op, L, AnyLeaf>; return;
  }
}

template <int Op>
struct ShapedOf {
  // A constant on the left has no reader of its own here and is read through AnyLeaf.
  static void Pick(XLeaf left, XLeaf right, XHandler& pure, XNumber& number) {
    switch (left) {
      case kLeafLocal: return PickRight<Op, LocalLeaf>(right, pure, number);
      case kLeafArgument: return PickRight<Op, ArgumentLeaf>(right, pure, number);
      default: return PickRight<Op, AnyLeaf>(right, pure, number);
    }
  }
  static constexpr void (*fn)(XLeaf, XLeaf, XHandler&, XNumber&) = Pick;
};

}  // namespace

// The shape is known by the node's number handler; a constant counts only when its value is real,
// matching ConstantLeaf having no check.
XLeaf LeafOf(const XNode& n) {
  if (n.number == NumberLocal) return kLeafLocal;
  if (n.number == NumberArgument) return kLeafArgument;
  if (n.number == NumberConstant && n.value.IsReal()) return kLeafConstant;
  return kLeafAny;
}

bool BinaryShaped(int op, XLeaf left, XLeaf right, XHandler& pure, XNumber& number) {
  // Nothing is set when both sides are of any shape, and the caller keeps its general handlers.
  if (left == kLeafAny && right == kLeafAny) return false;  // the general pair does as well
  ByOperator<ShapedOf>(op)(left, right, pure, number);
  return true;
}

bool NumberConstant(const XNode& n, XRun& run, double& out) {
  // A string constant has no real form.
  return n.value.IsReal() ? ConstantLeaf::Get(n, run, out) : false;
}
bool NumberLocal(const XNode& n, XRun& run, double& out) { return LocalLeaf::Get(n, run, out); }
bool NumberArgument(const XNode& n, XRun& run, double& out) { return ArgumentLeaf::Get(n, run, out); }
bool NumberBuiltinSelf(const XNode& n, XRun& run, double& out) {
  // A built-in variable with a real member is read straight from the instance; others go through
  // the getter.
  if (n.variable->real) {
    out = run.self->*n.variable->real;
    return true;
  }
  RValue v;
  n.variable->get(run.self, 0, v);
  out = v.real;
  return v.IsReal();
}
bool NumberUserSelf(const XNode& n, XRun& run, double& out) {
  const RVariable* v = FindUser(UserTable(run, run.self, n.id), n);
  if (!v || !v->value.IsReal()) return false;
  out = v->value.real;
  return true;
}
bool NumberOn(const XNode& n, XRun& run, double& out) {
  CInstance* inst = OnInstance(n, run);
  if (n.variable) {
    RValue v;
    n.variable->get(inst, 0, v);
    out = v.real;
    return v.IsReal();
  }
  const RVariable* v = FindUser(inst->variables, n);
  if (!v || !v->value.IsReal()) return false;
  out = v->value.real;
  return true;
}
bool NumberUnary(const XNode& n, XRun& run, double& out) {
  const XNode& operand = *n.kids[0];
  double a;
  if (!operand.number(operand, run, a)) return false;
  switch (n.op) {
    // not gives 1 for false and 0 for true; ~ works on the value rounded to int64, so ~5 gives -6.
    case kOpNot: out = IsTrue(a) ? 0.0 : 1.0; return true;
    case kOpPlus: out = a; return true;
    case kOpMinus: out = -a; return true;
    case kOpBitNot: out = static_cast<double>(~RoundToInt64(a)); return true;
  }
  // Any other operator has no real shortcut, leaving the node to its run handler.
  return false;
}

// Unlike ByOperator, this also covers the bitwise and shift operators.
XHandler Binary(int op) {
  switch (op) {
    case kTokAssign: return BinaryOp<kTokAssign>;
    case kOpAnd: return BinaryOp<kOpAnd>;
    case kOpOr: return BinaryOp<kOpOr>;
    case kOpXor: return BinaryOp<kOpXor>;
    case kOpLess: return BinaryOp<kOpLess>;
    case kOpLessEqual: return BinaryOp<kOpLessEqual>;
    case kOpEqual: return BinaryOp<kOpEqual>;
    case kOpNotEqual: return BinaryOp<kOpNotEqual>;
    case kOpGreaterEqual: return BinaryOp<kOpGreaterEqual>;
    case kOpGreater: return BinaryOp<kOpGreater>;
    case kOpPlus: return BinaryOp<kOpPlus>;
    case kOpMinus: return BinaryOp<kOpMinus>;
    case kOpMultiply: return BinaryOp<kOpMultiply>;
    case kOpDivide: return BinaryOp<kOpDivide>;
    case kOpDiv: return BinaryOp<kOpDiv>;
    case kOpMod: return BinaryOp<kOpMod>;
    case kOpBitOr: return BinaryOp<kOpBitOr>;
    case kOpBitAnd: return BinaryOp<kOpBitAnd>;
    case kOpBitXor: return BinaryOp<kOpBitXor>;
    case kOpShiftLeft: return BinaryOp<kOpShiftLeft>;
    case kOpShiftRight: return BinaryOp<kOpShiftRight>;
  }
  return BinaryOp<0>;  // the general road's "unknown binary operator"
}

// Used for nodes that cannot be evaluated, so running one always fails.
int NotAnExpression(const XNode& n, XRun& run, RValue&) { return Fail(run, n.position, "(Sub-)expression expected."); }

}  // namespace xops

// ---- statements ------------------------------------------------------------

namespace {

// A loop or branch condition: -1 on error, else truth set.
inline int Condition(const XNode& n, const XNode& test, XRun& run, const char* stringMessage, bool& truth) {
  // The test's number form first; otherwise the value is fetched, a string is an error with the
  // caller's message at the statement, and a real decides truth through IsTrue.
  double r;
  if (test.number && test.number(test, run, r)) {
    truth = IsTrue(r);
    return kCompleted;
  }
  RValue tmp;
  const RValue* v = Fetch(test, run, tmp);
  if (!v) return kFailed;
  if (v->IsString()) return Fail(run, n.position, stringMessage);
  truth = IsTrue(v->real);
  return kCompleted;
}

// The compound assignment's combination of the current value and the new
// one, into value; the error stands at the value's position.
inline int Combine(const XNode& n, XRun& run, const RValue& current, RValue& value) {
  // n.op is the compound token; CompoundOperator gives the operator it combines with.
  const int op = CompoundOperator(n.op);
  if (current.IsReal() && value.IsReal()) {
    double v;
    // Division never takes the inline path, leaving division by zero to the general operator;
    // ApplyRealBinary declining also goes there.
    if (op != kOpDivide && ApplyRealBinary(op, current.real, value.real, v)) {
      value.AssignReal(v);
      return kCompleted;
    }
  }
  RValue combined;
  if (const char* error = ApplyBinary(op, current, value, combined)) return Fail(run, n.kids[1]->position, error);
  // The combined value replaces value, which the caller then stores.
  value = std::move(combined);
  return kCompleted;
}

// The assigned value: evaluated into tmp (fresh, as the tree walker's).
inline int AssignedValue(const XNode& n, XRun& run, RValue& tmp) { return Eval(*n.kids[1], run, tmp); }

[[gnu::cold]] int CannotAssign(XRun& run, const XNode& var) {
  return Fail(run, var.position, "Cannot assign to the variable");
}

// The rest of a compound assignment to a local: the value combined with
// what the slot holds (or what reading the local gives while unassigned).
int CombineIntoLocal(const XNode& n, XRun& run, RValue& value) {
  // Reached with the assigned value already evaluated, so it is not evaluated twice.
  const XNode& var = *n.kids[0];
  RVariable& s = run.slots[var.slot];
  if (s.id != 0) {
    if (Combine(n, run, s.value, value) != kCompleted) return kFailed;
  } else {
    RValue current;
    // An unassigned slot is read as the local designator reads it, which fails unless
    // UninitializedZero yields zero; the slot is claimed only after the combination succeeds.
    if (!ReadTarget(run, var.id, kLocalDesignator, 0, current)) return UnknownVariable(run, var, 0);
    if (Combine(n, run, current, value) != kCompleted) return kFailed;
    s.id = var.id;
  }
  s.value = std::move(value);
  return kCompleted;
}

}  // namespace

namespace xops {

int Block(const XNode& n, XRun& run, RValue& result) { return RunStatements(n, run, result); }

// Order: the target's designator and indices are resolved first, then the value, then the current
// value for a compound assignment.
int AssignGeneral(const XNode& n, XRun& run, RValue&) {
  const XNode& var = *n.kids[0];
  int designator, flat;
  if (Resolve(var, run, designator, flat) != kCompleted) return kFailed;
  RValue value;
  if (AssignedValue(n, run, value) != kCompleted) return kFailed;
  if (n.op != kTokAssign) {
    RValue current;
    if (!ReadTarget(run, var.id, designator, flat, current, var.slot)) return UnknownVariable(run, var, flat);
    if (Combine(n, run, current, value) != kCompleted) return kFailed;
  }
  // A failed store reports that the variable cannot be assigned.
  if (!StoreTarget(run, var.id, designator, flat, value, var.slot)) return CannotAssign(run, var);
  return kCompleted;
}

int AssignLocal(const XNode& n, XRun& run, RValue&) {
  const XNode& var = *n.kids[0];
  RVariable& s = run.slots[var.slot];
  const XNode& valueNode = *n.kids[1];
  double r;
  // A real value is stored straight into the slot when it is a plain assignment or a compound one
  // onto a real.
  if (valueNode.number && valueNode.number(valueNode, run, r)) {
    if (n.op == kTokAssign) {
      if (s.id == 0) s.id = var.id;
      s.value.AssignReal(r);
      return kCompleted;
    }
    double v;
    // When this shortcut declines, the code below evaluates the value node a second time.
    if (s.id != 0 && s.value.IsReal() && ApplyRealBinary(CompoundOperator(n.op), s.value.real, r, v)) {
      s.value.AssignReal(v);
      return kCompleted;
    }
  }
  if (n.op == kTokAssign) {
    RValue tmp;
    const RValue* p = Fetch(*n.kids[1], run, tmp);
    if (!p) return kFailed;
    if (s.id == 0) s.id = var.id;
    // A value built in tmp is moved; one pointing into other storage is copied.
    if (p == &tmp)
      s.value = std::move(tmp);
    else
      s.value = *p;
    return kCompleted;
  }
  RValue value;
  if (AssignedValue(n, run, value) != kCompleted) return kFailed;
  return CombineIntoLocal(n, run, value);
}

namespace {

// l Op r for the operators whose result on reals always exists (+, -, *).
template <int Op>
inline double RealOf(double l, double r) {
  // Restricted to operators whose real result always exists, so the declining return of
  // ApplyRealBinary can be ignored.
  static_assert(Op == kOpPlus || Op == kOpMinus || Op == kOpMultiply);
  double v = 0;
  ApplyRealBinary(Op, l, r, v);
  return v;
}

// AssignLocal with the value read as a real in place: set, or combined
// with a real already there; otherwise AssignLocal's full road, which reads
// the (side-effect-free) value again.
template <int Op, class V>
int AssignLocalNumber(const XNode& n, XRun& run, RValue& result) {
  const XNode& var = *n.kids[0];
  RVariable& s = run.slots[var.slot];
  double r;
  // V reads the value without side effects, so falling back to AssignLocal reading it again gives
  // the same value.
  if (V::Get(*n.kids[1], run, r)) {
    if constexpr (Op == kTokAssign) {
      if (s.id == 0) s.id = var.id;
      s.value.AssignReal(r);
      return kCompleted;
    } else if (s.id != 0 && s.value.IsReal()) {
      s.value.AssignReal(RealOf<Op>(s.value.real, r));
      return kCompleted;
    }
  }
  return AssignLocal(n, run, result);
}

// A compound assignment of a value with side effects (a call): evaluated
// once, then combined inline when both are reals.
template <int Op>
int AssignLocalCombine(const XNode& n, XRun& run, RValue&) {
  // The value is evaluated once only, so a call's effects happen once whichever road the
  // combination takes.
  RValue value;
  if (AssignedValue(n, run, value) != kCompleted) return kFailed;
  RVariable& s = run.slots[n.kids[0]->slot];
  if (s.id != 0 && s.value.IsReal() && value.IsReal()) {
    s.value.AssignReal(RealOf<Op>(s.value.real, value.real));
    return kCompleted;
  }
  return CombineIntoLocal(n, run, value);
}

// A value whose number form is known here, so it is called directly (and
// inlined) instead of through the node.
template <XNumber F>
struct KnownLeaf {
  static bool Get(const XNode& n, XRun& run, double& out) { return F(n, run, out); }
};

// `local op= pure call`, the call's reading of its arguments inline.
template <int Op>
XHandler AssignLocalPure(XNumber number) {
  // Pure calls are recognized by their number handler, so their argument reading is inlined too;
  // an unrecognized number form is called through the node.
  if (number == NumberCallPure<LocalArguments<1>>) return AssignLocalNumber<Op, KnownLeaf<NumberCallPure<LocalArguments<1>>>>;
  if (number == NumberCallPure<LocalArguments<2>>) return AssignLocalNumber<Op, KnownLeaf<NumberCallPure<LocalArguments<2>>>>;
  if (number == NumberCallPure<LocalArguments<3>>) return AssignLocalNumber<Op, KnownLeaf<NumberCallPure<LocalArguments<3>>>>;
  if (number == NumberCallPure<AnyArguments>) return AssignLocalNumber<Op, KnownLeaf<NumberCallPure<AnyArguments>>>;
  return AssignLocalNumber<Op, AnyLeaf>;
}

template <int Op>
XHandler AssignLocalFor(const XNode& value) {
  // A value with no number form: a plain assignment gets no handler (null), a compound one
  // evaluates once and combines.
  if (!value.number) {
    if constexpr (Op == kTokAssign)
      return nullptr;
    else
      return AssignLocalCombine<Op>;
  }
  switch (LeafOf(value)) {
    case kLeafLocal: return AssignLocalNumber<Op, LocalLeaf>;
    case kLeafConstant: return AssignLocalNumber<Op, ConstantLeaf>;
    case kLeafArgument: return AssignLocalNumber<Op, ArgumentLeaf>;
    default: return AssignLocalPure<Op>(value.number);
  }
}

}  // namespace

// op is the combining operator, kTokAssign for a plain assignment; only =, +, - and * are shaped,
// all others get null.
XHandler AssignLocalShaped(int op, const XNode& value) {
  switch (op) {
    case kTokAssign: return AssignLocalFor<kTokAssign>(value);
    case kOpPlus: return AssignLocalFor<kOpPlus>(value);
    case kOpMinus: return AssignLocalFor<kOpMinus>(value);
    case kOpMultiply: return AssignLocalFor<kOpMultiply>(value);
  }
  return nullptr;
}

namespace {

// An instance's (or the globals') user variable assigned a value read as a
// real: set, or combined with a real already there; otherwise the general
// handler, which reads the (side-effect-free) value again.
template <int Op>
inline bool AssignUserNumber(CVariableList& list, const XNode& n, XRun& run) {
  const XNode& valueNode = *n.kids[1];
  double r;
  // Declines when the value has no real form or the variable does not exist yet, so creating a
  // variable always goes through the general handler.
  if (!valueNode.number || !valueNode.number(valueNode, run, r)) return false;
  RVariable* v = FindUser(list, *n.kids[0]);
  if (!v) return false;
  if constexpr (Op == kTokAssign) {
    v->value.AssignReal(r);
    return true;
  } else {
    // A compound assignment onto a string is left to the general handler.
    if (!v->value.IsReal()) return false;
    v->value.AssignReal(RealOf<Op>(v->value.real, r));
    return true;
  }
}

template <int Op>
int AssignUserSelfNumber(const XNode& n, XRun& run, RValue& result) {
  if (AssignUserNumber<Op>(UserTable(run, run.self, n.kids[0]->id), n, run)) return kCompleted;
  return AssignUserSelf(n, run, result);
}

template <int Op>
int AssignUserOnNumber(const XNode& n, XRun& run, RValue& result) {
  if (AssignUserNumber<Op>(OnInstance(*n.kids[0], run)->variables, n, run)) return kCompleted;
  return AssignOn(n, run, result);
}

}  // namespace

// on selects the handlers for a self or other designator; the others use self's table or the
// globals.
XHandler AssignUserShaped(int op, bool on) {
  switch (op) {
    case kTokAssign: return on ? AssignUserOnNumber<kTokAssign> : AssignUserSelfNumber<kTokAssign>;
    case kOpPlus: return on ? AssignUserOnNumber<kOpPlus> : AssignUserSelfNumber<kOpPlus>;
    case kOpMinus: return on ? AssignUserOnNumber<kOpMinus> : AssignUserSelfNumber<kOpMinus>;
    case kOpMultiply: return on ? AssignUserOnNumber<kOpMultiply> : AssignUserSelfNumber<kOpMultiply>;
  }
  return nullptr;
}

int AssignLocalIndexed(const XNode& n, XRun& run, RValue& result) {
  const XNode& var = *n.kids[0];
  int flat;
  // An index that is not a plain in-range real goes the general road.
  if (!PlainIndex(var, run, flat)) return AssignGeneral(n, run, result);
  // A real into an element that exists: in place.
  const XNode& valueNode = *n.kids[1];
  RVariable& s = run.slots[var.slot];
  double r;
  // Only a plain assignment of a real to an element that already exists is done in place;
  // SlotElement's pointer is cast to writable because the slot itself is writable here.
  if (n.op == kTokAssign && s.id != 0 && valueNode.number && valueNode.number(valueNode, run, r))
    if (RValue* element = const_cast<RValue*>(SlotElement(s, flat))) {
      element->AssignReal(r);
      return kCompleted;
    }
  RValue value;
  if (AssignedValue(n, run, value) != kCompleted) return kFailed;
  if (n.op != kTokAssign) {
    RValue current;
    // A compound assignment reads the current element through the slot, with the general road's
    // errors and defaults.
    if (!ReadTarget(run, var.id, kLocalDesignator, flat, current, var.slot)) return UnknownVariable(run, var, flat);
    if (Combine(n, run, current, value) != kCompleted) return kFailed;
  }
  // SlotSet claims the slot if needed and creates the element when it is missing.
  SlotSet(run.slots[var.slot], var.id, flat, value);
  return kCompleted;
}

int AssignUserSelf(const XNode& n, XRun& run, RValue&) {
  const XNode& var = *n.kids[0];
  RValue value;
  if (n.op == kTokAssign) {
    // The fetched pointer may point into the same table; StoreUser copies before adding a variable
    // for that reason.
    const RValue* p = Fetch(*n.kids[1], run, value);
    if (!p) return kFailed;
    StoreUser(UserTable(run, run.self, var.id), var, *p);
    return kCompleted;
  }
  if (AssignedValue(n, run, value) != kCompleted) return kFailed;
  // The current value comes from the table when the variable exists, else from the general
  // unqualified read with its error or default.
  if (const RVariable* v = FindUser(UserTable(run, run.self, var.id), var)) {
    if (Combine(n, run, v->value, value) != kCompleted) return kFailed;
  } else {
    RValue current;
    if (!ReadTarget(run, var.id, kUnqualifiedDesignator, 0, current)) return UnknownVariable(run, var, 0);
    if (Combine(n, run, current, value) != kCompleted) return kFailed;
  }
  // The table is looked up again, as the combination might have changed it.
  StoreUser(UserTable(run, run.self, var.id), var, value);
  return kCompleted;
}

// A built-in variable of self or other (the designator fixed), or a user
// variable of either.
int AssignOn(const XNode& n, XRun& run, RValue&) {
  const XNode& var = *n.kids[0];
  CInstance* inst = OnInstance(var, run);
  RValue value;
  // The value is evaluated before the current value is read.
  if (AssignedValue(n, run, value) != kCompleted) return kFailed;
  // A user variable that exists is combined and stored in place without the general read.
  if (n.op != kTokAssign && !var.variable)
    if (const RVariable* v = FindUser(inst->variables, var)) {
      if (Combine(n, run, v->value, value) != kCompleted) return kFailed;
      StoreUser(inst->variables, var, value);
      return kCompleted;
    }
  if (n.op != kTokAssign) {
    RValue current;
    if (!ReadTarget(run, var.id, var.designator, 0, current)) return UnknownVariable(run, var, 0);
    if (Combine(n, run, current, value) != kCompleted) return kFailed;
  }
  // A user variable is stored in the instance's table, created there if missing.
  if (!var.variable) {
    StoreUser(inst->variables, var, value);
    return kCompleted;
  }
  // A built-in variable with no setter, or whose setter rejects the value, cannot be assigned.
  if (!var.variable->set || !var.variable->set(inst, 0, value)) return CannotAssign(run, var);
  return kCompleted;
}

int AssignBuiltinSelf(const XNode& n, XRun& run, RValue&) {
  const XNode& var = *n.kids[0];
  RValue value;
  if (AssignedValue(n, run, value) != kCompleted) return kFailed;
  if (n.op != kTokAssign) {
    RValue current;
    // The current value comes from the getter, which cannot fail.
    var.variable->get(run.self, 0, current);
    if (Combine(n, run, current, value) != kCompleted) return kFailed;
  }
  if (!var.variable->set || !var.variable->set(run.self, 0, value)) return CannotAssign(run, var);
  return kCompleted;
}

int If(const XNode& n, XRun& run, RValue& result) {
  bool truth = false;
  // kids[1] is the then branch and kids[2], when present, the else branch; the branch's code is
  // passed up.
  if (Condition(n, *n.kids[0], run, "Expression expected", truth) != kCompleted) return kFailed;
  if (truth) return Eval(*n.kids[1], run, result);
  if (n.count > 2) return Eval(*n.kids[2], run, result);
  return kCompleted;
}

namespace {

// If with its test's number form known here, so the comparison is inline.
template <XNumber Test>
int IfTested(const XNode& n, XRun& run, RValue& result) {
  const XNode& test = *n.kids[0];
  double r;
  bool truth = false;
  // When the inline test declines, Condition tries again through the node and the general road.
  if (Test(test, run, r))
    truth = IsTrue(r);
  else if (Condition(n, test, run, "Expression expected", truth) != kCompleted)
    return kFailed;
  if (truth) return Eval(*n.kids[1], run, result);
  if (n.count > 2) return Eval(*n.kids[2], run, result);
  return kCompleted;
}

template <int Op, class L>
XHandler IfRight(const XNode& test) {
  // Only the right operand shapes that a local or argument left side can have are matched; no
  // match gives null.
  if (test.number == NumberShaped<Op, L, ConstantLeaf>) return IfTested<NumberShaped<Op, L, ConstantLeaf>>;
  if (test.number == NumberShaped<Op, L, LocalLeaf>) return IfTested<NumberShaped<Op, L, LocalLeaf>>;
  if (test.number == NumberShaped<Op, L, ArgumentLeaf>) return IfTested<NumberShaped<Op, L, ArgumentLeaf>>;
  return nullptr;
}

template <int Op>
struct IfCompared {
  static XHandler Pick(const XNode& test) {
    // Left operands other than a local or an argument give null.
    if (XHandler h = IfRight<Op, LocalLeaf>(test)) return h;
    return IfRight<Op, ArgumentLeaf>(test);
  }
};

// F<Op>::Pick(test) for the comparison operator of a test; null for others.
template <template <int> class F>
XHandler ForComparison(const XNode& test) {
  // Only the six comparison operators are handled; other tests give null.
  switch (test.op) {
    case kOpLess: return F<kOpLess>::Pick(test);
    case kOpLessEqual: return F<kOpLessEqual>::Pick(test);
    case kOpGreater: return F<kOpGreater>::Pick(test);
    case kOpGreaterEqual: return F<kOpGreaterEqual>::Pick(test);
    case kOpEqual: return F<kOpEqual>::Pick(test);
    case kOpNotEqual: return F<kOpNotEqual>::Pick(test);
  }
  return nullptr;
}

}  // namespace

XHandler ComparingIf(const XNode& test) { return ForComparison<IfCompared>(test); }

int While(const XNode& n, XRun& run, RValue& result) {
  const XNode& test = *n.kids[0];
  const XNode& body = *n.kids[1];
  for (;;) {
    // The stop signal is checked before every iteration, so a long loop can be ended.
    if (Platform::StopSignalled()) return StopRunningCode();
    bool truth = false;
    if (Condition(n, test, run, "Boolean expression expected", truth) != kCompleted) return kFailed;
    if (!truth) return kCompleted;
    int c = Eval(body, run, result);
    // break ends the loop as completed; continue goes to the next test; exit or failure is passed
    // up.
    if (c == kBroken) return kCompleted;
    if (c != kCompleted && c != kContinued) return c;
  }
}

int Do(const XNode& n, XRun& run, RValue& result) {
  const XNode& body = *n.kids[0];
  const XNode& test = *n.kids[1];
  // The body runs first, and the loop ends once the test is true.
  for (;;) {
    if (Platform::StopSignalled()) return StopRunningCode();
    int c = Eval(body, run, result);
    if (c == kBroken) return kCompleted;
    if (c != kCompleted && c != kContinued) return c;
    bool truth = false;
    if (Condition(n, test, run, "Boolean expression expected", truth) != kCompleted) return kFailed;
    if (truth) return kCompleted;
  }
}

int For(const XNode& n, XRun& run, RValue& result) {
  // kids[0] is the initializer, kids[1] the test, kids[2] the step and kids[3] the body.
  const XNode& test = *n.kids[1];
  const XNode& step = *n.kids[2];
  const XNode& body = *n.kids[3];
  // The initializer's and step's results go to scratch, so result only ever holds what the body
  // wrote.
  RValue scratch;
  int c = Eval(*n.kids[0], run, scratch);
  if (c != kCompleted) return c;
  for (;;) {
    if (Platform::StopSignalled()) return StopRunningCode();
    bool truth = false;
    if (Condition(n, test, run, "Expression expected", truth) != kCompleted) return kFailed;
    if (!truth) return kCompleted;
    c = Eval(body, run, result);
    if (c == kBroken) return kCompleted;
    if (c != kCompleted && c != kContinued) return c;
    // continue still runs the step, as in any for loop.
    c = Eval(step, run, scratch);
    if (c != kCompleted) return c;
  }
}

namespace {

// A for loop counting a local: `for (...; local < limit; local += constant)`
// (any comparison) with the test and the step done inline
// while the local holds a real; otherwise they run as For runs them.
template <int Cmp, class R>
int CountingForOp(const XNode& n, XRun& run, RValue& result) {
  const XNode& test = *n.kids[1];
  const XNode& step = *n.kids[2];
  const XNode& body = *n.kids[3];
  const XNode& counter = *test.kids[0];
  const XNode& limit = *test.kids[1];
  RVariable& stepped = run.slots[step.kids[0]->slot];
  // The step's constant is read once, since a real constant cannot change while the loop runs.
  const double increment = step.kids[1]->value.real;
  RValue scratch;
  int c = Eval(*n.kids[0], run, scratch);
  if (c != kCompleted) return c;
  for (;;) {
    if (Platform::StopSignalled()) return StopRunningCode();
    double a, b;
    bool truth = false;
    if (LocalLeaf::Get(counter, run, a) && R::Get(limit, run, b))
      truth = CompareResult(Cmp, a - b);
    else if (Condition(n, test, run, "Expression expected", truth) != kCompleted)
      return kFailed;
    if (!truth) return kCompleted;
    c = Eval(body, run, result);
    if (c == kBroken) return kCompleted;
    if (c != kCompleted && c != kContinued) return c;
    // The step is added in place while the stepped local holds a real; otherwise the step node
    // runs.
    if (stepped.id != 0 && stepped.value.IsReal())
      stepped.value.AssignReal(stepped.value.real + increment);
    else if ((c = Eval(step, run, scratch)) != kCompleted)
      return c;
  }
}

template <int Cmp>
struct CountingForWith {
  static XHandler Pick(const XNode& test) {
    if (test.number == NumberShaped<Cmp, LocalLeaf, ConstantLeaf>) return CountingForOp<Cmp, ConstantLeaf>;
    if (test.number == NumberShaped<Cmp, LocalLeaf, LocalLeaf>) return CountingForOp<Cmp, LocalLeaf>;
    if (test.number == NumberShaped<Cmp, LocalLeaf, ArgumentLeaf>) return CountingForOp<Cmp, ArgumentLeaf>;
    return nullptr;
  }
};

}  // namespace

XHandler CountingFor(const XNode& test, const XNode& step) {
  // Only a step of local += real constant qualifies, since AssignLocalShaped gives this handler
  // only for a constant LeafOf saw as real.
  if (step.run != AssignLocalNumber<kOpPlus, ConstantLeaf>) return nullptr;
  return ForComparison<CountingForWith>(test);
}

int Repeat(const XNode& n, XRun& run, RValue& result) {
  RValue count;
  // The count is evaluated once before the loop and rounded by RoundToInt32; zero or less runs the
  // body no times.
  if (Eval(*n.kids[0], run, count) != kCompleted) return kFailed;
  if (count.IsString()) return Fail(run, n.position, "Repeat count must be a number");
  const int32_t times = RoundToInt32(count.real);
  const XNode& body = *n.kids[1];
  for (int32_t i = 0; i < times; ++i) {
    if (Platform::StopSignalled()) return StopRunningCode();
    int c = Eval(body, run, result);
    if (c == kBroken) return kCompleted;
    if (c != kCompleted && c != kContinued) return c;
  }
  return kCompleted;
}

namespace {

int WithBody(const XNode& body, XRun& run, CInstance* inst, RValue& result) {
  // Inside the body, other becomes the instance running the with and self the target; Restore puts
  // both back on every return.
  CInstance* self = run.self;
  CInstance* other = run.other;
  run.other = run.self;
  run.self = inst;
  struct Restore {
    XRun& run;
    CInstance* self;
    CInstance* other;
    ~Restore() {
      run.self = self;
      run.other = other;
    }
  } restore{run, self, other};
  return Eval(body, run, result);
}

// Snapshots of instance lists for with, reused so that a with over many
// instances allocates only while the lists grow. A deque, so a nested with
// adding a level never moves the lists the outer ones are walking.
std::deque<std::vector<CInstance*>> g_withLists;
// Index of the next unused list; each WithList takes one level and gives it back.
size_t g_withDepth = 0;

struct WithList {
  WithList() {
    // A new level is added only the first time this depth is reached; later withs reuse its
    // storage.
    if (g_withLists.size() <= g_withDepth) g_withLists.emplace_back();
    list = &g_withLists[g_withDepth++];
  }
  ~WithList() {
    // Clearing keeps the vector's capacity for the next with at this depth.
    list->clear();
    --g_withDepth;
  }
  std::vector<CInstance*>* list;
};

}  // namespace

int With(const XNode& n, XRun& run, RValue& result) {
  RValue dv;
  if (Eval(*n.kids[0], run, dv) != kCompleted) return kFailed;
  if (dv.IsString()) return Fail(run, n.position, "Object id expected");
  const int d = RoundToInt32(dv.real);
  const XNode& body = *n.kids[1];
  CInstance* single = nullptr;
  bool none = false;
  // WithTarget reports an error, sets none for a target with no instances, sets single for one
  // instance, or leaves both for a list.
  if (const char* error = WithTarget(d, run.self, run.other, single, none)) return Fail(run, n.position, error);
  if (none) return kCompleted;
  if (single) {
    int c = WithBody(body, run, single, result);
    // continue ends the single body as completed; other codes are passed up as they are.
    return c == kContinued ? kCompleted : c;
  }
  // All instances, or those of an object; the list is taken now, so
  // instances made by the body are not visited.
  WithList taken;
  std::vector<CInstance*>& list = *taken.list;
  if (d == kAllDesignator) {
    // When the hook is not set the list stays empty and the body never runs.
    if (CodeHooks.instances.roomInstances) CodeHooks.instances.roomInstances(list);
  } else if (d >= 0) {
    if (CodeHooks.instances.objectInstances) CodeHooks.instances.objectInstances(d, list);
  }
  for (CInstance* inst : list) {
    // Instances destroyed or deactivated since the list was taken are skipped.
    if (!inst || inst->destroyed || inst->deactivated) continue;
    int c = WithBody(body, run, inst, result);
    if (c == kCompleted || c == kContinued) continue;
    // break ends the whole with as completed; exit or failure is passed up.
    return c == kBroken ? kCompleted : c;
  }
  return kCompleted;
}

namespace {

bool SameCase(const RValue& a, const RValue& b) {
  // A string never matches a real; reals must be exactly equal.
  if (a.IsString() != b.IsString()) return false;
  return a.IsString() ? a.str == b.str : a.real == b.real;
}

}  // namespace

int Switch(const XNode& n, XRun& run, RValue& result) {
  RValue value;
  if (Eval(*n.kids[0], run, value) != kCompleted) return kFailed;
  int start = -1;
  // Labels are evaluated in order until one is chosen, so a default reached before a matching case
  // is taken and later cases are not evaluated.
  for (int k = 1; k < n.count && start < 0; ++k) {
    const XNode& label = *n.kids[k];
    if (label.kind == kNodeDefault) start = k;
    if (label.kind != kNodeCase) continue;
    RValue v;
    if (Eval(*label.kids[0], run, v) != kCompleted) return kFailed;
    if (SameCase(value, v)) start = k;
  }
  if (start < 0) return kCompleted;
  // Runs from after the chosen label to the end, passing over later labels, so execution falls
  // through them.
  for (int k = start + 1; k < n.count; ++k) {
    const XNode& s = *n.kids[k];
    if (s.kind == kNodeCase || s.kind == kNodeDefault) continue;
    int c = Eval(s, run, result);
    // break ends the switch as completed; continue, exit or failure is passed up to the enclosing
    // statement.
    if (c == kBroken) return kCompleted;
    if (c != kCompleted) return c;
  }
  return kCompleted;
}

int Return(const XNode& n, XRun& run, RValue& result) {
  // kExited ends the run with the evaluated value left in result.
  return Eval(*n.kids[0], run, result) == kCompleted ? kExited : kFailed;
}
int Exit(const XNode&, XRun&, RValue&) { return kExited; }
int Break(const XNode&, XRun&, RValue&) { return kBroken; }
int Continue(const XNode&, XRun&, RValue&) { return kContinued; }
int Nothing(const XNode&, XRun&, RValue&) { return kCompleted; }

int GlobalVar(const XNode& n, XRun&, RValue&) {
  // Marks each id, so later unqualified reads and writes of it go to the globals.
  for (int k = 0; k < n.count; ++k) MarkGlobal(n.kids[k]->id);
  return kCompleted;
}

int CaseOutside(const XNode& n, XRun& run, RValue&) {
  return Fail(run, n.position, "Case statement only allowed inside switch statement.");
}
int DefaultOutside(const XNode& n, XRun& run, RValue&) {
  return Fail(run, n.position, "Default statement only allowed inside switch statement.");
}
int NotAStatement(const XNode& n, XRun& run, RValue&) { return Fail(run, n.position, "Statement expected."); }

}  // namespace xops

// ---- running a unit ----------------------------------------------------------

RVariable* XSlotStack::Push(int count) {
  // A count of zero has no frame.
  if (count == 0) return nullptr;
  // A frame larger than one chunk gets its own allocation, which the matching Pop frees.
  if (count > kChunk) {
    large_.push_back(std::make_unique<RVariable[]>(size_t(count)));
    return large_.back().get();
  }
  // The next chunk is used when the current one cannot hold the frame; chunks once made are kept
  // and reused.
  if (current_ < 0 || tops_[size_t(current_)] + count > kChunk) {
    ++current_;
    if (size_t(current_) == chunks_.size()) {
      chunks_.push_back(std::make_unique<RVariable[]>(kChunk));
      tops_.push_back(0);
    }
  }
  int& top = tops_[size_t(current_)];
  RVariable* frame = chunks_[size_t(current_)].get() + top;
  top += count;
  return frame;
}

void XSlotStack::Pop(RVariable* frame, int count) {
  if (count == 0) return;
  if (count > kChunk) {
    large_.pop_back();
    return;
  }
  // Every slot is reset to unassigned and its rows freed, so the next frame here starts empty.
  for (int i = 0; i < count; ++i) {
    RVariable& s = frame[i];
    s.id = 0;
    s.value = RValue();
    if (!s.rows.empty()) std::vector<std::vector<RValue>>().swap(s.rows);
  }
  int& top = tops_[size_t(current_)];
  top -= count;
  // An empty chunk hands back to the one before it; chunk 0 stays current once reached.
  if (top == 0 && current_ > 0) --current_;
}


// The out-of-line entry for callers outside this file; script calls here inline RunUnit instead.
bool RunClosures(CInstance* self, CInstance* other, const CCode& code, const XUnit& unit, RValue& result) {
  return RunUnit(self, other, code, unit, result);
}
