// ludora pack / unpack: between a project directory and a runnable game.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Tool_Commands.h"
#include "Tool_Progress.h"
#include "Tool_Project.h"
#include "loader/Game_Load.h"
#include "loader/Game_Sections.h"
#include "gamefile/Data_Stream.h"
#include "system/File_Tables.h"

// The runner beside this ludora executable.
std::string DefaultRunner() {
  // One byte is held back in the buffer; readlink does not add a terminator, so the string is
  // built from the length n. If readlink fails, the bare "runner" is resolved from the working
  // directory.
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "runner";
  std::string exe(buf, size_t(n));
  // Keeps everything up to and including the last slash, so /opt/ludora/bin/ludora gives
  // /opt/ludora/bin/runner.
  return exe.substr(0, exe.find_last_of('/') + 1) + "runner";
}

namespace {

// Parses "IN -o OUT [--runner FILE]"; false after printing the usage.
bool ParseArgs(int argc, char** argv, std::string& in, std::string& out, std::string* runner) {
  // -o and --runner each take the next argument, and the first word without a dash is the input.
  // Anything else (a second input, an unknown option, an option missing its value) clears both
  // results and ends the loop, so the usage is printed. With runner null, as for unpack, --runner
  // counts as unknown.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
      out = argv[++i];
    else if (runner && !std::strcmp(argv[i], "--runner") && i + 1 < argc)
      *runner = argv[++i];
    else if (in.empty() && argv[i][0] != '-')
      in = argv[i];
    else
      in.clear(), out.clear(), i = argc;
  }
  if (in.empty() || out.empty()) {
    // argv[0] is the command name, so the message says pack or unpack, with PROJECT and GAME
    // swapped to match.
    std::fprintf(stderr, "usage: ludora %s %s -o %s%s\n", argv[0],
                 runner ? "PROJECT" : "GAME", runner ? "GAME" : "PROJECT",
                 runner ? " [--runner FILE]" : "");
    return false;
  }
  return true;
}

}  // namespace

// The runner, padding up to the first probe offset at or past its end, and
// the game data.
bool WriteGame(const std::string& runnerPath, const std::string& out) {
  CStream game;
  if (!ReadableFile(runnerPath, "the runner")) return false;
  if (!game.LoadFromFile(runnerPath)) {
    std::fprintf(stderr, "ludora: cannot read the runner %s\n", runnerPath.c_str());
    return false;
  }
  // The game data starts at the first probe position at or past the runner's end. A runner of
  // kFirstProbe + 2*kProbeStep + 1 bytes puts it at kFirstProbe + 3*kProbeStep.
  int64_t offset = kFirstProbe;
  while (offset < game.Size()) offset += kProbeStep;
  // A probe inside the runner that happened to hold the magic would be taken
  // for the header.
  for (int64_t p = kFirstProbe; p + 4 <= game.Size(); p += kProbeStep) {
    // Only probes whose 4 bytes lie wholly inside the runner are read.
    game.Seek(p);
    if (game.ReadInteger() == kGameMagic) {
      std::fprintf(stderr, "ludora: the runner %s holds the game marker at offset %lld\n",
                   runnerPath.c_str(), (long long)p);
      return false;
    }
  }
  // The gap up to the probe position is filled with zero bytes, so the header begins exactly at a
  // probe.
  game.Bytes().resize(size_t(offset), 0);
  game.Seek(offset);
  // ReportProgress is called while the data is written; EndProgress closes the progress output
  // before any error message that follows.
  WriteGameData(game, uint32_t(GameId) ^ 0x9E3779B9u, ReportProgress);
  EndProgress();
  // Missing folders of the output are made, as unpack does.
  const std::filesystem::path parent = std::filesystem::path(out).parent_path();
  std::error_code made;
  // A failure to make the folders is only recorded in made; the write below then reports it.
  if (!parent.empty()) std::filesystem::create_directories(parent, made);
  // errno is cleared so a value left by earlier calls is not reported as this write's cause.
  errno = 0;
  // Mode 0777, less the umask, makes the packed game executable.
  if (!WriteFileAtomic(out, game.View(), 0777)) {
    // The cause falls back from errno to the folder error and then to EIO, so the message always
    // has a reason.
    const int error = errno ? errno : (made ? made.value() : EIO);
    std::fprintf(stderr, "ludora: cannot write %s: %s\n", out.c_str(), Reason(error).c_str());
    return false;
  }
  return true;
}

// Lower-cases strerror's first letter to fit mid-sentence ("No such file or directory" becomes "no
// such file or directory"). The cast to unsigned char keeps tolower defined for bytes above 127.
std::string Reason(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// stat runs first so a missing path reports its own errno. A directory is caught explicitly as
// EISDIR, since access with R_OK succeeds on a readable directory.
std::string UnreadableReason(const std::string& path) {
  struct stat st;
  int error = 0;
  if (stat(path.c_str(), &st) != 0)
    error = errno;
  else if (S_ISDIR(st.st_mode))
    error = EISDIR;
  else if (access(path.c_str(), R_OK) != 0)
    error = errno;
  return error ? Reason(error) : "";
}

bool ReadableFile(const std::string& path, const char* what) {
  const std::string reason = UnreadableReason(path);
  if (reason.empty()) return true;
  std::fprintf(stderr, "ludora: cannot read %s %s: %s\n", what, path.c_str(), reason.c_str());
  return false;
}


// A LoadProject exception becomes one "ludora:" line and false. The warnings are printed through
// Capped, while warningCount receives the size of the whole list.
bool ReadProject(const std::string& dir, size_t* warningCount) {
  std::vector<std::string> warnings;
  try {
    warnings = LoadProject(dir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ludora: %s\n", e.what());
    return false;
  }
  for (const std::string& w : Capped(warnings, "warnings")) std::fprintf(stderr, "%s\n", w.c_str());
  if (warningCount) *warningCount = warnings.size();
  return true;
}

int PackCommand(int argc, char** argv) {
  // The dependency check is taken only in the exact form "pack --check-deps GAME"; any other use
  // of the flag reaches ParseArgs and is rejected as an unknown option.
  if (argc == 3 && !std::strcmp(argv[1], "--check-deps")) return CheckDepsCommand(argv[2]);
  // The runner is set to the default before parsing, so a --runner argument replaces it.
  std::string project, out, runner = DefaultRunner();
  if (!ParseArgs(argc, argv, project, out, &runner)) return 2;
  if (!ReadProject(project)) return 1;
  return WriteGame(runner, out) ? 0 : 1;
}

int UnpackCommand(int argc, char** argv) {
  std::string game, out;
  if (!ParseArgs(argc, argv, game, out, nullptr)) return 2;
  if (!ReadableFile(game, "the game file")) return 1;
  if (!LoadGameData(game)) return 1;  // the loader has said why
  try {
    SaveProject(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ludora: %s\n", e.what());
    return 1;
  }
  return 0;
}

int CheckCommand(int argc, char** argv) {
  // Only reads the project; warnings alone still give status 0, and just change the summary line.
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: ludora check PROJECT\n");
    return 2;
  }
  size_t warnings = 0;
  if (!ReadProject(argv[1], &warnings)) return 1;
  if (warnings == 0)
    std::printf("%s: no problems found\n", argv[1]);
  else
    std::printf("%s: no problems found, %zu warning%s\n", argv[1], warnings, warnings == 1 ? "" : "s");
  return 0;
}
