// The registry of built-in functions. The generated table fixes every name,
// argument count and index; each family of functions registers its handlers
// from one table of its own, and a name without a handler reports that it is
// not available yet.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "code/Code_Error.h"
#include "code/Code_Value.h"

struct CInstance;

constexpr int kMaxFunctionArgs = 16;
constexpr int kAnyArgCount = -1;
constexpr int kScriptIndexBase = 100000;
constexpr int kExtensionIndexBase = 500000;

// handler(self, other, argument count, 16 arguments, result preset to real 0)
using BuiltinHandler = void (*)(CInstance* self, CInstance* other, int argc, RValue* args,
                                RValue& result);

// A built-in's form for calls whose arguments are all reals, for the hot
// calls of games (structure elements, arithmetic): it changes nothing and
// reports nothing. It gives its result where that is stored already, or in tmp, or
// null when the handler must run instead (which reports what is wrong). A
// value it points at stays valid until the next call of a built-in.
using PureHandler = const RValue* (*)(const double* args, int argc, RValue& tmp);

struct RFunction {
  const char* name;
  int argCount;  // exact count, or kAnyArgCount for 0..16
  int group;     // registration group 1..13
  BuiltinHandler handler = nullptr;  // until its family registers it
  PureHandler pure = nullptr;        // optional, beside the handler
};

struct BuiltinEntry {
  const char* name;
  BuiltinHandler handler;
  PureHandler pure = nullptr;
};

// ---- writing a handler ---------------------------------------------------
//
//   BUILTIN(SpriteGetWidth) { result.SetReal(...ArgInt(args, 0)...); }
//
// Every handler has the BuiltinHandler shape with the same parameter names,
// so a family's handlers read alike and any of them may use any parameter.
#define BUILTIN(name)                                                                                       \
  void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, \
            [[maybe_unused]] RValue* args, [[maybe_unused]] RValue& result)

// Argument i read as each kind of parameter. A real argument read as text
// gives "" and a text read as a number gives its real field, as every
// built-in has always read them.
inline double ArgReal(const RValue* args, int i) { return args[i].real; }
inline int32_t ArgInt(const RValue* args, int i) { return RoundToInt32(args[i].real); }
inline int64_t ArgInt64(const RValue* args, int i) { return RoundToInt64(args[i].real); }
inline bool ArgBool(const RValue* args, int i) { return IsTrue(args[i]); }
// Converts to std::string_view; .str() when a copy is needed.
inline const RString& ArgText(const RValue* args, int i) { return args[i].str; }

// What a lookup found, or null after reporting message (the family's own
// text for a missing resource, structure, tile, ...).
template <class T>
inline T* FoundOrReport(T* found, std::string_view message) {
  if (!found) GameError(message);
  return found;
}
// The resource argument i names in a table with Get(int) (sprites,
// backgrounds, paths, fonts, ...), or null after reporting message.
template <class Table>
inline auto* ArgResource(const Table& table, const RValue* args, int i, std::string_view message) {
  return FoundOrReport(table.Get(ArgInt(args, i)), message);
}

// Number of built-in functions (1252).
int BuiltinCount();
// The entry of a built-in index, or null outside the registry.
const RFunction* BuiltinAt(int index);
// Built-in index of a name (exact, case-sensitive), or -1.
int FindBuiltin(std::string_view name);
// Installs a family's handlers. Every name must exist in the table; an
// unknown name is a programming error and aborts start-up with a message.
void RegisterFunctions(const BuiltinEntry* entries, int count);
// True when the built-in has a handler.
bool BuiltinIsBuilt(int index);
// Calls a built-in; one without a handler reports "<name> is not available yet".
void CallBuiltin(int index, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result);
// Calls the built-in of that name (its index looked up once per name) with up
// to 16 arguments; what it returns. For families built on other families.
RValue CallBuiltinNamed(std::string_view name, CInstance* self, CInstance* other,
                        std::initializer_list<RValue> args = {});

// ---- the whole index space ----------------------------------------------

// Extension functions live with the extension packages; these hooks reach
// them. Until they are installed there are none.
struct ExtensionFunctionHooks {
  int (*find)(std::string_view name) = nullptr;  // extension number or -1
  int (*argCount)(int e) = nullptr;
  // Runs extension function e; false when code it runs failed (the pending
  // code error then holds the message).
  bool (*call)(int e, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result) = nullptr;
};

// Finds a name among the scripts, then the extension functions, then the
// built-in functions: the function index, or -1.
int FindFunction(std::string_view name);
// The argument count of any index: scripts take any number (-1), a built-in
// index outside the registry gives -100, which fails every count check.
int FunctionArgCount(int index);
constexpr int kInvalidArgCount = -100;
bool CallExtensionFunction(int e, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result);
