// ludora inspect: the settings and every resource of a game, one line each.
#include <cstdio>
#include <string>

#include "Tool_Commands.h"
#include "code/Extension_Class.h"
#include "code/Script_Class.h"
#include "code/Trigger_Class.h"
#include "gamefile/IncludedFile_Class.h"
#include "loader/Game_Load.h"
#include "graphics/sprite/Background_Class.h"
#include "graphics/text/Font_Class.h"
#include "graphics/sprite/Sprite_Class.h"
#include "gamefile/Option_Main.h"
#include "sound/Sound_Class.h"
#include "world/Object_Class.h"
#include "world/Path_Class.h"
#include "world/Room_Class.h"
#include "world/TimeLine_Class.h"

namespace {

// Prints the heading, then one line per slot: its index, its name padded to 24 columns, and
// whatever the caller's line callback prints. A slot whose Get gives null prints "(empty)"
// instead, so the printed numbers stay the resource indices. For example, a table of 3 with slot 1
// null prints 0 and 2 normally and "  1 (empty)" between them.
template <class T, class F>
void List(const char* title, const ResourceTable<T>& table, F&& line) {
  // Count is also the loop bound over slots that may be null, so the number in brackets counts
  // slots, empty ones included.
  std::printf("\n%s (%d)\n", title, table.Count());
  for (int i = 0; i < table.Count(); ++i) {
    if (const T* r = table.Get(i)) {
      // The index is padded to 3 characters and the name to 24, so columns line up; a longer name
      // pushes the rest of its line right.
      std::printf("  %3d %-24s ", i, table.Name(i).c_str());
      line(*r);
      std::printf("\n");
    } else {
      std::printf("  %3d (empty)\n", i);
    }
  }
}

// Sums the actions over every event list of the object, and over each (number, event) pair in each
// list, so one number shows how much behaviour an object carries.
size_t ActionCount(const CObject& o) {
  size_t n = 0;
  for (const auto& list : o.events)
    for (const auto& [number, e] : list) n += e.actions.size();
  return n;
}

}  // namespace

// Exit status 2 for wrong usage, 1 when the file cannot be read or loaded, 0 after printing.
// Everything printed comes from the globals that LoadGameData fills, section by section.
int InspectCommand(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ludora inspect GAME\n");
    return 2;
  }
  // The readability check runs first and short-circuits, so a missing file or a directory gets one
  // plain reason before the loader is tried.
  if (!ReadableFile(argv[1], "the game file") || !LoadGameData(argv[1])) return 1;
  const GameSettings& s = Settings;
  // GameId and DebugMode come from the loaded game, so they are only meaningful after the load
  // above succeeded.
  std::printf("game id %d, debug %s\n", GameId, DebugMode ? "on" : "off");
  std::printf("\nsettings\n");
  std::printf("  FullScreen %d  Interpolate %d  NoBorder %d  ShowCursor %d  Scaling %d\n",
              s.FullScreen, s.Interpolate, s.NoBorder, s.ShowCursor, s.Scaling);
  // %X takes an unsigned value, hence the cast; %06X pads to at least six hex digits, and a larger
  // value prints more.
  std::printf("  AllowResize %d  StayOnTop %d  OutsideColor 0x%06X  SetResolution %d\n",
              s.AllowResize, s.StayOnTop, unsigned(s.OutsideColor), s.SetResolution);
  std::printf("  ColorDepth %d  Resolution %d  Frequency %d  NoButtons %d  VSync %d\n",
              s.ColorDepth, s.Resolution, s.Frequency, s.NoButtons, s.VSync);
  std::printf("  NoScreenSaver %d  KeyF4FullScreen %d  KeyF1Info %d  KeyEscEnds %d\n",
              s.NoScreenSaver, s.KeyF4FullScreen, s.KeyF1Info, s.KeyEscEnds);
  std::printf("  KeyF5SaveF6Load %d  KeyF9Screenshot %d  CloseAsEsc %d  Priority %d\n",
              s.KeyF5SaveF6Load, s.KeyF9Screenshot, s.CloseAsEsc, s.Priority);
  // The progress and loading images print yes or no by whether the setting is set, not what it
  // holds.
  std::printf("  FreezeOnLoseFocus %d  ShowProgressBar %d  ProgressBackImage %s\n",
              s.FreezeOnLoseFocus, s.ShowProgressBar, s.ProgressBackImage ? "yes" : "no");
  std::printf("  ProgressFrontImage %s  LoadingImage %s  LoadingTransparent %d\n",
              s.ProgressFrontImage ? "yes" : "no", s.LoadingImage ? "yes" : "no",
              s.LoadingTransparent);
  std::printf("  LoadingAlpha %d  ScaleProgressBar %d  DisplayErrors %d  WriteErrors %d\n",
              s.LoadingAlpha, s.ScaleProgressBar, s.DisplayErrors, s.WriteErrors);
  std::printf("  AbortOnError %d  UninitializedZero %d\n", s.AbortOnError, s.UninitializedZero);

  // Extension packages are not a ResourceTable, so they are listed by hand: each package, then
  // each of its files indented beneath it.
  std::printf("\nextension packages (%zu)\n", ExtensionPackages.size());
  for (const auto& p : ExtensionPackages) {
    std::printf("  %s folder %s, %zu files\n", p.name.c_str(), p.folderName.c_str(), p.files.size());
    for (const auto& f : p.files)
      std::printf("    %s kind %d, %zu functions, %zu constants, %zu bytes\n", f.fileName.c_str(),
                  f.kind, f.functions.size(), f.constants.size(), f.data.size());
  }
  // Triggers use the shared List, so empty trigger slots show as "(empty)" like every other table.
  List("triggers", Triggers, [](const CTrigger& t) { std::printf("moment %d constant %s", t.moment, t.constantName.c_str()); });
  std::printf("\nconstants (%zu)\n", GameConstants.size());
  // Constants print as name = value, using the text stored for each; the value is not evaluated.
  for (const auto& [n, v] : GameConstants) std::printf("  %s = %s\n", n.c_str(), v.c_str());
  List("sounds", Sounds, [](const CSound& x) {
    std::printf("kind %d %s %zu bytes volume %g pan %g", x.kind, x.fileName.c_str(), x.data.size(), x.volume, x.pan);
  });
  List("sprites", Sprites, [](const CSprite& x) {
    // The size shown is that of the first frame; a sprite with no frames shows 0x0 rather than
    // reading past the end.
    int w = x.frames.empty() ? 0 : x.frames[0].width, h = x.frames.empty() ? 0 : x.frames[0].height;
    std::printf("%zu frames %dx%d origin %d,%d masks %zu", x.frames.size(), w, h, x.xOrigin, x.yOrigin, x.masks.size());
  });
  List("backgrounds", Backgrounds, [](const CBackground& x) { std::printf("%dx%d", x.image.width, x.image.height); });
  List("paths", Paths, [](const CPath& x) {
    std::printf("kind %d %s precision %d, %zu points", x.kind, x.closed ? "closed" : "open", x.precision, x.points.size());
  });
  List("scripts", Scripts, [](const CScript& x) { std::printf("%zu characters", x.code.size()); });
  List("fonts", Fonts, [](const CFont& x) {
    std::printf("%s %d%s%s chars %d-%d texture %dx%d", x.fontName.c_str(), x.size, x.bold ? " bold" : "",
                x.italic ? " italic" : "", x.first, x.last, x.textureWidth, x.textureHeight);
  });
  List("time lines", TimeLines, [](const CTimeLine& x) { std::printf("%zu moments", x.moments.size()); });
  // The action count comes from ActionCount, which adds up every event's actions.
  List("objects", Objects, [](const CObject& x) {
    std::printf("sprite %d parent %d depth %d%s%s%s, %zu actions", x.sprite, x.parent, x.depth,
                x.solid ? " solid" : "", x.visible ? " visible" : "", x.persistent ? " persistent" : "",
                ActionCount(x));
  });
  List("rooms", Rooms, [](const CRoom& x) {
    std::printf("%dx%d speed %d \"%s\", %zu instances, %zu tiles", x.width, x.height, x.speed,
                x.caption.c_str(), x.instances.size(), x.tiles.size());
  });
  // Indented under the rooms list because these counters belong to rooms, though they are printed
  // once for the whole game.
  std::printf("  last instance id %d, last tile id %d\n", RoomLastInstanceId, RoomLastTileId);
  std::printf("\nincluded files (%zu)\n", IncludedFiles.size());
  for (const auto& f : IncludedFiles)
    std::printf("  %s export %d, %zu bytes%s\n", f.fileName.c_str(), f.exportKind, f.data.size(),
                f.stored ? "" : " (not stored)");
  std::printf("\ngame information \"%s\", %zu bytes of text\n", GameInfo.caption.c_str(), GameInfo.text.size());
  std::printf("library init code: %zu pieces\n", LibraryInitCode.size());
  std::printf("room order:");
  // All ids go on one line; an empty order leaves "room order:" alone on its line.
  for (int32_t r : RoomOrder) std::printf(" %d", r);
  std::printf("\n");
  return 0;
}
