#include "world/Action_Class.h"
#include "world/World_Hooks.h"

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

int32_t DefaultActionFunctionResolver(const std::string& name) {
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

bool CAction::LoadFromStream(CStream& s) {
  *this = {};
  if (s.ReadInteger() != 440) return false;
  libraryId = s.ReadInteger();
  actionId = s.ReadInteger();
  kind = s.ReadInteger();
  mayBeRelative = s.ReadBoolean();
  isQuestion = s.ReadBoolean();
  hasTarget = s.ReadBoolean();
  executionType = s.ReadInteger();
  functionName = s.ReadString();
  code = s.ReadString();
  argCount = s.ReadInteger();
  int32_t k = s.ReadInteger();
  if (k < 0 || k > kMaxActionArgs) return false;
  for (int i = 0; i < k; ++i) argKinds.push_back(s.ReadInteger());
  appliesTo = s.ReadInteger();
  relative = s.ReadBoolean();
  k = s.ReadInteger();
  if (k < 0 || k > kMaxActionArgs) return false;
  for (int i = 0; i < k; ++i) args.push_back(s.ReadString());
  isNot = s.ReadBoolean();
  if (executionType == 1) {
    functionIndex = WorldHooks.actionFunction ? WorldHooks.actionFunction(functionName)
                                               : DefaultActionFunctionResolver(functionName);
    if (functionIndex < 0) ShowLoadMessage("Failed to locate action function " + functionName);
  }
  return true;
}

void CAction::SaveToStream(CStream& s) const {
  s.WriteInteger(440);
  s.WriteInteger(libraryId);
  s.WriteInteger(actionId);
  s.WriteInteger(kind);
  s.WriteBoolean(mayBeRelative);
  s.WriteBoolean(isQuestion);
  s.WriteBoolean(hasTarget);
  s.WriteInteger(executionType);
  s.WriteString(functionName);
  s.WriteString(code);
  s.WriteInteger(argCount);
  s.WriteInteger(int32_t(argKinds.size()));
  for (int32_t k : argKinds) s.WriteInteger(k);
  s.WriteInteger(appliesTo);
  s.WriteBoolean(relative);
  s.WriteInteger(int32_t(args.size()));
  for (const auto& a : args) s.WriteString(a);
  s.WriteBoolean(isNot);
}

bool CAction::operator==(const CAction& o) const {
  return libraryId == o.libraryId && actionId == o.actionId && kind == o.kind &&
         mayBeRelative == o.mayBeRelative && isQuestion == o.isQuestion &&
         hasTarget == o.hasTarget && executionType == o.executionType &&
         functionName == o.functionName && code == o.code && argCount == o.argCount &&
         argKinds == o.argKinds && appliesTo == o.appliesTo && relative == o.relative &&
         args == o.args && isNot == o.isNot;
}
