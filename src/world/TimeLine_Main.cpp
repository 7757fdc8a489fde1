/*
 * Runs time lines. It keeps a compiled action list for each moment, parallel to the stored
 * moments, and advances every instance's time line position by its speed each step. It performs
 * the moments passed over and provides script functions that create, clear and edit time lines.
 * The binary searches rely on moments being sorted by step, which AddMoment keeps by inserting at
 * the searched place. Compiled lists are shared pointers, so a moment that edits its own time line
 * keeps running the list it started with.
 */
#include "world/TimeLine_Main.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Event_Context.h"
#include "code/Instance_Class.h"
#include "world/Action_Run.h"
#include "world/Event_Main.h"
#include "world/Game_State.h"
#include "world/Room_Main.h"
#include "world/TimeLine_Class.h"

namespace {

// The compiled actions of each moment, beside the stored moments of the
// same time line and in the same order.
std::vector<std::vector<RActionListPtr>> Compiled;

std::vector<RActionListPtr>& CompiledOf(int line) {
  // Grows with empty entries for lines created after CompileTimeLines ran.
  if (size_t(line) >= Compiled.size()) Compiled.resize(size_t(line) + 1);
  return Compiled[size_t(line)];
}

// The first moment whose step is >= p (the count when none).
int FirstAtOrAfter(const CTimeLine& t, double p) {
  // With steps 0, 5, 10: p 5 gives 1, p 5.5 gives 2, p 11 gives 3.
  const auto at = std::lower_bound(t.moments.begin(), t.moments.end(), p,
                                   [](const RMoment& m, double v) { return m.step < v; });
  return int(at - t.moments.begin());
}

// The last moment whose step is <= p (-1 when none).
int LastAtOrBefore(const CTimeLine& t, double p) {
  // With steps 0, 5, 10: p 5 gives 1, p 4.9 gives 0, p -1 gives -1.
  const auto at = std::upper_bound(t.moments.begin(), t.moments.end(), p,
                                   [](double v, const RMoment& m) { return v < m.step; });
  return int(at - t.moments.begin()) - 1;
}

void Advance(CInstance* inst) {
  const int line = inst->timelineIndex;
  const CTimeLine* t = TimeLines.Get(line);
  if (!t || t->moments.empty() || !inst->timelineRunning || inst->timelineSpeed == 0) return;
  const double speed = inst->timelineSpeed;
  // Steps are read again after each moment: a moment may change its time line.
  if (speed > 0) {
    // Forward runs moments with step in [old, new): steps 0, 5, 10, position 4, speed 2 gives from
    // 1, to 2, so step 5 runs.
    const int from = FirstAtOrAfter(*t, inst->timelinePosition);
    inst->timelinePosition += speed;
    const int to = FirstAtOrAfter(*t, inst->timelinePosition);
    for (int m = from; m < to && !RequestPending(); ++m) PerformMoment(inst, inst, line, m);
    t = TimeLines.Get(line);
    // Looping restarts at 0 once the position passes the last step, e.g. last step 10 and position
    // 11.
    if (t && !t->moments.empty() && inst->timelineLoop && t->moments.back().step < inst->timelinePosition)
      inst->timelinePosition = 0;
  } else {
    // Backward runs moments with step in (new, old], highest first: position 6, speed -2 gives
    // from 1, to 0, so step 5 runs.
    const int from = LastAtOrBefore(*t, inst->timelinePosition);
    inst->timelinePosition += speed;
    const int to = LastAtOrBefore(*t, inst->timelinePosition);
    for (int m = from; m > to && !RequestPending(); --m) PerformMoment(inst, inst, line, m);
    t = TimeLines.Get(line);
    // Looping backward jumps to the last moment's step once the position drops below 0.
    if (t && !t->moments.empty() && inst->timelineLoop && inst->timelinePosition < 0)
      inst->timelinePosition = t->moments.back().step;
  }
}

// ---- functions --------------------------------------------------------------------------

BUILTIN(TimeLineExistsFn) { result.SetReal(TimeLines.Exists(ArgInt(args, 0))); }
BUILTIN(TimeLineNameFn) { result.SetString(TimeLines.Name(ArgInt(args, 0))); }
BUILTIN(TimeLineAddFn) {
  const int line = TimeLines.AddNew(std::make_unique<CTimeLine>());
  // Clears any lists left in this slot so the new line starts with none.
  CompiledOf(line).clear();
  result.SetReal(line);
}
BUILTIN(TimeLineDeleteFn) {
  if (!ArgResource(TimeLines, args, 0, "Trying to delete non-existing timeline.")) return;
  const int line = ArgInt(args, 0);
  TimeLines.Delete(line);
  CompiledOf(line).clear();
  result.SetReal(1);
}
BUILTIN(TimeLineClearFn) {
  const int line = ArgInt(args, 0);
  if (CTimeLine* t = TimeLines.Get(line)) {
    t->moments.clear();
    CompiledOf(line).clear();
  }
}
// The second argument is a step, not a moment index.
BUILTIN(TimeLineMomentClearFn) { DeleteMoment(ArgInt(args, 0), ArgInt(args, 1)); }
BUILTIN(TimeLineMomentAddFn) {
  const int line = ArgInt(args, 0);
  if (!TimeLines.Exists(line)) return;
  RRunAction action;
  const std::string code = ArgText(args, 2).str();
  // Compiling first means a compile error adds no moment; the error text is copied before
  // ClearCodeError erases it.
  if (!MakeCodeAction(code, action)) {
    const std::string message = Errors.codeText;
    ClearCodeError();
    GameError("COMPILATION ERROR in code action\r" + message, true);
    return;
  }
  // An existing moment at the same step is reused, so the action is appended to it.
  const int m = AddMoment(line, ArgInt(args, 1));
  CAction stored;
  stored.kind = kActionCode;
  stored.executionType = kExecuteCode;
  stored.argCount = 1;
  stored.argKinds = {1};
  stored.args = {code};
  // The stored action keeps the code text, so saving the time line preserves it.
  TimeLines.Get(line)->moments[size_t(m)].event.actions.push_back(std::move(stored));
  // Copy on write: a moment that is running keeps the list it started with.
  RActionListPtr& list = CompiledOf(line)[size_t(m)];
  // A moment with no compiled list yet starts from an empty one.
  auto grown = std::make_shared<RActionList>(list ? *list : RActionList());
  grown->push_back(std::move(action));
  list = std::move(grown);
}

const BuiltinEntry kEntries[] = {
    {"timeline_exists", TimeLineExistsFn},
    {"timeline_name", TimeLineNameFn},
    {"timeline_get_name", TimeLineNameFn},
    {"timeline_add", TimeLineAddFn},
    {"timeline_delete", TimeLineDeleteFn},
    {"timeline_clear", TimeLineClearFn},
    {"timeline_moment_clear", TimeLineMomentClearFn},
    {"timeline_moment_add", TimeLineMomentAddFn},
};

}  // namespace

bool CompileTimeLines() {
  // One empty list per time line, discarding any earlier compilation.
  Compiled.assign(size_t(TimeLines.Count()), {});
  EventContextGuard guard;
  for (int line = 0; line < TimeLines.Count(); ++line) {
    const CTimeLine* t = TimeLines.Get(line);
    if (!t) continue;
    std::vector<RActionListPtr>& lists = Compiled[size_t(line)];
    for (const RMoment& m : t->moments) {
      // Set per moment so a compilation error names the time line and step.
      CurrentEvent = REventContext{kTimeLineEventType, m.step, line, 0};
      RActionListPtr list = CompileActionList(m.event);
      // Stops at the first failure; later moments and lines stay uncompiled.
      if (!list) return false;
      lists.push_back(std::move(list));
    }
  }
  return true;
}

void ClearTimeLineActions() { Compiled.clear(); }

void PerformMoment(CInstance* self, CInstance* other, int line, int moment) {
  const CTimeLine* t = TimeLines.Get(line);
  // Silently ignores a pending request, an unknown line or an out-of-range index.
  if (RequestPending() || !t || moment < 0 || size_t(moment) >= t->moments.size()) return;
  const std::vector<RActionListPtr>& lists = CompiledOf(line);
  if (size_t(moment) >= lists.size() || !lists[size_t(moment)]) return;
  const RActionListPtr list = lists[size_t(moment)];  // kept alive while it runs
  GameCodeGuard running;
  EventContextGuard guard;
  CurrentEvent = REventContext{kTimeLineEventType, t->moments[size_t(moment)].step, line, 0};
  RunEventActions(self, other, *list);
}

void AdvanceTimeLines() {
  for (CInstance* inst : WalkRoomInstances()) {
    // Instances without a time line or not in play are skipped.
    if (inst->destroyed || inst->deactivated || inst->timelineIndex < 0) continue;
    Advance(inst);
  }
}

int AddMoment(int line, int step) {
  CTimeLine* t = TimeLines.Get(line);
  if (!t) return -1;
  std::vector<RActionListPtr>& lists = CompiledOf(line);
  // Keeps the compiled lists exactly as long as the moments before indexing them together.
  lists.resize(t->moments.size());
  const int at = FirstAtOrAfter(*t, step);
  // A duplicate step returns the existing index: with steps 0, 5, adding 5 returns 1 and inserts
  // nothing.
  if (size_t(at) < t->moments.size() && t->moments[size_t(at)].step == step) return at;
  RMoment m;
  m.step = step;
  t->moments.insert(t->moments.begin() + at, std::move(m));
  // The new moment gets an empty compiled list, so performing it does nothing until actions are
  // added.
  lists.insert(lists.begin() + at, std::make_shared<RActionList>());
  return at;
}

void DeleteMoment(int line, int step) {
  CTimeLine* t = TimeLines.Get(line);
  if (!t) return;
  std::vector<RActionListPtr>& lists = CompiledOf(line);
  lists.resize(t->moments.size());
  const int at = FirstAtOrAfter(*t, step);
  // Only a moment whose step matches exactly is removed; any other step leaves the line unchanged.
  if (size_t(at) >= t->moments.size() || t->moments[size_t(at)].step != step) return;
  t->moments.erase(t->moments.begin() + at);
  lists.erase(lists.begin() + at);
}

void RegisterTimeLineFunctions() { RegisterFunctions(kEntries, int(std::size(kEntries))); }
