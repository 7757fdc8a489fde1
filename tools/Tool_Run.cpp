// ludora run PROJECT: packs the project into a temporary game and plays it
// at once, as running a folder does with other engines.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Tool_Commands.h"
#include "Tool_Project.h"
#include "gamefile/Game_Data.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: ludora run PROJECT [--headless] [--debug] [-- GAME ARGUMENTS...]\n");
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

void RemoveTemp(const std::string& game) {
  std::remove(game.c_str());
  rmdir(game.substr(0, game.find_last_of('/')).c_str());
}

}  // namespace

int RunCommand(int argc, char** argv) {
  std::string project;
  bool headless = false, debug = false;
  std::vector<std::string> gameArgs;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--headless")) {
      headless = true;
    } else if (!std::strcmp(argv[i], "--debug")) {
      debug = true;
    } else if (!std::strcmp(argv[i], "--")) {
      gameArgs.assign(argv + i + 1, argv + argc);
      break;
    } else if (project.empty() && argv[i][0] != '-') {
      project = argv[i];
    } else {
      return Usage();
    }
  }
  if (project.empty()) return Usage();
  if (!ReadProject(project)) return 1;
  // The game is packed in debug mode; the project stays as it is.
  if (debug) DebugMode = true;
  const std::string game = TempGamePath();
  if (game.empty()) {
    std::fprintf(stderr, "ludora: cannot make a temporary folder: %s\n", Reason(errno).c_str());
    return 1;
  }
  if (!WriteGame(DefaultRunner(), game)) {
    RemoveTemp(game);
    return 1;
  }
  // ludora waits for the game's end, passing termination signals on.
  signal(SIGINT, Forward);
  signal(SIGTERM, Forward);
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    if (headless) {
      setenv("LUDORA_HEADLESS", "1", 1);
      setenv("LUDORA_FAST", "1", 1);
    }
    std::vector<char*> args{const_cast<char*>(game.c_str())};
    for (std::string& a : gameArgs) args.push_back(a.data());
    args.push_back(nullptr);
    execv(game.c_str(), args.data());
    std::fprintf(stderr, "ludora: cannot start %s: %s\n", game.c_str(), Reason(errno).c_str());
    _exit(127);
  }
  g_child = pid;
  int status = 0;
  while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  RemoveTemp(game);
  if (pid < 0) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
