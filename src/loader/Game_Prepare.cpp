// Preparing what was loaded, step by step with progress; each step stops
// the preparation with its own message when it fails.
#include <sys/resource.h>

#include <cstdio>

#include "code/Code_Constant.h"
#include "code/Script_Main.h"
#include "system/Extension_Main.h"
#include "system/IncludedFile_Main.h"
#include "loader/Game_Load.h"
#include "loader/Load_Stop.h"
#include "graphics/window/Graphics_Window.h"
#include "gamefile/Option_Main.h"
#include "loader/Runner_Load.h"
#include "sound/Sound_Main.h"
#include "world/Event_Main.h"
#include "world/TimeLine_Main.h"
#include "world/Trigger_Main.h"

namespace {

bool DefineGameConstants() {
  for (const auto& [name, value] : GameConstants)
    if (!DefineConstantFromTexts(name, value)) return false;
  return true;
}

// Raising priority needs privileges the player rarely has: best effort.
void ApplyPriority() {
  if (Settings.Priority == 1)
    setpriority(PRIO_PROCESS, 0, -5);
  else if (Settings.Priority == 2)
    setpriority(PRIO_PROCESS, 0, -10);
}

struct RPrepareStep {
  int progress;
  const char* label;
  const char* failure;
  bool (*run)();
};

// Steps whose owners have not arrived yet succeed without work; the comment
// names what fills each.
const RPrepareStep kSteps[] = {
    {50, "Extracting included files", "Failed to extract the included files.",
     ExportAllIncludedFiles},
    // Extension system: load the packages' code files and define their
    // functions and constants (their other files were written while loading).
    {55, "Preparing extension pacakges", "Failed to prepare extension packages.",
     PrepareExtensionPackages},
    {60, "Preparing constants", "Failed to define the constants.", DefineGameConstants},
    // Triggers: compile each condition and define its constant.
    {61, "Preparing triggers", "Failed to prepare triggers.", CompileTriggers},
    {62, "Compiling scripts", "Failed to compile the scripts.", CompileScripts},
    // Time lines: compile the actions of every moment.
    {70, "Compiling time line actions", "Failed to compile the actions in the time lines.",
     CompileTimeLines},
    // Objects: compile the actions of every event.
    {72, "Compiling object actions", "Failed to compile the actions in the objects.",
     CompileObjectActions},
    {80, "Preparing sounds", "Failed to prepare the sounds.", PrepareSounds},
    // Graphics: display settings, the window and renderer, textures of
    // backgrounds, sprites and fonts. No further message on failure
    // (failure text null).
    {90, "Preparing graphics", nullptr, PrepareGraphics},
};

}  // namespace

bool PrepareGame() {
  ApplyPriority();
  RegisterDataFileFunctions();
  for (const RPrepareStep& step : kSteps) {
    SetLoadProgress(step.progress, step.label);
    const bool stopped = Platform::StopSignalled();
    if (stopped || !step.run()) {
      if (stopped)
        std::fprintf(stderr, "%s\n", RLoadStopped().what());
      else if (step.failure)
        ShowLoadMessage(step.failure);
      CloseSounds();
      // The program ends without the game's own shutdown: exported copies
      // marked for removal must not stay behind.
      RemoveAllIncludedFiles();
      return false;
    }
  }
  // Input handlers of the main window: installed by the input system.
  SetLoadProgress(100, "Ready");
  CloseLoadWindow();
  return true;
}
