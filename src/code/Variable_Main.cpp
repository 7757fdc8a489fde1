/*
 * Maps variable names to ids, holds the global variable table with its globalvar marks, and
 * resolves designators to instances through hooks the world installs. Built-in names take their
 * table ids, and user names get ids from 100000 on first use. Reads and writes on an instance go
 * to the built-in table for ids below 10000 and to the instance's own list otherwise. The
 * variable_global_* and variable_local_* functions turn a name and up to two indices into that id
 * and a flat index.
 */
#include "code/Variable_Main.h"
#include "code/Code_Hooks.h"

#include <memory>
#include <unordered_map>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Variable_BuiltIn.h"
#include "code/Instance_Class.h"

CVariableList GlobalVariables;
// Covers user ids 100000 to 109999 at the start; MarkGlobal grows it for higher ids.
std::vector<bool> GlobalVarMarks(10000, false);

namespace {

std::unordered_map<std::string, int> g_userIds;
std::vector<std::string> g_userNames;

}  // namespace

int VariableId(std::string_view name) {
  // Built-in names are checked first, so a user name never shadows one.
  int builtin = FindBuiltinVariable(name);
  if (builtin >= 0) return builtin;
  std::string key(name);
  auto it = g_userIds.find(key);
  if (it != g_userIds.end()) return it->second;
  // Ids are handed out in order: the first new name gets 100000 and the next 100001. Nothing here
  // removes a name, so an id stays bound to it.
  int id = kFirstUserVariable + static_cast<int>(g_userNames.size());
  g_userIds.emplace(key, id);
  g_userNames.push_back(std::move(key));
  return id;
}

std::string VariableName(int id) {
  // Every id below 100000 goes to the built-in table, which answers for ids it never registered.
  if (id < kFirstUserVariable) return BuiltinVariableName(id);
  size_t k = static_cast<size_t>(id - kFirstUserVariable);
  if (k >= g_userNames.size()) return "<unknown variable>";
  return g_userNames[k];
}

void ResetGlobals() {
  GlobalVariables.Clear();
  GlobalVarMarks.assign(10000, false);
}

void MarkGlobal(int id) {
  // Built-in ids carry no mark.
  if (id < kFirstUserVariable) return;
  size_t k = static_cast<size_t>(id - kFirstUserVariable);
  // The vector grows to 1000 past the id: id 112345 has k 12345 and makes the vector 13345 long.
  if (k >= GlobalVarMarks.size()) GlobalVarMarks.resize(static_cast<size_t>(id - 99000), false);
  GlobalVarMarks[k] = true;
  GlobalVariables.Ensure(id);
}

std::vector<CInstance*> RoomInstances() {
  std::vector<CInstance*> list;
  // Without the hook the list stays empty.
  if (CodeHooks.instances.roomInstances) CodeHooks.instances.roomInstances(list);
  return list;
}

std::vector<CInstance*> ObjectInstances(int object) {
  std::vector<CInstance*> list;
  if (CodeHooks.instances.objectInstances) CodeHooks.instances.objectInstances(object, list);
  return list;
}

namespace {

CInstance* FirstLive(const std::vector<CInstance*>& list) {
  for (CInstance* inst : list)
    if (inst && !inst->destroyed && !inst->deactivated) return inst;
  return nullptr;
}

}  // namespace

CInstance* FindDesignatedInstance(int d, CInstance* self, CInstance* other) {
  // Self and other come back as given, even when null.
  if (d == kSelfDesignator) return self;
  if (d == kOtherDesignator) return other;
  if (d == kAllDesignator) return FirstLive(RoomInstances());
  if (d >= 0 && d < kFirstUserVariable) return FirstLive(ObjectInstances(d));
  // An id lookup refuses destroyed instances but, unlike the two list cases, accepts deactivated
  // ones. Every other designator, such as noone or global, names no instance.
  if (d >= kFirstUserVariable && CodeHooks.instances.findById) {
    CInstance* inst = CodeHooks.instances.findById(d);
    return inst && !inst->destroyed ? inst : nullptr;
  }
  return nullptr;
}

bool ReadInstanceVariable(CInstance* inst, int id, int flat, RValue& out) {
  // For ids at or above the limit inst must be non-null; built-in getters receive it as self.
  if (id < kBuiltinIdLimit) return BuiltinVariableGet(id, inst, flat, out);
  return inst->variables.Get(id, flat, out);
}

bool StoreInstanceVariable(CInstance* inst, int id, int flat, const RValue& value) {
  if (id < kBuiltinIdLimit) return BuiltinVariableSet(id, inst, flat, value);
  inst->variables.Set(id, flat, value);
  return true;
}

// ---- variable_global_* and variable_local_* -------------------------------

namespace {

// The flat index of the array forms, or -1 for an index that passes the
// upper-bound test but is negative (reads give 0, writes do nothing). An
// index of 32000 or more reports its error and gives -2.
int FlatIndex(const RValue* index, int dims) {
  // An int64 holds 31999 * 32000 + 31999 without wrapping. With two indices 3 and 5 the result is
  // 96005, with one index i it is just i, and with none it is 0.
  int64_t flat = 0;
  bool negative = false;
  for (int k = 0; k < dims; ++k) {
    int32_t i = ArgInt(index, k);
    if (i >= kArrayDimension) {
      GameError("Array index >= 32000");
      return -2;
    }
    // A negative index is remembered rather than returned at once, so a later index of 32000 or
    // more still reports its error.
    if (i < 0) negative = true;
    flat = flat * kArrayDimension + i;
  }
  return negative ? -1 : static_cast<int>(flat);
}

void GetGlobal(RValue* args, int dims, RValue& result) {
  int flat = FlatIndex(args + 1, dims);
  // On a bad index or a missing variable, result keeps what the caller put there.
  if (flat < 0) return;
  RValue v;
  // args[0] is the name and args[1..dims] are the indices. VariableId gives an unknown name a new
  // user id, even on a read.
  if (GlobalVariables.Get(VariableId(ArgText(args, 0)), flat, v)) result = v;
}

void GetLocal(CInstance* self, RValue* args, int dims, RValue& result) {
  int flat = FlatIndex(args + 1, dims);
  if (flat < 0 || !self) return;
  RValue v;
  if (ReadInstanceVariable(self, VariableId(ArgText(args, 0)), flat, v)) result = v;
}

void SetGlobal(RValue* args, int dims) {
  int flat = FlatIndex(args + 1, dims);
  if (flat < 0) return;
  // The value to store follows the indices, at args[dims + 1].
  GlobalVariables.Set(VariableId(ArgText(args, 0)), flat, args[dims + 1]);
}

void SetLocal(CInstance* self, RValue* args, int dims) {
  int flat = FlatIndex(args + 1, dims);
  if (flat < 0 || !self) return;
  StoreInstanceVariable(self, VariableId(ArgText(args, 0)), flat, args[dims + 1]);
}

BUILTIN(FnGlobalExists) {
  RValue v;
  // Element 0 of any entry in the table is always found, so every variable present counts as
  // existing.
  result.SetReal(BoolReal(GlobalVariables.Get(VariableId(ArgText(args, 0)), 0, v)));
}
BUILTIN(FnLocalExists) {
  RValue v;
  // Without a self instance the answer is false.
  result.SetReal(BoolReal(self && ReadInstanceVariable(self, VariableId(ArgText(args, 0)), 0, v)));
}
BUILTIN(FnGlobalGet) { GetGlobal(args, 0, result); }
BUILTIN(FnLocalGet) { GetLocal(self, args, 0, result); }
BUILTIN(FnGlobalArrayGet) { GetGlobal(args, 1, result); }
BUILTIN(FnLocalArrayGet) { GetLocal(self, args, 1, result); }
BUILTIN(FnGlobalArray2Get) { GetGlobal(args, 2, result); }
BUILTIN(FnLocalArray2Get) { GetLocal(self, args, 2, result); }
BUILTIN(FnGlobalSet) { SetGlobal(args, 0); }
BUILTIN(FnLocalSet) { SetLocal(self, args, 0); }
BUILTIN(FnGlobalArraySet) { SetGlobal(args, 1); }
BUILTIN(FnLocalArraySet) { SetLocal(self, args, 1); }
BUILTIN(FnGlobalArray2Set) { SetGlobal(args, 2); }
BUILTIN(FnLocalArray2Set) { SetLocal(self, args, 2); }

// Each name maps to one handler, and all 14 entries are handed over by RegisterVariableFunctions.
const BuiltinEntry kVariableFunctions[] = {
    {"variable_global_exists", FnGlobalExists},
    {"variable_local_exists", FnLocalExists},
    {"variable_global_get", FnGlobalGet},
    {"variable_local_get", FnLocalGet},
    {"variable_global_array_get", FnGlobalArrayGet},
    {"variable_local_array_get", FnLocalArrayGet},
    {"variable_global_array2_get", FnGlobalArray2Get},
    {"variable_local_array2_get", FnLocalArray2Get},
    {"variable_global_set", FnGlobalSet},
    {"variable_local_set", FnLocalSet},
    {"variable_global_array_set", FnGlobalArraySet},
    {"variable_global_array2_set", FnGlobalArray2Set},
    {"variable_local_array_set", FnLocalArraySet},
    {"variable_local_array2_set", FnLocalArray2Set},
};

}  // namespace

void RegisterVariableFunctions() {
  RegisterFunctions(kVariableFunctions, sizeof kVariableFunctions / sizeof kVariableFunctions[0]);
}
