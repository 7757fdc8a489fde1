/*
 * Turns stored actions into runnable ones and runs an event's action list for an instance.
 * CompileAction copies the fields and rewrites variable and code actions as code text. It compiles
 * each argument into either a value or code kept for run time. The Interpreter walks the compiled
 * list by position: each step returns the next position or kStopMark, and blocks, questions, else,
 * repeat and exit steer it. Calls pass arguments and the relative flag through the shared globals
 * Arguments and ArgumentRelative.
 */
#include "world/Action_Run.h"
#include "world/Instance_Setters.h"

#include <algorithm>

#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "code/Variable_BuiltIn.h"
#include "code/Variable_Main.h"
#include "gamefile/Game_Data.h"
#include "world/Action_Class.h"
#include "world/Event_Class.h"
#include "code/Event_Context.h"
#include "world/Event_Main.h"
#include "code/Instance_Class.h"
#include "world/Run_Main.h"

// Set just before each function, script or code call from the relative flag of the action being
// performed. Code actions put back the previous value afterwards.
bool ArgumentRelative = false;

namespace {

constexpr int kArgString = 1;
constexpr int kArgStringOrExpression = 2;
constexpr int kArgStringAlso = 15;

}  // namespace

// Kind 2 decides by the text itself: a leading quote makes it an expression, so 'abc' is compiled
// as a string literal, and anything else is kept as plain text. Kinds 1 and 15 are always text.
// Every other kind, 0 included, is code.
bool ArgumentIsCode(int kind, const std::string& text) {
  if (kind == kArgStringOrExpression)
    kind = !text.empty() && (text[0] == '\'' || text[0] == '"') ? 0 : kArgString;
  return kind != kArgString && kind != kArgStringAlso;
}

namespace {

// When code compiles to a constant, the argument is kept as a value, so running the action needs
// no evaluation. On a compile error, the argument's position is reported, the code error is
// cleared, and the whole action fails.
bool CompileArgument(int i, int kind, const std::string& text, RRunAction& out) {
  if (!ArgumentIsCode(kind, text)) {
    out.argValues[size_t(i)] = RValue(text);
    return true;
  }
  auto code = std::make_shared<CCode>(text, true);
  if (!code->Compile()) {
    GameError("COMPILATION ERROR in argument " + std::to_string(i) + "\r" + Errors.codeText, true);
    ClearCodeError();
    return false;
  }
  if (code->kind() == kCodeConstant)
    out.argValues[size_t(i)] = code->constant();
  else
    out.argCodes[size_t(i)] = std::move(code);
  return true;
}

}  // namespace

bool CompileAction(const CAction& s, RRunAction& out) {
  // A fresh RRunAction clears the argument slots left from any earlier use of out.
  out = RRunAction();
  out.kind = s.kind;
  out.mayBeRelative = s.mayBeRelative;
  out.isQuestion = s.isQuestion;
  out.usesTarget = s.hasTarget;
  out.executionType = s.executionType;
  // A stored index is used only by function calls; every other action runs with -1.
  out.functionIndex = s.executionType == kExecuteFunction ? s.functionIndex : -1;
  out.appliesTo = s.appliesTo;
  out.relative = s.relative;
  out.isNot = s.isNot;
  // Records hold at most 8 argument texts; a larger stored count is capped.
  out.argCount = std::clamp(s.argCount, 0, kMaxActionArgs);
  auto text = [&](int i) { return size_t(i) < s.args.size() ? s.args[size_t(i)] : std::string(); };
  std::string code = s.code;
  if (out.kind == kActionVariable) {
    // For example, args "x" and "5" with relative set give the code "x += 5". Zeroing the kind and
    // count means no arguments are compiled, and the walk treats the action as ordinary.
    code = text(0) + (s.relative ? " += " : " = ") + text(1);
    out.kind = 0;
    out.argCount = 0;
  } else if (out.kind == kActionCode) {
    code = text(0);
    out.kind = 0;
    out.argCount = 0;
  }
  if (out.executionType == kExecuteCode) {
    out.code = std::make_shared<CCode>(code, false);
    if (!out.code->Compile()) {
      GameError("COMPILATION ERROR in code action\r" + Errors.codeText, true);
      ClearCodeError();
      return false;
    }
  }
  for (int i = 0; i < out.argCount; ++i) {
    // A missing kind counts as 0, which ArgumentIsCode treats as code.
    int kind = size_t(i) < s.argKinds.size() ? s.argKinds[size_t(i)] : 0;
    if (!CompileArgument(i, kind, text(i), out)) return false;
  }
  return true;
}

RActionListPtr CompileActionList(const CEvent& event) {
  auto list = std::make_shared<RActionList>(event.actions.size());
  for (size_t k = 0; k < event.actions.size(); ++k) {
    // The event's action index follows the action being compiled. The first failure discards the
    // whole list and returns nullptr.
    CurrentEvent.actionIndex = int(k);
    if (!CompileAction(event.actions[k], (*list)[k])) return nullptr;
  }
  return list;
}

// Builds a one-off code action from text. Unlike CompileAction it neither reports nor clears a
// compile error, which is left to the caller.
bool MakeCodeAction(const std::string& text, RRunAction& out) {
  out = RRunAction();
  out.executionType = kExecuteCode;
  out.code = std::make_shared<CCode>(text, false);
  return out.code->Compile();
}

// ---- the interpreter --------------------------------------------------------

namespace {

// Walks one compiled list for a fixed self and other, one step at a time. Questions, blocks and
// repeat work on the single action or block that follows them.
class Interpreter {
 public:
  Interpreter(CInstance* self, CInstance* other, const RActionList& list)
      : self_(self), other_(other), list_(list), n_(int(list.size())) {}

  void Run() {
    // Each Exec uses up one action or one whole construct and returns where to go on from.
    int p = 0;
    while (p < n_) p = Exec(p);
  }

  // An action that Exec hands straight to RunOne for self: no block, else,
  // exit or repeat, no question, no other target.
  static bool PlainForSelf(const RRunAction& a) {
    const bool control = a.kind >= kActionBlockBegin && a.kind <= kActionRepeat;
    return !control && !a.isQuestion && (!a.usesTarget || a.appliesTo == kAppliesToSelf);
  }

 private:
  // A pending request, checked before every step, ends the walk. A begin block runs its members up
  // to the matching end and returns the position after that end. A block left open to the end of
  // the list stops the walk.
  int Exec(int p) {
    if (RequestPending() || p >= n_) return kStopMark;
    const RRunAction& a = list_[size_t(p)];
    CurrentEvent.actionIndex = p;
    if (a.kind == kActionBlockBegin) {
      int q = p + 1;
      while (q < n_ && list_[size_t(q)].kind != kActionBlockEnd) {
        q = Exec(q);
        if (q == kStopMark) return kStopMark;
      }
      return q >= n_ ? kStopMark : q + 1;
    }
    // The count is evaluated once. The following action or block then runs that many times, and
    // never when the count is zero or less. Skip then finds where the repeated part ends.
    if (a.kind == kActionRepeat) {
      RValue count = Argument(a, 0);
      const int64_t times = RoundToInt64(count.real);
      for (int64_t i = 0; i < times; ++i) {
        if (Exec(p + 1) == kStopMark || RequestPending()) return kStopMark;
      }
      return Skip(p + 1);
    }
    // A question runs or skips the next construct according to its answer. An else right after
    // that construct takes the other branch: when the answer is false, the guarded action is
    // skipped and the one after the else runs.
    if (a.isQuestion) {
      const bool b = Test(a, p);
      if (RequestPending()) return kStopMark;
      int r = b ? Exec(p + 1) : Skip(p + 1);
      if (r < n_ && list_[size_t(r)].kind == kActionElse) r = b ? Skip(r + 1) : Exec(r + 1);
      return r;
    }
    if (a.kind == kActionExit) return kStopMark;
    // An end or else reached outside its construct just moves on.
    if (a.kind == kActionBlockEnd || a.kind == kActionElse) return p + 1;
    ForTargets(a, p, nullptr);
    return RequestPending() ? kStopMark : p + 1;
  }

  // Finds the position after the construct at p without running anything. A block is passed
  // through its end, and a question or repeat together with the one construct it guards.
  int Skip(int p) const {
    if (p >= n_) return kStopMark;
    const RRunAction& a = list_[size_t(p)];
    if (a.kind == kActionBlockBegin) {
      int q = p + 1;
      while (q < n_ && list_[size_t(q)].kind != kActionBlockEnd) {
        q = Skip(q);
        if (q == kStopMark) return kStopMark;
      }
      return q >= n_ ? kStopMark : q + 1;
    }
    if (a.isQuestion || a.kind == kActionRepeat) return Skip(p + 1);
    return p + 1;
  }

  // An argument without code gives its stored value. Otherwise its code runs with the walk's self
  // and other every time it is asked for.
  RValue Argument(const RRunAction& a, int i) const {
    if (!a.argCodes[size_t(i)]) return a.argValues[size_t(i)];
    RValue v;
    RunAndReport(self_, other_, *a.argCodes[size_t(i)], v);
    return v;
  }

  // Starts true, so a question with no targets, such as an object with no instances, counts as
  // true.
  bool Test(const RRunAction& a, int p) {
    bool all = true;
    ForTargets(a, p, &all);
    return all;
  }

  // Runs the action for its targets; for a question, truth is AND-ed over
  // them (true without any).
  void ForTargets(const RRunAction& a, int p, bool* truth) {
    if (!a.usesTarget || a.appliesTo == kAppliesToSelf) {
      RunOne(a, self_, other_, truth);
    } else if (a.appliesTo == kAppliesToOther) {
      RunOne(a, other_, self_, truth);
    } else if (a.appliesTo >= 0) {
      // Every live instance of the object is a target; destroyed or deactivated ones are passed
      // over. The action index is set again before each one, because running an action may change
      // it. For a question, the loop stops at the first false answer.
      for (CInstance* inst : ObjectInstances(a.appliesTo)) {
        if (RequestPending()) return;
        if (!inst || inst->destroyed || inst->deactivated) continue;
        CurrentEvent.actionIndex = p;
        RunOne(a, inst, other_, truth);
        if (truth && !*truth) return;
      }
    }
  }

  void RunOne(const RRunAction& a, CInstance* self, CInstance* other, bool* truth) {
    if (!self) return;  // other without an other instance: nothing to act on
    RValue result;
    Perform(a, self, other, result);
    // isNot inverts the answer, so a true result with not set counts as false. A null self leaves
    // the truth unchanged.
    if (truth) *truth = IsTrue(result) != a.isNot;
  }

  // ---- performing one action (also straight from RunEventActions) ----
 public:
  // args must have room for argCount values. Arguments are filled in order, and each code argument
  // runs once.
  static void EvaluateArguments(const RRunAction& a, CInstance* self, CInstance* other, RValue* args) {
    for (int i = 0; i < a.argCount; ++i) {
      if (a.argCodes[size_t(i)])
        RunAndReport(self, other, *a.argCodes[size_t(i)], args[i]);
      else
        args[i] = a.argValues[size_t(i)];
    }
  }

  // Does nothing unless a failed call left a code error pending. Otherwise the text is copied out
  // before the pending error is cleared, and then reported as a game error.
  static void ReportFailedCall() {
    if (!Errors.codePending) return;
    std::string text = Errors.codeText;
    ClearCodeError();
    GameError(text);
  }

  // Script indices run from kScriptIndexBase up to, but not including, kExtensionIndexBase.
  static bool CallsScript(const RRunAction& a) {
    return a.executionType == kExecuteFunction && a.functionIndex >= kScriptIndexBase &&
           a.functionIndex < kExtensionIndexBase;
  }

  // A script action: its arguments evaluated straight into the script's
  // argument frame, as a call from code does.
  static void PerformScript(const RRunAction& a, CInstance* self, CInstance* other, bool relative,
                            RValue& result) {
    // The frame is marked as holding argCount values, so the script sees exactly the action's
    // arguments.
    ArgumentFrame frame;
    EvaluateArguments(a, self, other, frame.Values());
    frame.SetUsed(a.argCount);
    ArgumentRelative = relative;
    if (!CallScriptInFrame(a.functionIndex - kScriptIndexBase, self, other, frame, result)) ReportFailedCall();
  }

  static void Perform(const RRunAction& a, CInstance* self, CInstance* other, RValue& result) {
    // The relative flag reaches the call only for actions that allow it.
    const bool relative = a.mayBeRelative ? a.relative : false;
    if (CallsScript(a)) return PerformScript(a, self, other, relative, result);
    RValue args[kMaxFunctionArgs];
    EvaluateArguments(a, self, other, args);
    if (a.executionType == kExecuteFunction) {
      ArgumentRelative = relative;
      if (a.functionIndex < 0) return;  // unresolved at load: reported then
      if (!CallFunction(a.functionIndex, self, other, a.argCount, args, result)) ReportFailedCall();
    } else if (a.executionType == kExecuteCode && a.code) {
      // Code actions read their arguments through the global Arguments. The earlier values and the
      // relative flag are saved and put back afterwards, so an enclosing call keeps its own.
      RValue saved[kMaxActionArgs];
      for (int i = 0; i < a.argCount; ++i) saved[i] = Arguments[i];
      const bool savedRelative = ArgumentRelative;
      for (int i = 0; i < a.argCount; ++i) Arguments[i] = args[i];
      ArgumentRelative = relative;
      // The list, and so the code, outlives an event cleared meanwhile
      // (kept by the event table or the time line while it runs).
      RunAndReport(self, other, *a.code, result);
      for (int i = 0; i < a.argCount; ++i) Arguments[i] = saved[i];
      ArgumentRelative = savedRelative;
    }
  }

 private:
  CInstance* self_;
  CInstance* other_;
  const RActionList& list_;
  const int n_;
};

}  // namespace

void RunEventActions(CInstance* self, CInstance* other, const RActionList& actions) {
  // Most events are one action done by self: what the walk would do for it,
  // without the walk.
  if (actions.size() == 1 && Interpreter::PlainForSelf(actions[0])) {
    if (RequestPending()) return;
    CurrentEvent.actionIndex = 0;
    // The checks come in the same order as in the walk: a pending request first, then a null self,
    // which runs nothing.
    if (!self) return;
    RValue result;
    Interpreter::Perform(actions[0], self, other, result);
    return;
  }
  Interpreter(self, other, actions).Run();
}

// Runs each non-empty library initialization text, compiled separately, with one temporary
// instance as both self and other. A compile error is reported and stops the texts that follow.
void RunLibraryInitCode() {
  for (const std::string& text : LibraryInitCode) {
    if (text.empty()) continue;
    CCode code(text, false);
    if (!code.Compile()) {
      std::string message = Errors.codeText;
      ClearCodeError();
      ReportError("COMPILATION ERROR in library initialization code\r" + message, true);
      return;
    }
    // A fresh instance is made for each text, so one text's changes to it do not reach the next.
    CInstance temp = MakeInstance(0, 0, 0, 0);
    RValue result;
    GameCodeGuard running;
    RunAndReport(&temp, &temp, code, result);
  }
}
