#include "shell/Runner_Functions.h"

#include "datastruct/Function_Data_Structures.h"
#include "gamefile/DataNew_Main.h"

void RegisterAllFunctions() {
  static bool done = false;
  if (done) return;
  done = true;
  // Each family registers from its own table; the registry's generated
  // table fixes every index, so the order here does not matter.
  RegisterDataFileFunctions();
  RegisterDataStructureFunctions();
}
