// One drag-and-drop action as stored, with its function name resolved to a
// function index while loading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamefile/Support_Stream.h"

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

  // False on a wrong version or more than 8 argument kinds or texts. A
  // wrong version fails the record: reading on would be misaligned.
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  // The stored fields (the resolved index is derived).
  bool operator==(const CAction& o) const;
};

// Resolves an action's function name to a function index: scripts first,
// then extension functions, then built-ins; -1 when none has the name
// (WorldHooks.actionFunction may replace it). It searches the loaded scripts
// and extension packages and the built-in registry.
int32_t DefaultActionFunctionResolver(const std::string& name);
// The default resolver looks names up in an index built once the scripts
// and extension packages are read (a game may hold many actions); without
// one it searches the tables.
void BuildActionFunctionIndex();
void ClearActionFunctionIndex();
