// Variable ids, the global variables and the globalvar marks, and how the
// executor reads and assigns variables through designators.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "code/Variable_Class.h"

struct CInstance;

// Designators of variable nodes and with statements; 0..99999 are objects,
// 100000 and up instance ids.
constexpr int kSelfDesignator = -1;
constexpr int kOtherDesignator = -2;
constexpr int kAllDesignator = -3;
constexpr int kNooneDesignator = -4;
constexpr int kGlobalDesignator = -5;
constexpr int kUnqualifiedDesignator = -6;
constexpr int kLocalDesignator = -7;

// Ids 0..499 are built-in variables; user variables start here.
constexpr int kFirstUserVariable = 100000;
// Ids below this are read and written through the built-in table.
constexpr int kBuiltinIdLimit = 10000;

// The id of a name: the built-in variable of that name, else the name's
// user id, assigned on first use and kept for the whole program.
int VariableId(std::string_view name);
// The name of an id for messages.
std::string VariableName(int id);

// ---- globals -----------------------------------------------------------
extern CVariableList GlobalVariables;
// One globalvar mark per user id (index id - 100000).
extern std::vector<bool> GlobalVarMarks;
// At every game start: empty globals, all globalvar marks cleared.
void ResetGlobals();
// globalvar: marks a user id as global and makes sure the global exists.
void MarkGlobal(int id);
// Whether a user id was declared globalvar.
inline bool IsGlobal(int id) {
  if (id < kFirstUserVariable) return false;
  const size_t k = static_cast<size_t>(id - kFirstUserVariable);
  return k < GlobalVarMarks.size() && GlobalVarMarks[k];
}

// The globals' stored form: 700, the global table, the marks. Reading gives
// up without changing anything on another version number.
constexpr int32_t kGlobalsVersion = 700;

template <class Stream>
void WriteGlobals(Stream& s) {
  s.WriteInteger(kGlobalsVersion);
  WriteVariableList(s, GlobalVariables);
  s.WriteInteger(static_cast<int32_t>(GlobalVarMarks.size()));
  for (bool mark : GlobalVarMarks) s.WriteBoolean(mark);
}

template <class Stream>
void ReadGlobals(Stream& s) {
  if (s.ReadInteger() != kGlobalsVersion) return;
  CVariableList table;
  ReadVariableList(s, table);
  std::vector<bool> marks;
  const int32_t count = s.ReadInteger();
  for (int32_t i = 0; i < count; ++i) marks.push_back(s.ReadBoolean());
  GlobalVariables = std::move(table);
  GlobalVarMarks = std::move(marks);
}

// ---- instances ----------------------------------------------------------
// How the code language reaches the live room's instances. The world installs
// these; until then there are no instances in any room.
struct InstanceLookup {
  // Every instance of the current room in list order, destroyed ones included.
  void (*roomInstances)(std::vector<CInstance*>& out) = nullptr;
  // The instances of an object and its descendants (by-ancestry list).
  void (*objectInstances)(int object, std::vector<CInstance*>& out) = nullptr;
  // The instance with this id, or null.
  CInstance* (*findById)(int id) = nullptr;
};

// Snapshots of the lists above (empty without a world).
std::vector<CInstance*> RoomInstances();
std::vector<CInstance*> ObjectInstances(int object);
// The instance a designator names for reading: self, other, the first live
// instance of all or of an object, or the live instance with an id.
CInstance* FindDesignatedInstance(int designator, CInstance* self, CInstance* other);

// Reads variable id at flat index f of an instance (built-in or own table).
bool ReadInstanceVariable(CInstance* inst, int id, int flat, RValue& out);
// Stores into an instance; false when a built-in variable cannot be set.
bool StoreInstanceVariable(CInstance* inst, int id, int flat, const RValue& value);

void RegisterVariableFunctions();
