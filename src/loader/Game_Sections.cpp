// The sections of the game payload, in stored order: readers for the
// loader and writers for the packer.
#include "loader/Game_Sections.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>

#include "code/Extension_Class.h"
#include "code/Script_Class.h"
#include "code/Trigger_Class.h"
#include "gamefile/IncludedFile_Class.h"
#include "system/Extension_Main.h"
#include "system/IncludedFile_Main.h"
#include "system/System_TempDir.h"
#include "loader/Game_Load.h"
#include "loader/Load_Parallel.h"
#include "loader/Load_Stop.h"
#include "gamefile/Game_Scramble.h"
#include "gamefile/Data_Stream.h"
#include "graphics/sprite/Background_Class.h"
#include "graphics/text/Font_Class.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/particles/Particle_Effect.h"
#include "graphics/particles/Particle_Main.h"
#include "graphics/sprite/Sprite_Class.h"
#include "graphics/sprite/Sprite_Main.h"
#include "gamefile/Option_Main.h"
#include "loader/Runner_Load.h"
#include "sound/Sound_Class.h"
#include "world/Object_Class.h"
#include "world/Path_Class.h"
#include "world/Room_Class.h"
#include "world/TimeLine_Class.h"
#include "world/TimeLine_Main.h"
#include "world/Motion_Plan.h"
#include "world/Trigger_Main.h"


// Reads and writes the sections of the game payload, and resets every global table those sections
// fill. ReadPayload walks kSections in order, calling each section's reader and moving the loading
// bar through g_sectionStep. WritePayload walks the same table calling each writer, so both sides
// keep one section order. Resource sections are a version, a count and one compressed block per
// record. Large tables of plain records are parsed on two threads, and blocks are compressed on
// two threads when written. The readers only append, so reading into tables that still hold a game
// appends after its records; ClearGameData puts every table and counter back to its starting
// state.
void ClearGameData() {
  ResetSettings();
  ResetParticles();
  ResetEffects();
  ClearActionFunctionIndex();
  DebugMode = false;
  GameId = 0;
  GameGuid = {};
  GraphicsHelperLibraryName.clear();
  GraphicsHelperLibraryBlock.clear();
  Sounds.Clear();
  Sprites.Clear();
  Backgrounds.Clear();
  Paths.Clear();
  Scripts.Clear();
  Fonts.Clear();
  TimeLines.Clear();
  ClearTimeLineActions();
  ResetMotionPlanning();
  ClearTriggerCode();
  Objects.Clear();
  Rooms.Clear();
  Triggers.Clear();
  ExtensionPackages.clear();
  ClearExtensionFunctions();
  IncludedFiles.clear();
  GameConstants.clear();
  GameInfo = {};
  LibraryInitCode.clear();
  RoomOrder.clear();
  RoomLastInstanceId = 100000;
  RoomLastTileId = 10000000;
}

namespace {

// ---- readers ----

// Moves the progress bar within a long section, towards the next section's
// value (set before each section by ReadPayload).
LoadStepFn g_sectionStep;

// Sections of plain records, read on two threads.
template <class T>
bool ReadPlainResources(CStream& p, ResourceTable<T>& table) {
  // A helper thread runs only when the section holds at least kMinBytes of compressed data and
  // more than one block; otherwise every block is inflated and parsed here.
  return ReadResourcesParallel(p, table, g_sectionStep);
}

// Pictures go to their textures as they are read (TexturesWhileLoading): a
// record then holds its pixels only between its block and its texture.
template <class T>
bool ReadPictureResources(CStream& p, ResourceTable<T>& table, void (*makeTextures)(T&)) {
  // The callback runs on the loading thread as each record is added. Without a ready device, the
  // record keeps its pixels.
  return ReadResourcesParallel<T>(p, table, g_sectionStep, [makeTextures](T& item) {
    if (TexturesWhileLoading && Graphics::DeviceReady()) makeTextures(item);
  });
}

// The serial form of a resource section. Each block begins with a flag saying whether the slot
// holds a record. Empty slots are still added as null, so table indices match the stored ones. A
// record that fails to load ends the section with false.
template <class T>
bool ReadResources(CStream& p, ResourceTable<T>& table) {
  if (p.ReadInteger() != 800) return false;
  int32_t n = p.ReadCount(4);
  for (int32_t i = 0; i < n; ++i) {
    // Checked once per record, so a stop signal throws RLoadStopped between two records rather
    // than in the middle of one.
    StopLoadOnSignal();
    auto block = p.ReadCompressedBlock();
    if (!block->ReadBoolean()) {
      table.Add(nullptr, "");
      continue;
    }
    // The name precedes the record's own fields in the block.
    std::string name = block->ReadString();
    auto item = std::make_unique<T>();
    if (!item->LoadFromStream(*block)) return false;
    table.Add(std::move(item), std::move(name));
  }
  return true;
}

// Extension packages lie inline in the payload, not in compressed blocks. Each package's files are
// written to the temporary directory as it is read, and either failure fails the whole load with a
// message.
bool ReadExtensions(CStream& p) {
  if (p.ReadInteger() != 700) return false;
  int32_t n = p.ReadCount(4 * 4);
  for (int32_t i = 0; i < n; ++i) {
    StopLoadOnSignal();
    CExtensionPackage pkg;
    if (!pkg.LoadFromStream(p) || !WriteExtensionFiles(pkg, TempDirectory())) {
      ShowLoadMessage("Error in loading extension packages.");
      return false;
    }
    ExtensionPackages.push_back(std::move(pkg));
  }
  return true;
}

// Trigger blocks carry no separate name: the table name is taken from the loaded trigger.
bool ReadTriggers(CStream& p) {
  if (p.ReadInteger() != 800) return false;
  int32_t n = p.ReadCount(4);
  for (int32_t i = 0; i < n; ++i) {
    StopLoadOnSignal();
    auto block = p.ReadCompressedBlock();
    if (!block->ReadBoolean()) {
      Triggers.Add(nullptr, "");
      continue;
    }
    auto t = std::make_unique<CTrigger>();
    if (!t->LoadFromStream(*block)) return false;
    // Copied first, because t is moved in the same call and argument evaluation order is
    // unspecified.
    std::string name = t->name;
    Triggers.Add(std::move(t), name);
  }
  return true;
}

// Pairs of plain strings, name first, with no blocks or presence flags.
bool ReadConstants(CStream& p) {
  if (p.ReadInteger() != 800) return false;
  int32_t n = p.ReadCount(8);
  for (int32_t i = 0; i < n; ++i) {
    StopLoadOnSignal();
    // Read into its own variable, since two ReadString calls in one argument list would run in
    // unspecified order.
    std::string name = p.ReadString();
    GameConstants.emplace_back(std::move(name), p.ReadString());
  }
  return true;
}

bool ReadRooms(CStream& p) {
  if (!ReadResources(p, Rooms)) return false;
  // The two counters follow the room blocks and replace the values ClearGameData set.
  RoomLastInstanceId = p.ReadInteger();
  RoomLastTileId = p.ReadInteger();
  return true;
}

// Every block is one included file; there is no presence flag, so no slot is ever empty.
bool ReadIncludedFiles(CStream& p) {
  if (p.ReadInteger() != 800) return false;
  int32_t n = p.ReadCount(4);
  for (int32_t i = 0; i < n; ++i) {
    StopLoadOnSignal();
    auto block = p.ReadCompressedBlock();
    CDataFile f;
    if (!f.LoadFromStream(*block)) return false;
    IncludedFiles.push_back(std::move(f));
  }
  return true;
}

bool ReadGameInfo(CStream& p) {
  if (p.ReadInteger() != 800) return false;
  auto block = p.ReadCompressedBlock();
  return ReadRecord(*block, GameInfo);
}

bool ReadLibraryInit(CStream& p) {
  // Version 500 here, unlike the 800 of most sections; each entry is a plain string.
  if (p.ReadInteger() != 500) return false;
  int32_t n = p.ReadCount(4);
  for (int32_t i = 0; i < n; ++i) {
    StopLoadOnSignal();
    LibraryInitCode.push_back(p.ReadString());
  }
  return true;
}

bool ReadRoomOrder(CStream& p) {
  if (p.ReadInteger() != 700) return false;
  int32_t n = p.ReadInteger();
  // The count is checked by hand. Zero or negative fails, and so does a count whose 4 bytes per
  // entry exceed what is left; for example, 10 rooms need 40 bytes.
  if (n <= 0 || int64_t(n) * 4 > p.Remaining()) return false;
  for (int32_t i = 0; i < n; ++i) {
    StopLoadOnSignal();
    int32_t room = p.ReadInteger();
    // The game goes through these rooms: each must exist.
    if (!Rooms.Exists(room)) return false;
    RoomOrder.push_back(room);
  }
  return true;
}

bool ReadObjects(CStream& p) {
  // Parent cycles would make every ancestry walk endless.
  return ReadResources(p, Objects) && !ObjectParentsHaveCycle();
}

// ---- writers ----

// Writes n compressed blocks, block i made by make(i), in order; the
// making and compressing run on this thread and one helper.
void WriteBlocks(CStream& p, int n, const std::function<CStream(int)>& make, const char* kind,
                 const WriteStepFn& step) {
  // One block's result: its compressed bytes, or the exception raised while making it. ready is
  // only changed under mutex.
  struct RBlock {
    std::vector<uint8_t> packed;
    std::exception_ptr error;
    bool ready = false;
  };
  std::vector<RBlock> blocks(size_t(std::max(n, 0)));
  // The index of the next unclaimed block, shared by both threads; each claim is next++.
  std::atomic<int> next{0};
  std::mutex mutex;
  std::condition_variable done;
  // The block is made and compressed outside the lock; only the ready flag is set under it, then
  // every waiter is woken.
  auto work = [&](int i) {
    RBlock& b = blocks[size_t(i)];
    try {
      b.packed = DeflateBytes(make(i).Bytes());
    } catch (...) {
      b.error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(mutex);
    b.ready = true;
    done.notify_all();
  };
  std::thread helper;
  // With zero or one block no helper starts, and the loop below does all the work.
  if (n > 1)
    helper = std::thread([&] {
      for (int i; (i = next++) < n;) work(i);
    });
  // On any exit, including a rethrown block error, no further block is claimed and the helper is
  // joined before blocks and the locals it uses go away.
  struct Join {
    std::atomic<int>& next;
    int n;
    std::thread& helper;
    ~Join() {
      next = n;
      if (helper.joinable()) helper.join();
    }
  } join{next, n, helper};
  // Blocks are written strictly in index order. While block i is not ready and unclaimed blocks
  // remain, this thread makes one instead of idling; once all are claimed it waits for i. For
  // example, with n = 3 the helper takes 0, this thread takes 1 and then 2, then waits on 0.
  for (int i = 0; i < n; ++i) {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        if (blocks[size_t(i)].ready) break;
        if (next >= n) {
          done.wait(lock, [&] { return blocks[size_t(i)].ready; });
          break;
        }
      }
      // The claim can pass n if the helper took the last block after the check above; the loop
      // then checks again.
      if (int mine = next++; mine < n) work(mine);
    }
    RBlock& b = blocks[size_t(i)];
    // A failure surfaces at its own block, after every earlier block has been written.
    if (b.error) std::rethrow_exception(b.error);
    p.WriteBlock(b.packed);
    // Frees the compressed bytes at once, so only blocks not yet written hold memory.
    std::vector<uint8_t>().swap(b.packed);
    if (step) step(kind, size_t(i) + 1, size_t(n));
  }
}

// The writing counterpart of ReadResources: the same version, count and flagged blocks, with
// progress reported per block under the table's kind.
template <class T>
void WriteResources(CStream& p, const ResourceTable<T>& table, const WriteStepFn& step) {
  p.WriteInteger(800);
  p.WriteInteger(table.Count());
  WriteBlocks(
      p, table.Count(),
      [&table](int i) {
        CStream block;
        const T* item = table.Get(i);
        block.WriteBoolean(item != nullptr);
        if (item) {
          block.WriteString(table.Name(i));
          item->SaveToStream(block);
        }
        return block;
      },
      table.Kind(), step);
}

// Packages are written inline and uncompressed, matching ReadExtensions; no progress is reported.
void WriteExtensions(CStream& p, const WriteStepFn&) {
  p.WriteInteger(700);
  p.WriteInteger(int32_t(ExtensionPackages.size()));
  for (const auto& pkg : ExtensionPackages) pkg.SaveToStream(p);
}

// Trigger blocks are compressed one after another on this thread, and no name is stored: the
// reader takes it from the trigger.
void WriteTriggers(CStream& p, const WriteStepFn&) {
  p.WriteInteger(800);
  p.WriteInteger(Triggers.Count());
  for (int i = 0; i < Triggers.Count(); ++i) {
    CStream block;
    const CTrigger* t = Triggers.Get(i);
    block.WriteBoolean(t != nullptr);
    if (t) t->SaveToStream(block);
    p.WriteCompressedBlock(block.Bytes());
  }
}

void WriteConstants(CStream& p, const WriteStepFn&) {
  p.WriteInteger(800);
  p.WriteInteger(int32_t(GameConstants.size()));
  for (const auto& [name, value] : GameConstants) {
    p.WriteString(name);
    p.WriteString(value);
  }
}

// The two counters follow the room blocks, as ReadRooms expects.
void WriteRooms(CStream& p, const WriteStepFn& step) {
  WriteResources(p, Rooms, step);
  p.WriteInteger(RoomLastInstanceId);
  p.WriteInteger(RoomLastTileId);
}

void WriteIncludedFiles(CStream& p, const WriteStepFn&) {
  p.WriteInteger(800);
  p.WriteInteger(int32_t(IncludedFiles.size()));
  for (const auto& f : IncludedFiles) {
    CStream block;
    f.SaveToStream(block);
    p.WriteCompressedBlock(block.Bytes());
  }
}

// A single compressed block holding the record, with no count.
void WriteGameInfo(CStream& p, const WriteStepFn&) {
  p.WriteInteger(800);
  CStream s;
  WriteRecord(s, GameInfo);
  p.WriteCompressedBlock(s.Bytes());
}

void WriteLibraryInit(CStream& p, const WriteStepFn&) {
  p.WriteInteger(500);
  p.WriteInteger(int32_t(LibraryInitCode.size()));
  for (const auto& code : LibraryInitCode) p.WriteString(code);
}

void WriteRoomOrder(CStream& p, const WriteStepFn&) {
  p.WriteInteger(700);
  p.WriteInteger(int32_t(RoomOrder.size()));
  for (int32_t r : RoomOrder) p.WriteInteger(r);
}

// ---- the sections ----

// Each section of the payload once: how it is read (with its place on the
// loading bar) and how it is written.
struct RSection {
  int progress;  // -1: no progress update of its own
  const char* label;
  bool (*read)(CStream&);
  void (*write)(CStream&, const WriteStepFn&);
};

// Takes the table as a template argument so each writer fits the plain function pointer in
// RSection.
template <class T, ResourceTable<T>& table>
void WriteTable(CStream& p, const WriteStepFn& step) {
  WriteResources(p, table, step);
}

// The order matters both ways: readers and writers walk it alike, and later readers rely on
// earlier tables (time lines after scripts and extensions, objects before rooms, room order after
// rooms).
const RSection kSections[] = {
    {0, "Loading extension packages", ReadExtensions, WriteExtensions},
    {5, "Loading triggers", ReadTriggers, WriteTriggers},
    {6, "Loading constants", ReadConstants, WriteConstants},
    {7, "Loading sounds", [](CStream& p) { return ReadPlainResources(p, Sounds); }, WriteTable<CSound, Sounds>},
    {10, "Loading sprites", [](CStream& p) { return ReadPictureResources(p, Sprites, SpriteCreateTextures); },
     WriteTable<CSprite, Sprites>},
    {23, "Loading backgrounds",
     [](CStream& p) { return ReadPictureResources(p, Backgrounds, BackgroundCreateTexture); },
     WriteTable<CBackground, Backgrounds>},
    {30, "Loading paths", [](CStream& p) { return ReadResources(p, Paths); }, WriteTable<CPath, Paths>},
    {32, "Loading scripts", [](CStream& p) { return ReadResources(p, Scripts); }, WriteTable<CScript, Scripts>},
    {34, "Loading fonts", [](CStream& p) { return ReadPlainResources(p, Fonts); }, WriteTable<CFont, Fonts>},
    {36, "Loading time lines",
     [](CStream& p) {
       BuildActionFunctionIndex();  // scripts and extension packages are read by now
       return ReadResources(p, TimeLines);
     },
     WriteTable<CTimeLine, TimeLines>},
    {38, "Loading objects", ReadObjects, WriteTable<CObject, Objects>},
    {40, "Loading rooms", ReadRooms, WriteRooms},
    {43, "Loading included files", ReadIncludedFiles, WriteIncludedFiles},
    // The 1 ms timer request that follows the included files has no
    // counterpart here: the main loop's clock is already fine-grained.
    {-1, nullptr, ReadGameInfo, WriteGameInfo},
    {47, "Loading library init code", ReadLibraryInit, WriteLibraryInit},
    {49, "Loading room order", ReadRoomOrder, WriteRoomOrder},
};

}  // namespace

bool ReadPayload(CStream& p) {
  ClearActionFunctionIndex();
  int32_t c = p.ReadCount(4);
  // Skips c filler words of 4 bytes each, then a reserved flag, before the game id and the 16-byte
  // GUID.
  p.Skip(int64_t(c) * 4);
  p.ReadBoolean();  // reserved
  GameId = p.ReadInteger();
  p.ReadRaw(GameGuid.data(), 16);
  // The percent last shown. The step callback captures it by reference, so updates within a
  // section and the start of the next one never show the same value twice.
  int last = 0;
  const char* label = "";
  for (size_t k = 0; k < std::size(kSections); ++k) {
    StopLoadOnSignal();
    const RSection& section = kSections[k];
    if (section.progress >= 0) {
      SetLoadProgress(section.progress, section.label);
      last = section.progress;
      label = section.label;
    }
    // Within the section the bar moves towards the next section's value,
    // stopping short of it.
    const int from = last;
    // If the next section has no progress of its own (-1) or this is the last section, to equals
    // from and the bar stays put.
    const int to = k + 1 < std::size(kSections) ? std::max(kSections[k + 1].progress, from) : from;
    g_sectionStep = [&last, from, to, label](int32_t done, int32_t count) {
      // For example, from 10 and to 23, with 50 of 100 records done, gives 10 + 13 * 50 / 100 =
      // 16. The max keeps a count of 0 from dividing by zero.
      const int percent = from + int(int64_t(to - from) * done / std::max(count, 1));
      if (percent != last && percent < to) {
        last = percent;
        SetLoadProgress(percent, label);
      }
    };
    // Clears the callback on every exit, since it refers to locals of this call.
    struct Done {
      ~Done() { g_sectionStep = nullptr; }
    } done;
    if (!section.read(p)) return false;
    p.ReleaseRead();
  }
  return true;
}

void WritePayload(CStream& p, const WriteStepFn& step) {
  // Zero filler words, so ReadPayload skips nothing; false is written for the reserved flag.
  p.WriteInteger(0);  // no filler
  p.WriteBoolean(false);
  p.WriteInteger(GameId);
  p.WriteRaw(GameGuid.data(), 16);
  for (const RSection& section : kSections) section.write(p, step);
}

void WriteGameData(CStream& out, uint32_t seed, const WriteStepFn& step) {
  out.WriteInteger(kGameMagic);
  out.WriteInteger(800);
  out.WriteBoolean(DebugMode);
  SaveSettings(out);
  // A default name is written when none was read.
  out.WriteString(GraphicsHelperLibraryName.empty() ? "D3DX8.dll" : GraphicsHelperLibraryName);
  // The block as it was read, or an empty one: no library is carried.
  if (GraphicsHelperLibraryBlock.empty())
    out.WriteCompressedBlock({});
  else
    out.WriteBlock(GraphicsHelperLibraryBlock);
  // The whole payload is built in memory before ScrambleBody writes it to out with the seed.
  CStream payload;
  WritePayload(payload, step);
  ScrambleBody(out, payload.Bytes(), seed);
}
