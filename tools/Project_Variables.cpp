// Names read but assigned nowhere. In the code language an unknown name is
// a variable, so a misspelt object, constant or variable compiles and fails
// only when its line runs. Across the whole project, a name that some code
// reads and no code assigns (nor declares with var or globalvar, nor sets
// through variable_*_set or execute_string with a constant text) is most
// likely such a mistake: it is a warning, with the nearest known name.
#include <algorithm>
#include <optional>

#include "Project_Check.h"
#include "Project_Core.h"
#include "Project_Nearest.h"
#include "code/Code_Constant.h"
#include "code/Code_Function.h"
#include "code/Extension_Class.h"
#include "code/Script_Class.h"
#include "code/Trigger_Class.h"
#include "code/Variable_BuiltIn.h"
#include "code/Variable_Main.h"
#include "gamefile/Game_Data.h"
#include "graphics/sprite/Background_Class.h"
#include "graphics/text/Font_Class.h"
#include "graphics/sprite/Sprite_Class.h"
#include "sound/Sound_Class.h"
#include "world/Object_Class.h"
#include "world/Path_Class.h"
#include "world/Room_Class.h"
#include "world/TimeLine_Class.h"

namespace {

// Functions whose first argument is the name of the variable they set.
constexpr const char* kSettersByName[] = {
    "variable_global_set",        "variable_local_set",       "variable_global_array_set",
    "variable_global_array2_set", "variable_local_array_set", "variable_local_array2_set",
};
constexpr const char* kRunsText = "execute_string";

struct Read {
  int id;
  int position;
};

// What the units assign, and what each of them reads.
class NameUse {
 public:
  // The user variables a unit reads, the first place of each, in order;
  // what it assigns joins `assigned`.
  std::vector<Read> Add(const CCode& code) {
    std::vector<bool> target(size_t(code.NodeCount()), false);
    for (int n = 0; n < code.NodeCount(); ++n) Assigns(code, n, target);
    std::vector<Read> reads;
    for (int n = 0; n < code.NodeCount(); ++n) {
      const RNode& node = code.Node(n);
      const bool variable = node.kind == kNodeVariable || node.kind == kNodeFastVariable;
      if (!variable || target[size_t(n)] || node.index < kFirstUserVariable) continue;
      if (std::none_of(reads.begin(), reads.end(), [&](const Read& r) { return r.id == node.index; }))
        reads.push_back({node.index, node.position});
    }
    return reads;
  }

  std::set<int> assigned;

 private:
  void Assigns(const CCode& code, int n, std::vector<bool>& target) {
    const RNode& node = code.Node(n);
    switch (node.kind) {
      case kNodeAssign:
        target[size_t(code.Child(node, 0))] = true;
        assigned.insert(code.Node(code.Child(node, 0)).index);
        break;
      case kNodeVar:
      case kNodeGlobalVar:
        for (int k = 0; k < node.count; ++k) assigned.insert(code.Node(code.Child(node, k)).index);
        break;
      case kNodeCall:
        if (const std::optional<std::string> text = ConstantFirstArgument(code, node)) Called(node.index, *text);
        break;
      default:
        break;
    }
  }

  static std::optional<std::string> ConstantFirstArgument(const CCode& code, const RNode& call) {
    if (call.count < 1) return std::nullopt;
    const RNode& first = code.Node(code.Child(call, 0));
    if (first.kind != kNodeConstant || !first.value.IsString()) return std::nullopt;
    return first.value.str.str();
  }

  void Called(int function, const std::string& text) {
    for (const char* setter : kSettersByName)
      if (function == FindBuiltin(setter)) assigned.insert(VariableId(text));
    if (function != FindBuiltin(kRunsText)) return;
    CCode inner(text, false);
    if (inner.Compile()) Add(inner);
    ClearCodeError();
  }
};

template <class T>
void AddNames(std::vector<std::string>& out, const ResourceTable<T>& table) {
  for (const std::string& name : NamesOf(table)) out.push_back(name);
}

// Every name a read may have meant: resources, constants, variables.
std::vector<std::string> KnownNames(const std::set<int>& assigned, const std::set<std::string>& elsewhere) {
  std::vector<std::string> names(elsewhere.begin(), elsewhere.end());
  AddNames(names, Sprites), AddNames(names, Sounds), AddNames(names, Backgrounds), AddNames(names, Paths);
  AddNames(names, Scripts), AddNames(names, Fonts), AddNames(names, TimeLines), AddNames(names, Objects);
  AddNames(names, Rooms);
  for (int i = 0; i < Triggers.Count(); ++i)
    if (const CTrigger* t = Triggers.Get(i)) names.push_back(t->constantName);
  for (int i = 0; i < ConstantCount(); ++i) names.push_back(ConstantName(i));
  for (int i = 0; i < BuiltinVariableCount(); ++i) names.push_back(BuiltinVariableName(i));
  for (int id : assigned) names.push_back(VariableName(id));
  return names;
}

}  // namespace

std::vector<std::string> UnassignedNameWarnings(const std::vector<CheckedUnit>& units,
                                                const std::set<std::string>& assignedElsewhere) {
  NameUse use;
  std::vector<std::vector<Read>> reads;
  for (const CheckedUnit& unit : units) reads.push_back(use.Add(*unit.code));
  std::vector<std::string> known;  // made at the first warning: most projects need none
  std::vector<std::string> warnings;
  for (size_t u = 0; u < units.size(); ++u)
    for (const Read& read : reads[u]) {
      const std::string name = VariableName(read.id);
      if (use.assigned.count(read.id) || assignedElsewhere.count(name)) continue;
      if (known.empty()) known = KnownNames(use.assigned, assignedElsewhere);
      warnings.push_back(CodeMessage(units[u].label, units[u].text, read.position,
                                     "warning: \"" + name + "\" is read here but assigned nowhere in the project" +
                                         DidYouMean(name, known)));
    }
  return warnings;
}
