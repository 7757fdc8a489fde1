// Fuzzes the code compiler: any text through the four compile phases, as a
// program and as an expression. Games' scripts, execute_string and the
// project's code files all arrive here; nothing is run.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "code/Code_Error.h"
#include "code/Code_Main.h"
#include "gamefile/Option_Main.h"
#include "shell/Runner_Connect.h"
#include "shell/Runner_Functions.h"
#include "support/Game_Fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    RegisterAllFunctions();
    ConnectSubsystems();
    FillSampleGame();  // resource names, scripts and triggers to bind against
    Settings.DisplayErrors = false;
    Settings.WriteErrors = false;
    return true;
  }();
  (void)once;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool expression : {false, true}) {
    Errors.Reset();
    CCode code(text, expression);
    code.Compile();
  }
  return 0;
}
