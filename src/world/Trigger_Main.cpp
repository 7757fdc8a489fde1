/*
 * Compiles each trigger's condition once into a table indexed by trigger number. At each step
 * stage it tests the conditions whose moment matches that stage. CompileTriggers must run before
 * CheckTriggers, since a trigger with no compiled entry is skipped. A condition is evaluated with
 * each live instance of every object that has an event for that trigger, as both self and other.
 * The trigger event runs wherever the result is a true real.
 */
#include "world/Trigger_Main.h"

#include <memory>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Main.h"
#include "code/Instance_Class.h"
#include "code/Trigger_Class.h"
#include "world/Event_Main.h"
#include "world/Game_State.h"
#include "world/Room_Main.h"

namespace {

// The compiled condition of each trigger, by trigger number (null: none).
std::vector<std::unique_ptr<CCode>> Conditions;

}  // namespace

bool CompileTriggers() {
  Conditions.clear();
  Conditions.resize(size_t(Triggers.Count()));
  for (int t = 0; t < Triggers.Count(); ++t) {
    const CTrigger* trigger = Triggers.Get(t);
    if (!trigger) continue;
    auto code = std::make_unique<CCode>(trigger->condition, false);
    if (!code->Compile()) {
      const std::string message = Errors.codeText;
      ClearCodeError();
      // The error text is copied before ClearCodeError so it survives for the report. The first
      // failure stops compiling and leaves the later entries null.
      ReportError("COMPILATION ERROR in condition of trigger " + trigger->name + "\r" + message, true);
      return false;
    }
    Conditions[size_t(t)] = std::move(code);
  }
  return true;
}

void ClearTriggerCode() { Conditions.clear(); }

void CheckTriggers(int moment) {
  for (size_t t = 0; t < Conditions.size(); ++t) {
    const CTrigger* trigger = Triggers.Get(int(t));
    if (!trigger || trigger->moment != moment || !Conditions[t]) continue;
    // Copies: trigger events may create objects' events or instances; those
    // made during the pass are not tested in it.
    const std::vector<int> objects = DispatchList(kEventTrigger, int(t));
    for (int o : objects) {
      for (CInstance* inst : WalkObjectInstances(o)) {
        if (RequestPending()) return;
        if (inst->destroyed || inst->deactivated) continue;
        RValue holds(0.0);
        if (!EvaluateCode(inst, inst, *Conditions[t], holds)) {
          const std::string message = Errors.codeText;
          ClearCodeError();
          ReportError("ERROR in trigger " + trigger->name + "\r\n" + message, false);
          continue;
        }
        // A string result never fires the event, even a non-empty one.
        if (holds.IsReal() && IsTrue(holds)) PerformEvent(inst, inst, kEventTrigger, int(t));
      }
    }
  }
}
