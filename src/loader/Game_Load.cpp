#include "loader/Game_Load.h"

#include <cstdio>
#include <exception>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "code/Code_Error.h"
#include "gamefile/Game_Scramble.h"
#include "gamefile/Data_Stream.h"
#include "gamefile/Option_Main.h"
#include "loader/Load_Stop.h"
#include "loader/Runner_Load.h"



bool TexturesWhileLoading = false;

namespace {

std::string TitleOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// Finds the header by probing from 2,000,000 in steps of 10,000; leaves the
// stream right after the magic. False when the file ends before a header.
bool FindHeader(CStream& file) {
  for (int64_t offset = kFirstProbe;; offset += kProbeStep) {
    if (file.Size() < offset) return false;
    file.Seek(offset);
    if (file.ReadInteger() == kGameMagic) return true;
  }
}

bool Fail(const char* message) {
  ShowLoadMessage(message);
  return false;
}

// The runner's own game file, mapped and its body unscrambled by a thread
// of its own while the runner starts (StartGameDataEarly).
struct REarlyBody {
  std::thread thread;
  RByteSpan file;
  int64_t bodyAt = -1;  // the position of the body's prelude in the file
  RByteSpan payload;
  bool inUse = false;  // the load reads this mapping
  void Join() {
    if (thread.joinable()) thread.join();
  }
  ~REarlyBody() { Join(); }
};
REarlyBody g_early;

// The work of the early thread: what LoadFromStream reads before the body,
// skipped without being taken in, then the body. Nothing is kept unless all
// of it succeeds; LoadFromStream then reads the file as it always does.
void UnscrambleEarly() {
  try {
    RByteSpan mapped = MapFile("/proc/self/exe");
    if (!mapped.data) return;
    CStream file{RByteSpan(mapped)};
    if (!FindHeader(file) || file.ReadInteger() != 800) return;
    file.ReadBoolean();  // debug mode
    if (file.ReadInteger() != 800) return;
    file.Skip(file.ReadInteger());  // the settings block
    file.ReadString();              // the graphics helper library
    file.Skip(file.ReadInteger());
    const int64_t bodyAt = file.Position();
    // The body is read from the file as it is unscrambled rather than
    // unscrambled in the mapping, whose pages would each be copied on write.
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct Close {
      int fd;
      ~Close() { close(fd); }
    } closing{fd};
    RByteSpan payload = UnscrambleBodyFromFile(file, fd);
    g_early.payload = std::move(payload);
    g_early.bodyAt = bodyAt;
    g_early.file = std::move(mapped);
  } catch (...) {
  }
}

// The early body, when the load reads the early mapping and has come to
// the body there.
bool TakeEarlyBody(const CStream& file, RByteSpan& payload) {
  if (!g_early.inUse || g_early.bodyAt != file.Position()) return false;
  payload = std::move(g_early.payload);
  g_early.payload = {};
  g_early.inUse = false;
  return true;
}

bool LoadFromStream(CStream& file) {
  if (!FindHeader(file)) return Fail("Error: Not a valid game file.");
  if (file.ReadInteger() != 800) return Fail("Error: Wrong version number.");
  DebugMode = file.ReadBoolean();
  if (!LoadSettings(file)) return Fail("Error: Error in resource data.");
  SetLoadProgress(1, "Reading data");
  SetupLoadWindow(DebugMode);

  // The stored graphics helper library serves another platform: its name is
  // kept, its bytes are skipped (kept only for the tool), nothing is loaded.
  GraphicsHelperLibraryName = file.ReadString();
  const int32_t libraryBytes = file.ReadInteger();
  if (KeepUnusedBlocks)
    GraphicsHelperLibraryBlock = file.ReadBytes(libraryBytes);
  else
    file.Skip(libraryBytes);

  // A mapped file is unscrambled where it lies (its pages are this
  // process's own copy), and the payload gives back what it has read as it
  // goes; bytes owned by the stream are copied out first.
  RByteSpan early;
  CStream payload = TakeEarlyBody(file, early)   ? CStream(std::move(early))
                    : file.IsSpan() ? CStream(UnscrambleBodyInPlace(file))
                                    : CStream(UnscrambleBody(file));
  file.Clear();
  if (!ReadPayload(payload)) return Fail("Error: Error in resource data.");
  return true;
}

bool LoadFrom(const std::string& path, const std::string& titlePath, bool early = false) {
  CloseLoadWindow();
  ClearGameData();
  ApplicationTitle = TitleOf(titlePath);
  g_early.Join();
  g_early.inUse = early && g_early.file.data;
  RByteSpan mapped = g_early.inUse ? std::move(g_early.file) : MapFile(path);
  g_early.file = {};
  CStream file;
  if (mapped.data)
    file = CStream(std::move(mapped));
  else if (!file.LoadFromFile(path))  // an empty file, or one that cannot be mapped
    return Fail("Error: Cannot read the game file.");
  return LoadFromStream(file);
}

// A load that throws (read past the end, damaged or oversized block, out of
// memory) shows the one corrupted-file message; the reason goes to stderr.
template <class Load>
bool Guarded(Load load) {
  struct Budget {
    Budget() {
      StreamInflateBudget = LoadInflateTotal;
      ReuseInflateBuffers(true);
    }
    ~Budget() {
      StreamInflateBudget = -1;
      ReuseInflateBuffers(false);
    }
  } budget;
  try {
    return load();
  } catch (const RLoadStopped& stopped) {
    std::fprintf(stderr, "%s\n", stopped.what());
    return false;
  } catch (const std::exception& e) {
    Fail("Failed to load the game data. File seems corrupted.");
    ReportException("loading the game data", e);
    return false;
  }
}

}  // namespace

bool LoadGameDataFromStream(CStream& file) {
  CloseLoadWindow();
  ClearGameData();
  return Guarded([&] { return LoadFromStream(file); });
}

bool LoadGameData(const std::string& path) {
  return Guarded([&] { return LoadFrom(path, path); });
}

bool LoadGameData() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string title = n > 0 ? std::string(buf, size_t(n)) : "runner";
  return Guarded([&] { return LoadFrom("/proc/self/exe", title, true); });
}

void StartGameDataEarly() {
  if (g_early.thread.joinable() || g_early.file.data) return;
  g_early.thread = std::thread(UnscrambleEarly);
}
