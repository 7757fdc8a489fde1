// ludora pack --check-deps GAME: which shared libraries a packed game needs
// that this machine lacks, with the Debian package that brings each.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Tool_Commands.h"
#include "platform/Platform_Library.h"
#include "shell/Video_Decoder.h"
#include "sound/Sound_Decode.h"

namespace {

struct LibraryPackage {
  const char* library;
  const char* package;
};

// The libraries the runner links or loads, and their Debian 12 packages.
constexpr LibraryPackage kPackages[] = {
    {"libSDL2-2.0.so.0", "libsdl2-2.0-0"}, {"libGL.so.1", "libgl1"},
    {"libpng16.so.16", "libpng16-16"},     {"libjpeg.so.62", "libjpeg62-turbo"},
    {"libgif.so.7", "libgif7"},            {"libfontconfig.so.1", "libfontconfig1"},
    {"libfreetype.so.6", "libfreetype6"},  {"libstb.so.0", "libstb0"},
    {"libffi.so.8", "libffi8"},            {"libz.so.1", "zlib1g"},
    {"libsqlite3.so.0", "libsqlite3-0"},   {"libstdc++.so.6", "libstdc++6"},
    {"libgcc_s.so.1", "libgcc-s1"},        {"libm.so.6", "libc6"},
    {"libc.so.6", "libc6"},                {"libdeflate.so.0", "libdeflate0"},
    {"libopenal.so.1", "libopenal1"},      {"libsndfile.so.1", "libsndfile1"},
    {"libmpg123.so.0", "libmpg123-0"},     {"libfluidsynth.so.3", "libfluidsynth3"},
    {"libenet.so.7", "libenet7"},          {"libavformat.so.59", "libavformat59"},
    {"libavcodec.so.59", "libavcodec59"},  {"libavutil.so.57", "libavutil57"},
    {"libswscale.so.6", "libswscale6"},    {"libswresample.so.4", "libswresample4"},
};

const char* PackageOf(const std::string& library) {
  for (const LibraryPackage& p : kPackages)
    if (library == p.library) return p.package;
  return nullptr;
}

// The system's dynamic loader lists the libraries without running the game
// (called directly, it ignores whatever loader the file itself names).
const char* SystemLoader() {
  for (const char* path : {"/lib64/ld-linux-x86-64.so.2", "/lib/ld-linux-aarch64.so.1",
                           "/lib/ld-linux-x86-64.so.2"})
    if (access(path, X_OK) == 0) return path;
  return nullptr;
}

// The loader's listing of the file; false when it could not run.
bool ListLibraries(const std::string& game, std::string& listing) {
  const char* loader = SystemLoader();
  int pipeFd[2];
  if (!loader || pipe(pipeFd) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFd[1], 1);
    dup2(pipeFd[1], 2);
    close(pipeFd[0]);
    // Trace mode lists every library, the missing ones as "not found", and
    // never starts the program.
    setenv("LD_TRACE_LOADED_OBJECTS", "1", 1);
    execl(loader, loader, game.c_str(), static_cast<char*>(nullptr));
    _exit(126);
  }
  close(pipeFd[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) listing.append(buf, size_t(n));
  close(pipeFd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) != 126;
}

}  // namespace

int CheckDepsCommand(const std::string& game) {
  if (!ReadableFile(game, "the game file")) return 1;
  std::string listing;
  if (!ListLibraries(game, listing)) {
    std::fprintf(stderr, "ludora: cannot list the libraries of %s\n", game.c_str());
    return 1;
  }
  // Lines look like "\tlibX.so.1 => not found".
  std::vector<std::string> missing;
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(start, end - start);
    start = end + 1;
    const size_t arrow = line.find(" => not found");
    if (arrow == std::string::npos) continue;
    const size_t first = line.find_first_not_of(" \t");
    missing.push_back(line.substr(first, arrow - first));
  }
  // Those the runner loads when a video or a MIDI song first plays are not
  // in the list.
  std::vector<const char*> onDemand = VideoLibraryNames();
  onDemand.push_back(kMidiLibrary);
  // Those found stay open: the check ends the tool, and closing them would
  // leave what their own start-up allocated unreachable.
  for (const char* library : onDemand) {
    std::string error;
    if (!Platform::LibraryOpen(library, error)) missing.push_back(library);
  }
  if (missing.empty()) {
    std::printf("%s: every library it needs is on this machine\n", game.c_str());
    return 0;
  }
  for (const std::string& library : missing) {
    const char* package = PackageOf(library);
    std::printf("missing %s%s%s\n", library.c_str(), package ? " (Debian package " : "",
                package ? (std::string(package) + ")").c_str() : "");
  }
  return 1;
}
