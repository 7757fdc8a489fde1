/*
 * Script operations on the Scripts resource table: adding, deleting, looking up and reading
 * scripts by index, plus the script_* built-ins. ScriptCode compiles a script the first time it is
 * asked and keeps the unit in the record. CompileScripts applies that to every live index and
 * stops at the first failure, reporting the compiler's message. script_execute drops its first
 * argument and calls the script through CallScript.
 */
#include "code/Script_Main.h"

#include <memory>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Script_Class.h"

// The scripts live in the resource table the loader fills; indices never
// move, so a script's number is its resource index.

int ScriptAdd(std::string_view name, std::string_view source) {
  auto script = std::make_unique<CScript>();
  script->code = std::string(source);
  return Scripts.Add(std::move(script), std::string(name));
}

void ScriptDelete(int s) { Scripts.Delete(s); }
void ScriptsClear() { Scripts.Clear(); }
int ScriptCount() { return Scripts.Count(); }
int FindScript(std::string_view name) { return Scripts.Find(name); }
bool ScriptExists(int s) { return Scripts.Exists(s); }
std::string ScriptName(int s) { return Scripts.Name(s); }

std::string ScriptText(int s) {
  const CScript* e = Scripts.Get(s);
  // An unknown or deleted index gives empty text.
  return e ? e->code : "";
}

CCode* ScriptCode(int s) {
  CScript* e = Scripts.Get(s);
  if (!e) return nullptr;
  if (!e->compiled) {
    auto code = std::make_unique<CCode>(e->code, false);
    // Nothing is stored on failure, so the next call compiles again, and the compiler's message
    // stays in Errors for CompileScripts.
    if (!code->Compile()) return nullptr;
    e->compiled = std::move(code);
  }
  return e->compiled.get();
}

bool CompileScripts() {
  for (int s = 0; s < ScriptCount(); ++s) {
    // Deleted indices are skipped; a null unit means compilation failed.
    if (!ScriptExists(s) || ScriptCode(s)) continue;
    ReportError("COMPILATION ERROR in Script: " + ScriptName(s) + "\r" + Errors.codeText, true);
    return false;
  }
  return true;
}

// ---- script functions ---------------------------------------------------

namespace {

BUILTIN(FnScriptExists) { result.SetReal(BoolReal(ScriptExists(ArgInt(args, 0)))); }

BUILTIN(FnScriptGetName) { result.SetString(RString(ScriptName(ArgInt(args, 0)))); }

BUILTIN(FnScriptGetText) { result.SetString(RString(ScriptText(ArgInt(args, 0)))); }

BUILTIN(FnScriptExecute) {
  if (argc < 1) return;
  const int s = ArgInt(args, 0);
  if (!ScriptExists(s)) {
    GameError("Trying to execute non-existing script.");
    return;
  }
  RValue rest[kMaxFunctionArgs];
  // rest holds the arguments after the script index, each moved down by one.
  for (int i = 1; i < argc; ++i) rest[i - 1] = args[i];
  if (CallScript(s, self, other, argc - 1, rest, result)) return;
  std::string text = Errors.codeText;
  ClearCodeError();
  GameError(text);
  // After the error is reported, the call yields the string ERROR.
  result = RValue("ERROR");
}

const BuiltinEntry kScriptFunctions[] = {
    {"script_exists", FnScriptExists},
    {"script_get_name", FnScriptGetName},
    {"script_name", FnScriptGetName},
    {"script_get_text", FnScriptGetText},
    {"script_execute", FnScriptExecute},
};

}  // namespace

void RegisterScriptFunctions() {
  RegisterFunctions(kScriptFunctions, sizeof kScriptFunctions / sizeof kScriptFunctions[0]);
}
