// One drag-and-drop action as stored, with its function name resolved to a
// function index while loading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamefile/Record_Fields.h"

constexpr int kMaxActionArgs = 8;

// What an action does when it runs.
enum ActionExecution : int32_t { kExecuteNothing = 0, kExecuteFunction = 1, kExecuteCode = 2 };
// Whom an action applies to: these two, or an object index (its instances).
enum ActionTarget : int32_t { kAppliesToSelf = -1, kAppliesToOther = -2 };

class CAction {
 public:
  int32_t libraryId = 0;
  int32_t actionId = 0;
  int32_t kind = 0;
  bool mayBeRelative = false;
  bool isQuestion = false;
  bool hasTarget = false;
  int32_t executionType = 0;  // 0 nothing, 1 call a function by name, 2 run code
  std::string functionName;
  std::string code;
  int32_t argCount = 0;
  std::vector<int32_t> argKinds;   // at most 8
  int32_t appliesTo = -1;
  bool relative = false;
  std::vector<std::string> args;   // at most 8
  bool isNot = false;

  // Resolved while loading: a built-in index, 100000 + script or
  // 500000 + extension function; -1 when not found or not a call.
  int32_t functionIndex = -1;

  template <class V>
  void Fields(V& v) {
    // An author's shortcut in the project form: a code file, or code text
    // alone, stands for a whole code action.
    if (v.Shorthand("codeFile", code) || v.Shorthand("code", code)) {
      libraryId = 1;
      actionId = 603;
      kind = 7;
      executionType = 2;
      args = {code};
      argKinds = {1};
      argCount = 1;
      v.Int("appliesTo", appliesTo, -1);
      return;
    }
    // Another: {"do": "move_to", "args": [...]} is the library action
    // calling action_move_to (a question when its name begins with "if"),
    // and "begin", "end", "else", "exit", "repeat" and "var" are the
    // control actions.
    if (std::string verb; v.Named("do", verb)) {
      ReadableAction(verb);
      v.Int("appliesTo", appliesTo, -1);
      v.Bool("relative", relative, false);
      v.Strs("args", args, Count::AtMost(kMaxActionArgs));
      v.Bool("not", isNot, false);
      argCount = int32_t(args.size());
      argKinds.assign(args.size(), 0);  // expressions: text is written quoted
      return;
    }
    v.Version(440);
    v.Int("library", libraryId, 1);
    v.Int("action", actionId, 0);
    v.Int("kind", kind, 0);
    v.Bool("mayBeRelative", mayBeRelative, false);
    v.Bool("question", isQuestion, false);
    v.Bool("hasTarget", hasTarget, false);
    v.Int("execution", executionType, 0);
    v.Str("function", functionName);
    v.Str("code", code);
    v.Int("argCount", argCount, [this] { return int32_t(args.size()); });
    v.Ints("argKinds", argKinds, Count::AtMost(kMaxActionArgs));
    v.Int("appliesTo", appliesTo, -1);
    v.Bool("relative", relative, false);
    v.Strs("args", args, Count::AtMost(kMaxActionArgs));
    v.Bool("not", isNot, false);
    v.Require(nullptr, [this] {
      return args.size() > size_t(kMaxActionArgs) || argKinds.size() > size_t(kMaxActionArgs)
                 ? "an action has at most 8 arguments"
                 : "";
    });
    v.Finish(*this);
  }
  // Resolves the function of a call action (showing a message when none has
  // its name).
  void AfterRead();
  // The fields of a readable action named by its verb.
  void ReadableAction(const std::string& verb);
  // False on a wrong version or more than 8 argument kinds or texts. A
  // wrong version fails the record: reading on would be misaligned.
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  // The stored fields (the resolved index is derived).
  bool operator==(const CAction& o) const;
};

// Resolves an action's function name to a function index: scripts first,
// then extension functions, then built-ins; -1 when none has the name. It
// searches the loaded scripts and extension packages and the built-in
// registry.
int32_t ActionFunctionIndex(const std::string& name);
// The resolver looks names up in an index built once the scripts
// and extension packages are read (a game may hold many actions); without
// one it searches the tables.
void BuildActionFunctionIndex();
void ClearActionFunctionIndex();
