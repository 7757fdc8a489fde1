// Writes the seed inputs of the fuzzers from the sample game of the tests:
// DIR/loader and DIR/payload (the game), DIR/manifest (its project's
// game.json) and DIR/save (saved games of it). The copies in
// fuzz/corpus/manifest and fuzz/corpus/save were made this way.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "code/Code_Error.h"
#include "world/Instance_Setters.h"
#include "code/Code_Exec.h"
#include "code/Code_Main.h"
#include "code/Instance_Class.h"
#include "code/Script_Main.h"
#include "code/Variable_Main.h"
#include "gamefile/Option_Main.h"
#include "gamefile/Data_Stream.h"
#include "loader/Game_Sections.h"
#include "shell/Runner_Connect.h"
#include "shell/Runner_Functions.h"
#include "support/Game_Fixture.h"
#include "Tool_Project.h"
#include "support/Sound_Signal.h"
#include "world/Event_Main.h"
#include "world/Game_Save.h"
#include "world/Run_Main.h"

namespace {

// Runs code in the started game; false (and the error on stderr) when it fails.
bool Run(const char* text) {
  CCode code(text, false);
  CInstance temp = MakeInstance(0, 0, 0, 0);
  RValue result;
  if (code.Compile() && ExecuteCode(&temp, &temp, code, result)) return true;
  std::fprintf(stderr, "%s\n", Errors.codeText.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_corpus DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  for (const char* sub : {"/loader", "/payload", "/manifest", "/save", "/sound"})
    std::filesystem::create_directories(dir + sub);
  RegisterAllFunctions();
  ConnectSubsystems();
  std::ofstream(dir + "/sound/tone.wav", std::ios::binary) << ToneWav(22050, 0.05, 440, 0.5, 2);
  std::ofstream(dir + "/sound/note.mid", std::ios::binary) << NoteMidi(0.2);
  for (const char* format : {"ogg", "flac", "mp3"})
    std::ofstream(dir + "/sound/tone." + format, std::ios::binary) << ToneEncoded(format, 22050, 0.05, 440, 0.5);
  FillSampleGame();
  std::vector<uint8_t> game = GameDataBytes();
  std::ofstream(dir + "/loader/sample", std::ios::binary)
      .write(reinterpret_cast<const char*>(game.data()), std::streamsize(game.size()));
  CStream payload;
  WritePayload(payload);
  std::ofstream(dir + "/payload/sample", std::ios::binary)
      .write(reinterpret_cast<const char*>(payload.Bytes().data()), std::streamsize(payload.Size()));
  const std::string project = dir + "/manifest/project";
  SaveProject(project);
  // Without indentation: a third of the size, the same reading.
  std::ofstream(dir + "/manifest/sample.json")
      << nlohmann::ordered_json::parse(std::ifstream(project + "/game.json")).dump();
  std::filesystem::remove_all(project);

  // The game as started, then with globals, locals, arrays, a path, an
  // alarm, a deactivated instance and a tile.
  Settings.DisplayErrors = false;
  if (!CompileScripts() || !CompileObjectActions()) return 1;
  StartGame();
  Game.running = true;
  // A new game's 10,000 globalvar marks would make every save 40 KB; the
  // marks past the end of a shorter list read as unmarked.
  GlobalVarMarks.resize(8);
  SaveGame(dir + "/save/started");
  if (!Run("global.g = 'kept'; globalvar gv; gv = 3;"
           "with (obj_player) { mine = 'local'; arr[2, 1] = 5; alarm[1] = 4;"
           "  path_start(path_loop, 2, 1, 0); }"
           "instance_deactivate_object(instance_create(10, 10, obj_base));"
           "tile_add(bg_sky, 0, 0, 4, 4, 5, 5, 10);"))
    return 1;
  SaveGame(dir + "/save/busy");
  return Errors.occurred ? 1 : 0;
}
