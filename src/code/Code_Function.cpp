/*
 * Holds the built-in table fixed by the generated include, and resolves names and indexes across
 * scripts, extension functions and built-ins. Each family fills its handlers through
 * RegisterFunctions, and CallBuiltin reports an entry without a handler instead of calling it.
 * Extension functions are reached only through CodeHooks.extensions; without those hooks, no
 * extension name is found and no extension call succeeds.
 */
#include "code/Code_Function.h"
#include "code/Code_Hooks.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "code/Code_Error.h"
#include "code/Script_Main.h"

namespace {

RFunction g_functions[] = {
#include "code/Code_FunctionTable.inc"
};
constexpr int kCount = sizeof g_functions / sizeof g_functions[0];

}  // namespace

int BuiltinCount() { return kCount; }

const RFunction* BuiltinAt(int index) {
  // A negative or too-large index gives null, so CallBuiltin does nothing for it.
  if (index < 0 || index >= kCount) return nullptr;
  return &g_functions[index];
}

int FindBuiltin(std::string_view name) {
  // A linear search by exact name, which gives the first entry that matches.
  for (int i = 0; i < kCount; ++i)
    if (name == g_functions[i].name) return i;
  return -1;
}

void RegisterFunctions(const BuiltinEntry* entries, int count) {
  for (int i = 0; i < count; ++i) {
    int index = FindBuiltin(entries[i].name);
    if (index < 0) {
      std::fprintf(stderr, "internal error: built-in function %s is not in the registry\n",
                   entries[i].name);
      // Start-up stops here, since a registration with a misspelt name would otherwise leave a
      // built-in silently without a handler.
      std::abort();
    }
    g_functions[index].handler = entries[i].handler;
    g_functions[index].pure = entries[i].pure;
  }
}

bool BuiltinIsBuilt(int index) {
  const RFunction* f = BuiltinAt(index);
  return f && f->handler;
}

void CallBuiltin(int index, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result) {
  const RFunction* f = BuiltinAt(index);
  if (!f) return;
  if (!f->handler) {
    GameError(std::string(f->name) + " is not available yet");
    return;
  }
  f->handler(self, other, argc, args, result);
}

RValue CallBuiltinNamed(std::string_view name, CInstance* self, CInstance* other, std::initializer_list<RValue> args) {
  // Each distinct name is looked up once, and a missing name is cached as -1, so later calls
  // return the default result without searching again. The map keeps the string_view itself, so
  // the name's characters must stay valid for the whole run, as string literals do.
  static std::unordered_map<std::string_view, int> indices;
  auto [it, added] = indices.try_emplace(name, -1);
  if (added) it->second = FindBuiltin(name);
  RValue a[16];
  int n = 0;
  for (const RValue& v : args)
    if (n < 16) a[n++] = v;
  RValue result;
  if (it->second >= 0) CallBuiltin(it->second, self, other, n, a, result);
  return result;
}


int FindFunction(std::string_view name) {
  // Scripts shadow extension functions, which in turn shadow built-ins of the same name.
  int s = FindScript(name);
  if (s >= 0) return kScriptIndexBase + s;
  if (CodeHooks.extensions.find) {
    int e = CodeHooks.extensions.find(name);
    if (e >= 0) return kExtensionIndexBase + e;
  }
  return FindBuiltin(name);
}

int FunctionArgCount(int index) {
  if (index >= kExtensionIndexBase)
    return CodeHooks.extensions.argCount ? CodeHooks.extensions.argCount(index - kExtensionIndexBase) : kInvalidArgCount;
  if (index >= kScriptIndexBase) return kAnyArgCount;
  const RFunction* f = BuiltinAt(index);
  return f ? f->argCount : kInvalidArgCount;
}

bool CallExtensionFunction(int e, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result) {
  // With no hook this returns false with no pending error, which CallNode reports as a
  // non-existing script.
  if (!CodeHooks.extensions.call) return false;
  return CodeHooks.extensions.call(e, self, other, argc, args, result);
}
