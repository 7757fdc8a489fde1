#include "code/Script_Main.h"

#include <memory>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"

namespace {

struct RScriptEntry {
  bool exists = false;
  std::string name;
  std::string source;
  std::unique_ptr<CCode> code;  // made on compilation
};

std::vector<RScriptEntry> g_scripts;

RScriptEntry* Entry(int s) {
  if (s < 0 || s >= static_cast<int>(g_scripts.size()) || !g_scripts[s].exists) return nullptr;
  return &g_scripts[s];
}

}  // namespace

int ScriptAdd(std::string_view name, std::string_view source) {
  RScriptEntry e;
  e.exists = true;
  e.name = name;
  e.source = source;
  g_scripts.push_back(std::move(e));
  return static_cast<int>(g_scripts.size()) - 1;
}

void ScriptDelete(int s) {
  if (RScriptEntry* e = Entry(s)) *e = RScriptEntry();
}

void ScriptsClear() { g_scripts.clear(); }
int ScriptCount() { return static_cast<int>(g_scripts.size()); }

int FindScript(std::string_view name) {
  for (size_t i = 0; i < g_scripts.size(); ++i)
    if (g_scripts[i].exists && g_scripts[i].name == name) return static_cast<int>(i);
  return -1;
}

bool ScriptExists(int s) { return Entry(s) != nullptr; }

std::string ScriptName(int s) {
  const RScriptEntry* e = Entry(s);
  return e ? e->name : "<undefined>";
}

std::string ScriptText(int s) {
  const RScriptEntry* e = Entry(s);
  return e ? e->source : "";
}

CCode* ScriptCode(int s) {
  RScriptEntry* e = Entry(s);
  if (!e) return nullptr;
  if (!e->code) {
    auto code = std::make_unique<CCode>(e->source, false);
    if (!code->Compile()) return nullptr;
    e->code = std::move(code);
  }
  return e->code.get();
}

bool CompileScripts() {
  for (int s = 0; s < ScriptCount(); ++s) {
    if (!ScriptExists(s) || ScriptCode(s)) continue;
    ReportError("COMPILATION ERROR in Script: " + ScriptName(s) + "\r" + CodeErrorText, true);
    return false;
  }
  return true;
}

// ---- script functions ---------------------------------------------------

namespace {

void FnScriptExists(CInstance*, CInstance*, int, RValue* args, RValue& result) {
  result.SetReal(BoolReal(ScriptExists(RoundToInt32(args[0].real))));
}

void FnScriptGetName(CInstance*, CInstance*, int, RValue* args, RValue& result) {
  result.SetString(RString(ScriptName(RoundToInt32(args[0].real))));
}

void FnScriptGetText(CInstance*, CInstance*, int, RValue* args, RValue& result) {
  result.SetString(RString(ScriptText(RoundToInt32(args[0].real))));
}

void FnScriptExecute(CInstance* self, CInstance* other, int argc, RValue* args, RValue& result) {
  if (argc < 1) return;
  const int s = RoundToInt32(args[0].real);
  if (!ScriptExists(s)) {
    GameError("Trying to execute non-existing script.");
    return;
  }
  RValue rest[kMaxFunctionArgs];
  for (int i = 1; i < argc; ++i) rest[i - 1] = args[i];
  if (CallScript(s, self, other, argc - 1, rest, result)) return;
  std::string text = CodeErrorText;
  ClearCodeError();
  GameError(text);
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
