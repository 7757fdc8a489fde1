// Fuzzes loading a saved game (game_load, F6) into the running sample game,
// then one step of the game over what was loaded: a damaged file must be
// refused, and whatever is accepted must be safe to play. Each run ends by
// loading the game's own save, so every input starts from the same state.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Fuzz_Temp.h"
#include "code/Code_Error.h"
#include "code/Script_Main.h"
#include "gamefile/Option_Main.h"
#include "gamefile/Data_Stream.h"
#include "shell/Runner_Connect.h"
#include "shell/Runner_Functions.h"
#include "support/Game_Fixture.h"
#include "world/Event_Main.h"
#include "world/Game_Save.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"

namespace {

void StartSampleGame() {
  RegisterAllFunctions();
  ConnectSubsystems();
  FillSampleGame();
  Settings.DisplayErrors = false;
  Settings.WriteErrors = false;
  StreamInflateLimit = 64 << 20;
  if (!CompileScripts() || !CompileObjectActions()) std::abort();
  StartGame();
  Game.running = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string baseline = [] {
    StartSampleGame();
    std::string path = FuzzTempDir() + "/baseline.sav";
    SaveGame(path);
    return path;
  }();
  const std::string path = FuzzTempFile("input.sav", data, size);
  Errors.Reset();
  LoadGame(path);
  if (!Errors.occurred) DoStep();
  Errors.Reset();
  Game.pendingRoom = kRequestNone;
  LoadGame(baseline);
  if (Errors.occurred) std::abort();
  FreeRemovedInstances();
  return 0;
}
