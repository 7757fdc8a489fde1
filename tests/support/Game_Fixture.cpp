/*
 * Builds a small game in the global resource tables and turns it into bytes and files for loader
 * tests. FillSampleGame fills each resource kind, with nameless null entries and empty resources
 * among the real ones. GameDataBytes then serializes whatever the tables hold. WriteGameFile
 * places those bytes after a zero-filled prefix. ScratchDir gives each test a fresh directory that
 * is removed at process exit, and NoisePicture makes pixel data from a seed that the caller
 * carries between calls.
 */
#include "support/Game_Fixture.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "code/Extension_Class.h"
#include "code/Script_Class.h"
#include "code/Trigger_Class.h"
#include "gamefile/IncludedFile_Class.h"
#include "loader/Game_Load.h"
#include "loader/Game_Sections.h"
#include "gamefile/Data_Stream.h"
#include "graphics/sprite/Background_Class.h"
#include "graphics/text/Font_Class.h"
#include "graphics/sprite/Sprite_Class.h"
#include "gamefile/Option_Main.h"
#include "sound/Sound_Class.h"
#include "support/RunProcess.h"
#include "world/Object_Class.h"
#include "world/Path_Class.h"
#include "world/Room_Class.h"
#include "world/TimeLine_Class.h"

std::vector<uint8_t> TinyBmp() {
  std::vector<uint8_t> b = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                            40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
  // The listed bytes are padded with zeros to 62 in all; the loop below then sets bytes 54 to 59
  // to i * 3, from 162 up to 177.
  b.resize(62, 0);
  for (int i = 54; i < 60; ++i) b[size_t(i)] = uint8_t(i * 3);
  return b;
}

namespace {

RBitmapRecord Bitmap(int w, int h, uint8_t seed) {
  RBitmapRecord b;
  b.width = w;
  b.height = h;
  b.pixels.resize(size_t(w) * size_t(h) * 4);
  // Each byte is seed + 7 * index, wrapping at 256: with seed 77, byte 40 is 357 - 256 = 101.
  for (size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = uint8_t(seed + i * 7);
  return b;
}

TMask Mask(int w, int h) {
  TMask m;
  m.width = w;
  m.height = h;
  m.left = 0;
  m.right = w - 1;
  m.bottom = h - 1;
  m.top = 0;
  m.bits.resize(size_t(w) * size_t(h));
  // Every third bit, starting with the first, is 0: a 3x2 mask holds 0,1,1,0,1,1.
  for (size_t i = 0; i < m.bits.size(); ++i) m.bits[i] = uint8_t(i % 3 != 0);
  return m;
}

CAction Action(int type, const std::string& fn, const std::string& code) {
  CAction a;
  a.libraryId = 1;
  a.actionId = 603;
  a.kind = 0;  // a normal action: its code and arguments compile as they are
  a.executionType = type;
  a.functionName = fn;
  a.code = code;
  // The count matches the two entries in argKinds and in args.
  a.argCount = 2;
  a.argKinds = {0, 1};
  a.appliesTo = -1;
  a.args = {"1", "hello"};
  return a;
}

}  // namespace

void FillSampleGame() {
  // Runs before anything else, so every Add below starts from the state that ClearGameData leaves.
  ClearGameData();
  DebugMode = true;
  GameId = 4242;
  // The 16 bytes run 0, 11, 22 and so on up to 165.
  for (int i = 0; i < 16; ++i) GameGuid[size_t(i)] = uint8_t(i * 11);
  Settings.Scaling = 0;
  Settings.OutsideColor = 0x123456;
  Settings.ShowProgressBar = true;
  Settings.ProgressBackImage = TinyBmp();
  Settings.LoadingImage = TinyBmp();
  Settings.LoadingAlpha = 200;
  Settings.UninitializedZero = true;

  auto sound = std::make_unique<CSound>();
  sound->kind = 3;
  sound->fileType = ".wav";
  sound->fileName = "boom.wav";
  sound->hasData = true;
  sound->data = {'R', 'I', 'F', 'F', 1, 2, 3};
  sound->volume = 0.5;
  sound->pan = -0.25;
  Sounds.Add(std::move(sound), "snd_boom");
  // A nameless null entry between two real sounds.
  Sounds.Add(nullptr, "");
  auto quiet = std::make_unique<CSound>();
  // A sound that carries no data, next to boom.wav, which does.
  quiet->hasData = false;
  Sounds.Add(std::move(quiet), "snd_empty");

  auto sprite = std::make_unique<CSprite>();
  sprite->xOrigin = 3;
  sprite->yOrigin = -2;
  sprite->frames = {Bitmap(3, 2, 1), Bitmap(3, 2, 9), Bitmap(3, 2, 77)};
  // spr_player has three frames but only one mask, while spr_two below sets separateMasks and has
  // as many masks as frames.
  sprite->masks = {Mask(3, 2)};
  Sprites.Add(std::move(sprite), "spr_player");
  auto sep = std::make_unique<CSprite>();
  sep->frames = {Bitmap(2, 2, 5), Bitmap(2, 2, 6)};
  sep->separateMasks = true;
  sep->masks = {Mask(2, 2), Mask(2, 2)};
  Sprites.Add(std::move(sep), "spr_two");
  // A sprite left with all default fields and no frames.
  Sprites.Add(std::make_unique<CSprite>(), "spr_none");

  auto bg = std::make_unique<CBackground>();
  bg->image = Bitmap(4, 4, 3);
  Backgrounds.Add(std::move(bg), "bg_sky");
  Backgrounds.Add(std::make_unique<CBackground>(), "bg_empty");

  auto path = std::make_unique<CPath>();
  path->kind = 1;
  path->points = {{0, 0, 100}, {10.5, 20, 50}, {30, -4, 100}};
  Paths.Add(std::move(path), "path_loop");

  auto script = std::make_unique<CScript>();
  script->code = "return argument0 + 1;\r\n";
  Scripts.Add(std::move(script), "scr_inc");

  auto font = std::make_unique<CFont>();
  font->fontName = "Arial";
  font->bold = true;
  font->glyphs['A'] = {1, 2, 3, 4, 5, -1};
  font->textureWidth = 4;
  font->textureHeight = 2;
  // The eight values fill the 4 by 2 texture, one value per texel.
  font->texture = {0, 50, 100, 150, 200, 250, 255, 1};
  Fonts.Add(std::move(font), "fnt_main");

  auto tl = std::make_unique<CTimeLine>();
  RMoment m;
  m.step = 10;
  // Type 2 actions here carry code and no function name; the type 1 actions below name a function
  // instead.
  m.event.actions = {Action(2, "", "x = 1;")};
  tl->moments = {m};
  TimeLines.Add(std::move(tl), "tl_intro");

  auto parent = std::make_unique<CObject>();
  parent->events.resize(1);
  // One action names scr_inc, the script added above, and the other names abs, which is not a
  // resource of this game.
  parent->events[0][0].actions = {Action(1, "scr_inc", ""), Action(1, "abs", "")};
  Objects.Add(std::move(parent), "obj_base");
  auto obj = std::make_unique<CObject>();
  // Both 0s refer to the first entries added to their tables: spr_player and obj_base.
  obj->sprite = 0;
  obj->solid = true;
  obj->depth = -5;
  obj->parent = 0;
  // Resized to 8 so that index 7 exists; events[7][30] then holds an event with no actions.
  obj->events.resize(8);
  obj->events[3][0].actions = {Action(2, "", "x += 1;")};
  obj->events[7][30] = CEvent{};
  Objects.Add(std::move(obj), "obj_player");

  auto room = std::make_unique<CRoom>();
  room->caption = "Level 1";
  room->width = 320;
  room->height = 240;
  room->creationCode = "global.score = 0;";
  room->backgroundCount = 2;
  room->backgrounds[0].visible = true;
  room->backgrounds[0].background = 0;
  room->backgrounds[0].stretch = true;
  room->backgrounds[0].xscale = 80;  // 320 / 4
  room->backgrounds[0].yscale = 60;
  room->viewsEnabled = true;
  room->viewCount = 1;
  room->views[0].visible = true;
  room->views[0].follow = 1;
  room->instances = {{16, 32, 1, 100001, "hp = 3;"}, {48, 32, 0, 100002, ""}};
  RTile tile;
  tile.x = 8;
  tile.y = 8;
  tile.background = 0;
  tile.width = 4;
  tile.height = 4;
  tile.depth = 1000;
  tile.id = 10000001;
  room->tiles = {tile};
  Rooms.Add(std::move(room), "rm_first");
  // These equal the highest instance id (100002) and tile id (10000001) placed in the room above,
  // so they must change along with them.
  RoomLastInstanceId = 100002;
  RoomLastTileId = 10000001;

  auto trig = std::make_unique<CTrigger>();
  trig->name = "trg_low";
  trig->condition = "return x < 0;";
  trig->moment = 1;
  trig->constantName = "tr_low";
  Triggers.Add(std::move(trig), "trg_low");
  // A nameless null entry after the real trigger.
  Triggers.Add(nullptr, "");

  // TITLE keeps its quotes inside the value, while MAX_HP is a bare number.
  GameConstants = {{"MAX_HP", "10"}, {"TITLE", "\"Demo\""}};

  CExtensionPackage pkg;
  pkg.name = "Tools";
  pkg.folderName = "tools";
  pkg.seed = 12345;
  CExtensionFile code;
  code.fileName = "tools.txt";
  code.kind = 2;
  code.data = {'#', 'd', 'e', 'f', 'i', 'n', 'e'};
  CExtensionFunction fn;
  fn.name = "tool_add";
  fn.externalName = "tool_add";
  fn.id = 3;
  fn.argCount = 2;
  // Only the second argument's type is set; the first keeps its default.
  fn.argTypes[1] = 1;
  code.functions = {fn};
  code.constants = {{"TOOL_VERSION", "2"}};
  CExtensionFile none;
  none.fileName = "readme";
  none.kind = 3;
  pkg.files = {code, none};
  ExtensionPackages = {pkg};

  CDataFile inc;
  inc.fileName = "level.txt";
  inc.sourcePath = "C:\\games\\level.txt";
  inc.stored = true;
  inc.dataPresent = true;
  inc.data = {'l', 'v', 'l'};
  // size equals the three bytes of data.
  inc.size = 3;
  inc.exportKind = 1;
  IncludedFiles = {inc};

  GameInfo.caption = "About";
  GameInfo.text = "{\\rtf1 Hello}";
  LibraryInitCode = {"global.lib = 1;"};
  RoomOrder = {0};
}

std::vector<uint8_t> GameDataBytes(uint32_t seed) {
  CStream s;
  WriteGameData(s, seed);
  return s.Bytes();
}

std::string WriteGameFile(const std::string& path, const std::vector<uint8_t>& data,
                          int64_t prefix) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // With the default prefix, the data starts at byte 2000000, the same offset RunnableGame uses
  // when the runner is smaller than that.
  std::vector<char> zeros(size_t(prefix), 0);
  out.write(zeros.data(), std::streamsize(zeros.size()));
  out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  return path;
}

std::string ScratchDir(const std::string& name) {
  // The pid in the name keeps parallel test processes apart; remove_all clears anything left over
  // from an earlier run with the same pid before the directory is made again.
  auto dir = std::filesystem::temp_directory_path() / ("ludora_test_" + name + "_" +
                                                       std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Registered so the directory is removed at process exit, unless LUDORA_KEEP_TEST_DIRS is set.
  RemoveWhenTestEnds(dir.string());
  return dir.string();
}

RBitmapRecord NoisePicture(int width, int height, uint32_t& seed) {
  RBitmapRecord picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(size_t(width) * size_t(height) * 4);
  // Each byte takes one linear congruential step and keeps only the top byte of the new seed,
  // whose bits vary more than the low ones. Starting from seed 0, the first step gives 12345,
  // whose top byte is 0. The seed is written back, so the next call continues the same sequence.
  for (uint8_t& b : picture.pixels) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
  return picture;
}
