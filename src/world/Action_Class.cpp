/*
 * Resolves action function names to function indices, and reads and writes actions as records.
 * Once BuildActionFunctionIndex has run, lookups use a name map. Otherwise they search scripts,
 * extension functions and built-ins in that order, and ClearActionFunctionIndex returns to
 * searching. AfterRead uses this lookup so that each call action carries its index once it is
 * loaded.
 */
#include "world/Action_Class.h"

#include <unordered_map>

#include "code/Code_Function.h"
#include "code/Extension_Class.h"
#include "code/Script_Class.h"
#include "gamefile/Game_Data.h"


namespace {

std::unordered_map<std::string, int32_t> g_index;
bool g_indexBuilt = false;

}  // namespace

void BuildActionFunctionIndex() {
  g_index.clear();
  // emplace keeps the first entry of a name: scripts, then extension
  // functions, then built-ins, each lowest index first.
  for (int i = 0; i < Scripts.Count(); ++i)
    if (Scripts.Exists(i)) g_index.emplace(Scripts.Name(i), kScriptIndexBase + i);
  for (const auto& p : ExtensionPackages)
    for (const auto& f : p.files)
      for (const auto& fn : f.functions) g_index.emplace(fn.name, kExtensionIndexBase + fn.id);
  for (int i = 0; i < BuiltinCount(); ++i) g_index.emplace(BuiltinAt(i)->name, i);
  g_indexBuilt = true;
}

void ClearActionFunctionIndex() {
  g_index.clear();
  g_indexBuilt = false;
}

// Without the map, a script name wins over an extension function, and that wins over a built-in.
// Each kind is offset by its base, so a script at 3 gives kScriptIndexBase + 3.
int32_t ActionFunctionIndex(const std::string& name) {
  if (g_indexBuilt) {
    auto it = g_index.find(name);
    return it == g_index.end() ? -1 : it->second;
  }
  int script = Scripts.Find(name);
  if (script >= 0) return kScriptIndexBase + script;
  int ext = FindExtensionFunctionId(name);
  if (ext >= 0) return kExtensionIndexBase + ext;
  return FindBuiltin(name);
}

// Resetting to defaults first clears the resolved index and every stored field, so nothing from an
// earlier record survives the read.
bool CAction::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void CAction::SaveToStream(CStream& s) const { WriteRecord(s, *this); }

void CAction::ReadableAction(const std::string& verb) {
  struct RControl {
    const char* verb;
    int32_t kind;
  };
  // The control verbs give kinds 1 to 6, and only var (kind 6) may be relative. Library and action
  // ids are set for every verb.
  static constexpr RControl kControls[] = {{"begin", 1}, {"end", 2}, {"else", 3}, {"exit", 4}, {"repeat", 5}, {"var", 6}};
  libraryId = 1;
  actionId = 0;
  for (const RControl& c : kControls)
    if (verb == c.verb) {
      kind = c.kind;
      mayBeRelative = c.kind == 6;
      // A variable action runs as the code "name = value" it stands for.
      if (c.kind == 6) executionType = kExecuteCode;
      return;
    }
  // Any other verb becomes a library call to the function named action_ plus the verb.
  kind = 0;
  executionType = kExecuteFunction;
  functionName = "action_" + verb;
  mayBeRelative = true;
  hasTarget = true;  // appliesTo counts (self when not given)
  // A verb beginning with "if", such as if_var, marks a question whose answer decides whether the
  // following action runs.
  isQuestion = verb.rfind("if", 0) == 0;
}

void CAction::AfterRead() {
  // Only function-call actions have a name to resolve. Code and no-op actions keep index -1.
  if (executionType != kExecuteFunction) return;
  functionIndex = ActionFunctionIndex(functionName);
  if (functionIndex < 0) ShowLoadMessage("Failed to locate action function " + functionName);
}

// functionIndex is left out, so actions read from equal records compare equal however their names
// resolved.
bool CAction::operator==(const CAction& o) const {
  return libraryId == o.libraryId && actionId == o.actionId && kind == o.kind &&
         mayBeRelative == o.mayBeRelative && isQuestion == o.isQuestion &&
         hasTarget == o.hasTarget && executionType == o.executionType &&
         functionName == o.functionName && code == o.code && argCount == o.argCount &&
         argKinds == o.argKinds && appliesTo == o.appliesTo && relative == o.relative &&
         args == o.args && isNot == o.isNot;
}
