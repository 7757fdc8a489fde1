/*
 * Keeps the native library functions that game code defines and then calls by number.
 * ExternalDefine looks up a library file through LibraryCandidatePaths and opens each library name
 * only once into g_loaded. It then finds the export and appends an RExternalFunction whose index
 * becomes the id. ExternalCall converts the game values and calls through the platform layer.
 * ExternalFree and ExternalFreeAll close libraries but keep the definitions, clearing their
 * library pointer, so ids stay stable and later calls return a real 0. The built-ins at the end
 * wrap these operations behind the secure-mode check.
 */
#include "system/External_Call.h"

#include <cstdio>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "system/System_Path.h"
#include "system/System_Run.h"
#include "system/System_Secure.h"

namespace {
// Defined functions, numbered from 0 in order of definition; never shrunk.
std::vector<std::unique_ptr<RExternalFunction>> g_externalFunctions;
}  // namespace

namespace {

// Loaded libraries by name, kept apart from the definitions so a library
// whose export was missing can still be freed.
struct RLoadedLibrary {
  std::string dllName;
  // The open handle, which ExternalFree or ExternalFreeAll closes.
  void* handle;
};
// Holds each library name at most once, compared ignoring case, because ExternalDefine adds an
// entry only when FindLoaded finds none.
std::vector<RLoadedLibrary> g_loaded;

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && EqualNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// The file names a library name stands for: the name itself, then for
// "x.dll" (or plain "x") also "x.so" and "libx.so".
std::vector<std::string> FileNames(std::string_view name) {
  // e.g. "Foo.DLL" gives "Foo.DLL", "Foo.so", "libFoo.so"; "foo" gives "foo", "foo.so",
  // "libfoo.so"; "foo.bin" gives only itself.
  std::vector<std::string> names{std::string(name)};
  // A name without an extension means ".dll", as the system loader has it.
  bool bare = name.find('.') == std::string_view::npos;
  if (bare || EndsWithNoCase(name, ".dll")) {
    // The four characters cut here are the ".dll" suffix.
    std::string base(bare ? name : name.substr(0, name.size() - 4));
    names.push_back(base + ".so");
    names.push_back("lib" + base + ".so");
  }
  return names;
}

// Tries the candidates in order and returns the first that opens; open errors are collected only
// for the message.
void* LoadLibrary(std::string_view dll) {
  std::string errors;
  for (const std::string& path : LibraryCandidatePaths(dll)) {
    // Missing candidates are skipped without a message, so an empty error list means that no file
    // was found at all.
    if (!HostFileExists(path)) continue;
    std::string error;
    if (void* h = Platform::LibraryOpen(path, error)) return h;
    errors += "\n  " + error;
  }
  // Windows libraries cannot load here: say which file was looked for.
  std::fprintf(stderr, "external library %.*s could not be loaded%s\n", int(dll.size()), dll.data(),
               errors.empty() ? " (no matching .so file found)" : errors.c_str());
  return nullptr;
}

RLoadedLibrary* FindLoaded(std::string_view dll) {
  for (RLoadedLibrary& l : g_loaded)
    if (EqualNoCase(l.dllName, dll)) return &l;
  return nullptr;
}

}  // namespace

std::vector<std::string> LibraryCandidatePaths(std::string_view dll) {
  std::vector<std::string> paths;
  std::string norm = NormalisePath(dll);
  size_t slash = norm.rfind('/');
  // With a directory part, every name form is listed in that directory even when no such file
  // exists, using the on-disk spelling when a match ignoring case is found.
  if (slash != std::string::npos) {
    // A path is used as given (with the .so forms in the same directory).
    std::string dir = HostPath(norm.substr(0, slash + 1));
    for (const std::string& n : FileNames(std::string_view(norm).substr(slash + 1))) {
      std::string found = FindNameNoCase(dir, n);
      paths.push_back(dir + (found.empty() ? n : found));
    }
    return paths;
  }
  // Without a directory, only names that exist in a directory, matched ignoring case, are listed;
  // an empty directory string is skipped.
  std::vector<std::string> dirs{ProgramDirectory(), ".", RunTempDirectory};
  for (const std::string& dir : dirs) {
    if (dir.empty()) continue;
    std::string prefix = dir;
    // Joins with exactly one slash; dir is non-empty here, so back() has a character to read.
    if (prefix.back() != '/') prefix += '/';
    for (const std::string& n : FileNames(norm)) {
      std::string found = FindNameNoCase(dir, n);
      if (!found.empty()) paths.push_back(prefix + found);
    }
  }
  return paths;
}

int ExternalDefine(std::string_view dll, std::string_view function, int convention, int resultType,
              const int* argTypes, int argCount) {
  // A count outside 0 to the platform limit gives -1 before any library is opened.
  if (argCount < 0 || argCount > Platform::kLibraryMaxArgs) return -1;
  // More than four arguments are allowed only when all of them are reals.
  if (argCount > 4)
    for (int i = 0; i < argCount; ++i)
      if (argTypes[i] == kTyString) return -1;
  RLoadedLibrary* loaded = FindLoaded(dll);
  if (!loaded) {
    void* h = LoadLibrary(dll);
    if (!h) return -1;
    // loaded points into g_loaded and is used only before any further push_back, so growing the
    // vector cannot invalidate it.
    g_loaded.push_back({std::string(dll), h});
    loaded = &g_loaded.back();
  }
  std::string name(function);
  void* entry = Platform::LibrarySymbol(loaded->handle, name.c_str());
  if (!entry) return -1;
  auto f = std::make_unique<RExternalFunction>();
  f->dllName = std::string(dll);
  f->library = loaded->handle;
  f->functionName = name;
  f->entry = entry;
  f->convention = convention;
  f->signature.argCount = argCount;
  // Any type code other than string is stored as real, so unknown codes count as reals.
  for (int i = 0; i < argCount; ++i) f->signature.argTypes[i] = argTypes[i] == kTyString ? kTyString : kTyReal;
  f->signature.resultType = resultType == kTyString ? kTyString : kTyReal;
  // A signature the platform layer rejects adds no definition, but the library stays loaded.
  if (!Platform::LibraryPrepare(f->signature)) return -1;
  g_externalFunctions.push_back(std::move(f));
  // The id is the index in g_externalFunctions, which never shrinks, so an id keeps naming the
  // same function even after its library is freed.
  return static_cast<int>(g_externalFunctions.size() - 1);
}

void ExternalCall(int id, int argc, const RValue* args, RValue& result) {
  // Every early return leaves this real 0 as the result: an unknown id, a wrong argument count or
  // a freed library.
  result.SetReal(0);
  if (id < 0 || id >= static_cast<int>(g_externalFunctions.size())) return;
  const RExternalFunction& f = *g_externalFunctions[static_cast<size_t>(id)];
  if (argc != f.signature.argCount || !f.library) return;
  // Each argument is converted both to a real and to text; unused slots stay 0 and null.
  double reals[Platform::kLibraryMaxArgs] = {};
  const char* strings[Platform::kLibraryMaxArgs] = {};
  for (int i = 0; i < argc; ++i) {
    reals[i] = ArgReal(args, i);
    strings[i] = ArgText(args, i).data();  // zero-terminated, "" when empty
  }
  double r = 0;
  const char* s = nullptr;
  Platform::LibraryCall(f.signature, f.entry, reals, strings, r, s);
  if (f.signature.resultType == kTyString)
    result.SetString(RString(s ? s : ""));  // copied before anything else runs
  else
    result.SetReal(r);
}

void ExternalFree(std::string_view dll) {
  // Definitions from this library are kept with their library cleared, so their ids stay valid and
  // calls to them return 0.
  for (auto& f : g_externalFunctions)
    if (EqualNoCase(f->dllName, dll)) f->library = nullptr;
  // Only the first match is closed, which is enough because g_loaded never holds a name twice.
  for (size_t i = 0; i < g_loaded.size(); ++i) {
    if (EqualNoCase(g_loaded[i].dllName, dll)) {
      Platform::LibraryClose(g_loaded[i].handle);
      g_loaded.erase(g_loaded.begin() + static_cast<long>(i));
      return;
    }
  }
}

void ExternalFreeAll() {
  for (auto& f : g_externalFunctions) f->library = nullptr;
  for (RLoadedLibrary& l : g_loaded) Platform::LibraryClose(l.handle);
  g_loaded.clear();
}

// ---- built-in functions ---------------------------------------------------------

namespace {

// A type argument of 1 means string and any other value real.
int TypeOf(const RValue* args, int i) { return ArgInt(args, i) == 1 ? kTyString : kTyReal; }

void DefineReport(std::string_view dll, std::string_view name, int convention, int resultType,
                  const int* types, int n, RValue& result) {
  int id = ExternalDefine(dll, name, convention, resultType, types, n);
  result.SetReal(id);
  // The id, -1 included, is the result even when the game error is raised.
  if (id < 0) GameError("Error defining an external function.");
}

BUILTIN(F_external_define) {
  // When secure mode forbids library use, each built-in here returns before setting any result.
  if (!SecureAllows(SecureAction::UseLibrary, "")) return;
  // Argument 4 is the count n and is followed by n type codes, so exactly n + 5 arguments are
  // needed; e.g. a two-argument function takes 7.
  int n = ArgInt(args, 4);
  if (argc < 5 || argc != n + 5) {
    GameError("Wrong number of arguments to external_define()");
    return;
  }
  if (n > 16) {
    GameError("DLL functions can have at most 16 arguments");
    return;
  }
  int types[16] = {};
  for (int i = 0; i < n; ++i) types[i] = TypeOf(args, 5 + i);
  // With more than four arguments, any nonzero type code is rejected, not only the string code 1.
  if (n > 4)
    for (int i = 0; i < n; ++i)
      if (ArgInt(args, 5 + i) != 0) {
        GameError("DLL functions with more than 4 arguments cannot have string arguments");
        return;
      }
  // Argument 2 is passed on as the calling convention and argument 3 as the result type.
  DefineReport(ArgText(args, 0), ArgText(args, 1), ArgInt(args, 2), TypeOf(args, 3), types, n, result);
}

// external_define0..4: (dll, name, argtype1..N, restype)
template <int N>
BUILTIN(F_external_defineN) {
  if (!SecureAllows(SecureAction::UseLibrary, "")) return;
  int types[4] = {};
  for (int i = 0; i < N; ++i) types[i] = TypeOf(args, 2 + i);
  // These forms always use cdecl; the result type follows the N argument types, e.g.
  // external_define2 reads it from argument 4.
  DefineReport(ArgText(args, 0), ArgText(args, 1), kCallCdecl, TypeOf(args, 2 + N), types, N, result);
}

// external_define5..8: (dll, name, restype), all arguments real
template <int N>
BUILTIN(F_external_define_reals) {
  if (!SecureAllows(SecureAction::UseLibrary, "")) return;
  int types[N] = {};
  // The types stay all 0, which is real; the result type is argument 2.
  DefineReport(ArgText(args, 0), ArgText(args, 1), kCallCdecl, TypeOf(args, 2), types, N, result);
}

BUILTIN(F_external_call) {
  if (!SecureAllows(SecureAction::UseLibrary, "")) return;
  // Argument 0 is the id and the rest are passed on; ExternalCall returns 0 unless their count
  // matches the definition.
  if (argc < 1) return;
  ExternalCall(ArgInt(args, 0), argc - 1, args + 1, result);
}

template <int N>
BUILTIN(F_external_callN) {
  if (!SecureAllows(SecureAction::UseLibrary, "")) return;
  // The count passed is N, and ExternalCall compares it with the definition.
  ExternalCall(ArgInt(args, 0), N, args + 1, result);
}

BUILTIN(F_external_free) {
  if (!SecureAllows(SecureAction::UseLibrary, "")) return;
  ExternalFree(ArgText(args, 0));
}

// The name game code uses for each built-in; the numbered forms fix the argument count in the
// name.
const BuiltinEntry kExternalFunctions[] = {
    {"external_define", F_external_define},
    {"external_call", F_external_call},
    {"external_free", F_external_free},
    {"external_define0", F_external_defineN<0>},
    {"external_define1", F_external_defineN<1>},
    {"external_define2", F_external_defineN<2>},
    {"external_define3", F_external_defineN<3>},
    {"external_define4", F_external_defineN<4>},
    {"external_define5", F_external_define_reals<5>},
    {"external_define6", F_external_define_reals<6>},
    {"external_define7", F_external_define_reals<7>},
    {"external_define8", F_external_define_reals<8>},
    {"external_call0", F_external_callN<0>},
    {"external_call1", F_external_callN<1>},
    {"external_call2", F_external_callN<2>},
    {"external_call3", F_external_callN<3>},
    {"external_call4", F_external_callN<4>},
    {"external_call5", F_external_callN<5>},
    {"external_call6", F_external_callN<6>},
    {"external_call7", F_external_callN<7>},
    {"external_call8", F_external_callN<8>},
};

}  // namespace

void RegisterExternalFunctions() {
  RegisterFunctions(kExternalFunctions, sizeof kExternalFunctions / sizeof kExternalFunctions[0]);
}
