/*
 * Keeps the built-in variable table and the argument values that scripts see. Entries are appended
 * by RegisterBuiltinVariable and found by position, either through the Get and Set wrappers or
 * directly through BuiltinVariableAt. The sixteen argument variables read and write through the
 * Arguments pointer. ArgumentFrame points it at a frame borrowed from ArgumentValues and restores
 * it afterwards. Every argument write sets ArgumentsWritten, which makes that frame clear all
 * sixteen values when it is popped.
 */
#include "code/Variable_BuiltIn.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {
RValue g_baseArguments[16];
}
RValue* Arguments = g_baseArguments;
bool ArgumentsWritten = false;
ArgumentStack ArgumentValues;

// Frames stay where they are for as long as they are in use: the stack grows
// by chunks and keeps them.
void ArgumentStack::NextChunk() {
  // On the first call begin_ is still null, so the stack starts at chunk 0. Later calls move to
  // the next chunk and allocate it only if it was never made, so chunks left by PreviousChunk are
  // reused and no further allocation happens.
  const size_t next = begin_ ? chunk_ + 1 : 0;
  if (next == chunks_.size()) chunks_.push_back(std::make_unique<Frame[]>(kFramesPerChunk));
  chunk_ = next;
  begin_ = next_ = chunks_[next].get();
  end_ = begin_ + kFramesPerChunk;
}

void ArgumentStack::PreviousChunk() {
  // Pop calls this when next_ sits at the start of a chunk, meaning the frame being popped is the
  // last of the previous chunk. next_ is left at that chunk's end so that Pop's decrement lands on
  // that frame.
  begin_ = chunks_[--chunk_].get();
  end_ = next_ = begin_ + kFramesPerChunk;
}

void ResetArguments() {
  // Also drops whatever values were left in the base set, which is what Arguments shows outside
  // every ArgumentFrame.
  Arguments = g_baseArguments;
  for (RValue& a : g_baseArguments) a = RValue();
}

namespace {

std::vector<RBuiltinVariable> g_table;

// argument[i]: indices outside 0..15 use element 0.
void GetArgumentArray(CInstance*, int flat, RValue& out) { out = Arguments[flat >= 0 && flat < 16 ? flat : 0]; }
// As with the getter, argument[20] or argument[-1] lands on argument0. The flag makes the
// enclosing frame clear all 16 values.
bool SetArgumentArray(CInstance*, int flat, const RValue& v) {
  Arguments[flat >= 0 && flat < 16 ? flat : 0] = v;
  ArgumentsWritten = true;
  return true;
}

template <int N>
void GetArgument(CInstance*, int, RValue& out) {
  // Each N gets its own instantiation, so each argumentN has a distinct getter address, which
  // ArgumentVariableNumber tells apart.
  out = Arguments[N];
}
template <int N>
bool SetArgument(CInstance*, int, const RValue& v) {
  Arguments[N] = v;
  ArgumentsWritten = true;
  return true;
}

template <int... N>
void RegisterArguments(std::integer_sequence<int, N...>) {
  (RegisterBuiltinVariable("argument" + std::to_string(N), GetArgument<N>, SetArgument<N>), ...);
}

}  // namespace

int RegisterBuiltinVariable(std::string_view name, BuiltinGetter get, BuiltinSetter set, double CInstance::*real) {
  // The cap is kMaxBuiltinVariables (500); a refused entry gets -1 and is not added.
  if (static_cast<int>(g_table.size()) >= kMaxBuiltinVariables) {
    std::fprintf(stderr, "INTERNAL ERROR: Adding too many variables\n");
    return -1;
  }
  g_table.push_back(RBuiltinVariable{std::string(name), get, set, real});
  return static_cast<int>(g_table.size()) - 1;
}

void RegisterCodeVariables() {
  // Only an empty table is filled, so argument takes id 0 and argumentN takes id N + 1, and the
  // world's entries follow from 17.
  if (!g_table.empty()) return;
  RegisterBuiltinVariable("argument", GetArgumentArray, SetArgumentArray);
  RegisterArguments(std::make_integer_sequence<int, 16>());
}

int BuiltinVariableCount() { return static_cast<int>(g_table.size()); }

int FindBuiltinVariable(std::string_view name) {
  // The search is linear and exact; with duplicate names the first one registered wins.
  for (size_t i = 0; i < g_table.size(); ++i)
    if (g_table[i].name == name) return static_cast<int>(i);
  return -1;
}

std::string BuiltinVariableName(int id) {
  if (id < 0 || id >= static_cast<int>(g_table.size())) return "<unknown built-in variable>";
  return g_table[id].name;
}

bool BuiltinVariableGet(int id, CInstance* self, int flat, RValue& out) {
  // Also false for an entry registered without a getter; out is then untouched.
  if (id < 0 || id >= static_cast<int>(g_table.size()) || !g_table[id].get) return false;
  g_table[id].get(self, flat, out);
  return true;
}

const RBuiltinVariable* BuiltinVariableAt(int id) {
  if (id < 0 || id >= static_cast<int>(g_table.size())) return nullptr;
  return &g_table[size_t(id)];
}

namespace {
template <int... N>
int ArgumentNumberOf(BuiltinGetter get, std::integer_sequence<int, N...>) {
  int found = -1;
  ((get == GetArgument<N> ? found = N : 0), ...);
  return found;
}
}  // namespace

int ArgumentVariableNumber(int id) {
  const RBuiltinVariable* v = BuiltinVariableAt(id);
  if (!v || !v->get) return -1;
  return ArgumentNumberOf(v->get, std::make_integer_sequence<int, 16>());
}

bool BuiltinVariableSet(int id, CInstance* self, int flat, const RValue& value) {
  if (id < 0 || id >= static_cast<int>(g_table.size()) || !g_table[id].set) return false;
  // The setter's own result is passed on, so a setter may refuse a value.
  return g_table[id].set(self, flat, value);
}

