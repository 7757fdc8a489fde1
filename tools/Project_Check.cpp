// The checks of a project before anything is written: every piece of code
// compiles with the runner's compiler, every key of the manifest is one its
// record knows, and resource names are unique and clash with nothing built
// in. Every problem is collected, after the reader's own, and the first
// kMaxProblems are shown. A project without problems may get warnings
// (Project_Variables.cpp).
#include <algorithm>

#include "Project_Check.h"
#include "Project_Core.h"
#include "Project_Nearest.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Extension_Class.h"
#include "code/Variable_BuiltIn.h"
#include "gamefile/Game_Data.h"
#include "shell/Runner_Connect.h"
#include "shell/Runner_Functions.h"
#include "world/Action_Run.h"

namespace {

constexpr size_t kMaxProblems = 50;

std::vector<CodeUnitText>& CheckedCodeList() {
  static std::vector<CodeUnitText> list;
  return list;
}

class Checker {
 public:
  Checker(const ProjectReader& r, const json& g) : r_(r), g_(g) {}

  std::vector<std::string> Run() {
    UnknownKeys(g_, "");
    Names();
    Code();
    return std::move(problems_);
  }

  // After Run, when it found no problem: names read and assigned nowhere.
  std::vector<std::string> Warnings() const {
    std::set<std::string> elsewhere;  // constants the compiler meets only in the game
    for (const auto& [name, value] : GameConstants) elsewhere.insert(name);
    for (const CExtensionPackage& package : ExtensionPackages)
      for (const CExtensionFile& file : package.files)
        for (const CExtensionConstant& c : file.constants) elsewhere.insert(c.name);
    std::vector<std::string> warnings;
    for (std::string& w : UnassignedNameWarnings(units_, elsewhere))
      if (std::find(warnings.begin(), warnings.end(), w) == warnings.end()) warnings.push_back(std::move(w));
    return warnings;
  }

 private:
  void Problem(std::string text) {
    // Two records sharing one file would say the same twice.
    if (std::find(problems_.begin(), problems_.end(), text) == problems_.end())
      problems_.push_back(std::move(text));
  }

  // ---- keys ----

  // Objects the reader never looked into are left alone: only a record
  // whose keys were asked for knows which keys are its own.
  void UnknownKeys(const json& j, const std::string& where) {
    if (j.is_array()) {
      for (size_t i = 0; i < j.size(); ++i) UnknownKeys(j[i], At(where, i));
      return;
    }
    if (!j.is_object() || r_.unfinished.count(&j)) return;
    auto known = r_.asked.find(&j);
    for (const auto& item : j.items()) {
      const std::string at = where.empty() ? item.key() : where + "." + item.key();
      if (known != r_.asked.end() && !known->second.count(item.key())) {
        Problem(std::string(kManifest) + ": " + at + ": unknown key \"" + item.key() + "\"" +
                DidYouMean(item.key(), known->second));
      }
      UnknownKeys(item.value(), at);
    }
  }

  // ---- names ----

  void Names() {
    static const char* const kKinds[] = {"sprites", "sounds",  "backgrounds", "paths", "scripts",
                                         "fonts",   "timelines", "objects",   "rooms"};
    std::map<std::string, std::string> owner;  // name -> where it was first given
    for (const char* kind : kKinds) {
      auto list = g_.find(kind);
      if (list == g_.end() || !list->is_array()) continue;
      for (size_t i = 0; i < list->size(); ++i) {
        const json& record = (*list)[i];
        if (!record.is_object() || !record.contains("name") || !record["name"].is_string()) continue;
        const std::string name = record["name"].get<std::string>();
        const std::string at = At(kind, i);
        if (name.empty()) continue;
        auto [it, fresh] = owner.emplace(name, at);
        if (!fresh)
          Problem(std::string(kManifest) + ": " + at + ": the name \"" + name + "\" is already taken by " +
                  it->second);
        RValue constant;
        const char* clash = FindBuiltin(name) >= 0                ? "a built-in function"
                            : FindBuiltinVariable(name) >= 0      ? "a built-in variable"
                            : FindConstant(name, constant)        ? "a built-in constant"
                                                                  : nullptr;
        if (clash) Problem(std::string(kManifest) + ": " + at + ": the name \"" + name + "\" is " + clash);
      }
    }
  }

  // ---- code ----

  struct Unit {
    std::string label;  // the file, or the manifest with the field
    std::string text;
    bool expression = false;
  };

  // A unit that compiles is kept for the look at names across the project;
  // one that does not is a problem. Two records sharing one file give one unit.
  void Compile(const Unit& unit) {
    if (unit.text.empty()) return;
    for (const CheckedUnit& seen : units_)
      if (seen.label == unit.label && seen.text == unit.text) return;
    Remember(unit);
    ClearCodeError();
    auto code = std::make_unique<CCode>(unit.text, unit.expression);
    if (code->Compile())
      units_.push_back({unit.label, unit.text, std::move(code)});
    else
      Problem(CompileFailureMessage(unit.label, unit.text, *code));
    ClearCodeError();
  }

  // The unit as the game will store it: the manifest's texts are UTF-8,
  // the game's 8-bit.
  static void Remember(const Unit& unit) {
    std::string stored = unit.text;
    if (unit.label.starts_with(kManifest)) {
      try {
        stored = Utf8ToText(unit.text, unit.label);
      } catch (const ProjectError&) {
        return;  // the reader has said what is wrong with the text
      }
    }
    CheckedCodeList().push_back({unit.label, std::move(stored)});
  }

  std::string Text(const json& record, const char* key) const {
    auto v = record.find(key);
    return v != record.end() && v->is_string() ? v->get<std::string>() : std::string();
  }
  // The code in a file named by the record, labelled with the file's name.
  Unit FromFile(const json& record, const char* key) const {
    const std::string file = Text(record, key);
    if (file.empty()) return {};
    std::vector<uint8_t> bytes;
    try {
      bytes = ReadFileBytes(r_.dir + "/" + file);
    } catch (const std::exception&) {
      return {};  // the reader has said what is wrong with the file
    }
    return {file, std::string(bytes.begin(), bytes.end()), false};
  }
  Unit Inline(const json& record, const char* key, const std::string& where, bool expression) const {
    return {std::string(kManifest) + " (" + where + "." + key + ")", Text(record, key), expression};
  }

  void Actions(const json& list, const std::string& where) {
    if (!list.is_array()) return;
    for (size_t a = 0; a < list.size(); ++a) {
      const json& action = list[a];
      if (!action.is_object()) continue;
      const std::string at = At(where, a);
      if (action.contains("codeFile")) {
        Compile(FromFile(action, "codeFile"));
        continue;
      }
      std::string verb;
      if (auto v = action.find("do"); v != action.end() && v->is_string()) {
        static const char* const kControls[] = {"begin", "end", "else", "exit", "repeat", "var"};
        verb = v->get<std::string>();
        const bool control = std::find(std::begin(kControls), std::end(kControls), verb) != std::end(kControls);
        if (!control && FindBuiltin("action_" + verb) < 0)
          Problem(std::string(kManifest) + ": " + at + ": unknown action \"" + verb + "\"");
      }
      if (verb == "var" || (verb.empty() && action.value("kind", 0) == kActionVariable)) {
        VariableAction(action, at);
        continue;
      }
      const bool codeAction = action.value("execution", 0) == kExecuteCode ||
                              (action.contains("code") && !action.contains("execution") &&
                               !action.contains("library") && !action.contains("action"));
      if (codeAction) Compile(Inline(action, "code", at, false));
      auto args = action.find("args");
      auto kinds = action.find("argKinds");
      if (args == action.end() || !args->is_array()) continue;
      for (size_t i = 0; i < args->size(); ++i) {
        if (!(*args)[i].is_string()) continue;
        const std::string text = (*args)[i].get<std::string>();
        const int kind = kinds != action.end() && kinds->is_array() && i < kinds->size() &&
                                 (*kinds)[i].is_number_integer()
                             ? (*kinds)[i].get<int>()
                             : 0;
        if (ArgumentIsCode(kind, text))
          Compile({std::string(kManifest) + " (" + At(at + ".args", i) + ")", text, true});
      }
    }
  }

  // The variable action runs "NAME = VALUE" (or += when relative), as the
  // runner compiles it.
  void VariableAction(const json& action, const std::string& at) {
    auto args = action.find("args");
    if (args == action.end() || !args->is_array() || args->size() < 2 || !(*args)[0].is_string() ||
        !(*args)[1].is_string())
      return;
    const std::string op = action.value("relative", false) ? " += " : " = ";
    Compile({std::string(kManifest) + " (" + at + ".args)",
             (*args)[0].get<std::string>() + op + (*args)[1].get<std::string>(), false});
  }

  template <class F>
  void Each(const char* kind, F&& fn) {
    auto list = g_.find(kind);
    if (list == g_.end() || !list->is_array()) return;
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].is_object()) fn((*list)[i], At(kind, i));
  }

  void Code() {
    Each("scripts", [&](const json& s, const std::string&) { Compile(FromFile(s, "file")); });
    Each("objects", [&](const json& o, const std::string& at) {
      auto events = o.find("events");
      if (events == o.end() || !events->is_array()) return;
      for (size_t e = 0; e < events->size(); ++e)
        if ((*events)[e].is_object() && (*events)[e].contains("actions"))
          Actions((*events)[e]["actions"], At(at + ".events", e) + ".actions");
    });
    Each("timelines", [&](const json& t, const std::string& at) {
      auto moments = t.find("moments");
      if (moments == t.end() || !moments->is_array()) return;
      for (size_t m = 0; m < moments->size(); ++m)
        if ((*moments)[m].is_object() && (*moments)[m].contains("actions"))
          Actions((*moments)[m]["actions"], At(at + ".moments", m) + ".actions");
    });
    Each("rooms", [&](const json& room, const std::string& at) {
      Compile(Inline(room, "creationCode", at, false));
      auto instances = room.find("instances");
      if (instances == room.end() || !instances->is_array()) return;
      for (size_t i = 0; i < instances->size(); ++i)
        if ((*instances)[i].is_object()) Compile(Inline((*instances)[i], "code", At(at + ".instances", i), false));
    });
    // A trigger's condition is code that returns its truth.
    Each("triggers", [&](const json& t, const std::string& at) { Compile(Inline(t, "condition", at, false)); });
    auto init = g_.find("libraryInit");
    if (init != g_.end() && init->is_array())
      for (const json& file : *init)
        if (file.is_string()) {
          const json holder = {{"file", file}};
          Compile(FromFile(holder, "file"));
        }
  }

  const ProjectReader& r_;
  const json& g_;
  std::vector<std::string> problems_;
  std::vector<CheckedUnit> units_;
};

}  // namespace

std::vector<std::string> Capped(std::vector<std::string> messages, const char* what) {
  if (messages.size() <= kMaxProblems) return messages;
  const size_t all = messages.size();
  messages.resize(kMaxProblems);
  messages.push_back("(only the first " + std::to_string(kMaxProblems) + " of " + std::to_string(all) + " " + what +
                     " are shown)");
  return messages;
}

const std::vector<CodeUnitText>& CheckedCode() { return CheckedCodeList(); }

std::vector<std::string> CheckProject(const ProjectReader& r, const json& g) {
  CheckedCodeList().clear();
  // The compiler sees the project's own resources and scripts by name.
  RegisterAllFunctions();
  ConnectSubsystems();
  Checker checker(r, g);
  std::vector<std::string> problems = r.problems;
  for (std::string& p : checker.Run()) problems.push_back(std::move(p));
  // The look at names needs every unit: one that is missing or does not
  // compile may be where a name is assigned.
  if (problems.empty()) return checker.Warnings();
  std::string text;
  for (const std::string& line : Capped(std::move(problems), "problems")) text += (text.empty() ? "" : "\n") + line;
  throw ProjectError(text);
}
