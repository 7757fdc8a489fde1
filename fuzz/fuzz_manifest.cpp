// Fuzzes the project reader of `ludora pack` and `ludora check`: the input
// is game.json of a project whose other files are those of the sample game
// (written once), so the manifest's file names can resolve.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Fuzz_Temp.h"
#include "Tool_Project.h"
#include "code/Code_Error.h"
#include "gamefile/Option_Main.h"
#include "shell/Runner_Connect.h"
#include "shell/Runner_Functions.h"
#include "support/Game_Fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    RegisterAllFunctions();
    ConnectSubsystems();
    FillSampleGame();
    std::string project = FuzzTempDir() + "/project";
    SaveProject(project);
    std::remove((project + "/game.json").c_str());
    return project;
  }();
  FuzzTempFile("project/game.json", data, size);
  Errors.Reset();
  try {
    LoadProject(dir);
  } catch (const ProjectError&) {
  }
  return 0;
}
