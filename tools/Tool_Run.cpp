// ludora run PROJECT: packs the project into a temporary game and plays it
// at once, as running a folder does with other engines. Run-time errors of
// the game reach the terminal with the project file and line of each level
// of the error (Run_Sources.h); --watch plays again after each change.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Project_Core.h"
#include "Run_Game.h"
#include "Run_Options.h"
#include "Tool_Commands.h"
#include "Tool_Project.h"
#include "gamefile/Game_Data.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: ludora run PROJECT [--headless] [--debug] [--watch] [-- GAME ARGUMENTS...]\n");
  return 2;
}

// A fresh private file name for the packed game.
std::string TempGamePath() {
  const char* base = std::getenv("TMPDIR");
  std::string dir = std::string(base && *base ? base : "/tmp") + "/ludora-run-XXXXXX";
  if (!mkdtemp(dir.data())) return "";
  return dir + "/game";
}

volatile sig_atomic_t g_child = 0;

// A signal sent to ludora alone (not the terminal's whole group) reaches
// the game too.
void Forward(int sig) {
  if (g_child > 0) kill(g_child, sig);
}

struct Flag {
  const char* name;
  bool RunOptions::*field;
};
constexpr Flag kFlags[] = {
    {"--headless", &RunOptions::headless},
    {"--debug", &RunOptions::debug},
    {"--watch", &RunOptions::watch},
};

bool ParseRun(int argc, char** argv, RunOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const Flag* flag = nullptr;
    for (const Flag& f : kFlags)
      if (!std::strcmp(argv[i], f.name)) flag = &f;
    if (flag) {
      o.*(flag->field) = true;
    } else if (!std::strcmp(argv[i], "--")) {
      o.gameArgs.assign(argv + i + 1, argv + argc);
      break;
    } else if (o.project.empty() && argv[i][0] != '-') {
      o.project = argv[i];
    } else {
      return false;
    }
  }
  return !o.project.empty();
}

}  // namespace

PackedGame::~PackedGame() {
  if (path_.empty()) return;
  std::remove(path_.c_str());
  rmdir(path_.substr(0, path_.find_last_of('/')).c_str());
}

bool PackedGame::Pack(const RunOptions& options) {
  if (!ReadProject(options.project)) return false;
  // The game is packed in debug mode; the project stays as it is.
  if (options.debug) DebugMode = true;
  const std::string path = TempGamePath();
  if (path.empty()) {
    std::fprintf(stderr, "ludora: cannot make a temporary folder: %s\n", Reason(errno).c_str());
    return false;
  }
  path_ = path;
  if (!WriteGame(DefaultRunner(), path_)) return false;
  sources_ = SourceMap::FromCheckedCode();
  return true;
}

std::set<std::string> FilesInUse() {
  std::set<std::string> files{kManifest};
  for (const std::string& f : ProjectFiles()) files.insert(std::filesystem::path(f).lexically_normal().string());
  return files;
}

int RunCommand(int argc, char** argv) {
  RunOptions options;
  if (!ParseRun(argc, argv, options)) return Usage();
  if (options.watch) return RunWatching(options);
  PackedGame game;
  if (!game.Pack(options)) return 1;
  // ludora waits for the game's end, passing termination signals on.
  signal(SIGINT, Forward);
  signal(SIGTERM, Forward);
  GameProcess process;
  if (!process.Start(game.Path(), options.gameArgs, options.headless, game.Sources())) return 1;
  g_child = process.Pid();
  const int status = process.Wait();
  g_child = 0;
  return status;
}
