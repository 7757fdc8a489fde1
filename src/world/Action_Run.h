// Actions as the game runs them: compiled from the stored records once, and
// interpreted with blocks, questions and else, repeat and exit. Lists are
// shared: an event that is cleared or replaced while it runs keeps running
// on the list it started with.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "code/Code_Main.h"
#include "code/Code_Value.h"
#include "world/Action_Class.h"

struct CInstance;
class CAction;
class CEvent;

constexpr int kActionBlockBegin = 1;
constexpr int kActionBlockEnd = 2;
constexpr int kActionElse = 3;
constexpr int kActionExit = 4;
constexpr int kActionRepeat = 5;
constexpr int kActionVariable = 6;
constexpr int kActionCode = 7;

// Returned by the interpreter's walk when the event must stop.
constexpr int kStopMark = 10000000;

struct RRunAction {
  int kind = 0;
  bool mayBeRelative = false;
  bool isQuestion = false;
  bool usesTarget = false;
  int executionType = kExecuteNothing;  // ActionExecution
  int functionIndex = -1;
  std::shared_ptr<CCode> code;
  int argCount = 0;
  std::array<RValue, 8> argValues{};
  std::array<std::shared_ptr<CCode>, 8> argCodes{};
  int appliesTo = -1;
  bool relative = false;
  bool isNot = false;
};

using RActionList = std::vector<RRunAction>;
using RActionListPtr = std::shared_ptr<const RActionList>;

// Compiles one action; a failure is reported as a fatal error of the
// current-event context and gives false.
bool CompileAction(const CAction& stored, RRunAction& out);
// Whether an argument of that kind is compiled as code (else it is text).
bool ArgumentIsCode(int kind, const std::string& text);
// Compiles an event's actions; null after a failure.
RActionListPtr CompileActionList(const CEvent& event);
// A code action holding text (object_event_add); false when it does not
// compile (the pending code error holds why).
bool MakeCodeAction(const std::string& text, RRunAction& out);

// The action interpreter: runs the list with self and other.
void RunEventActions(CInstance* self, CInstance* other, const RActionList& actions);

// The value of argument_relative.
extern bool ArgumentRelative;

// Runs the action libraries' initialisation code with a temporary instance.
void RunLibraryInitCode();
