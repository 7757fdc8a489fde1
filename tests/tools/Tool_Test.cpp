/*
 * Checks the ludora tool's pack, unpack and inspect commands against the game loader. Each game is
 * built in memory by FillSampleGame, written by hand as a project, or taken from the example
 * project. Pack puts a fake runner in front of it, LoadGameData reads it back, and Snapshot
 * compares the result. LoadGameData fills shared globals such as Objects, Rooms, Sprites and
 * GameId, so each load replaces what Snapshot and the later checks see. SetUp makes a scratch
 * folder per test, and TearDown removes it with everything the tool wrote there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "loader/Game_Load.h"
#include "loader/Game_Sections.h"
#include "gamefile/Data_Stream.h"
#include "code/Extension_Class.h"
#include "code/Script_Class.h"
#include "gamefile/IncludedFile_Class.h"
#include "graphics/sprite/Sprite_Class.h"
#include "gamefile/Option_Main.h"
#include "support/Game_Fixture.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir("tool");
    runner_ = dir_ + "/runner";
    std::ofstream(runner_, std::ios::binary) << std::string(2015000, 'r');
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Runs ludora with the arguments; returns the exit status, stderr in err.
  int Ludora(const std::string& args, std::string* err = nullptr, std::string* out = nullptr) {
    // Stdout and stderr go to files in the scratch folder, overwritten on each run, so err and out
    // only ever hold the latest command's text.
    std::string cmd = std::string(LUDORA_BIN_DIR) + "/ludora " + args + " >" + dir_ + "/out 2>" +
                      dir_ + "/err";
    int rc = std::system(cmd.c_str());
    if (err) *err = ReadAll(dir_ + "/err");
    if (out) *out = ReadAll(dir_ + "/out");
    // A tool killed by a signal, or otherwise not exiting normally, reports -1, which no test
    // expects.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  // Serializes the settings and the payload records the loader filled, plus one character for
  // DebugMode. Two games compare equal only if all of these match byte for byte.
  std::string Snapshot() {
    CStream s;
    SaveSettings(s);
    WritePayload(s);
    // The trailing 'D' or '-' makes the debug flag part of the comparison, since neither
    // serializer call is given it.
    return std::string(s.Bytes().begin(), s.Bytes().end()) + (DebugMode ? "D" : "-");
  }
  std::string dir_, runner_;
};

TEST_F(ToolTest, UnpackThenPackGivesTheSameRecords) {
  FillSampleGame();
  // Taken before the helper library block is set, so the final comparison is against the plain
  // sample game.
  std::string original = Snapshot();
  // A block the runner never uses is kept byte for byte too.
  GraphicsHelperLibraryName = "D3DX81ab.dll";
  GraphicsHelperLibraryBlock = {9, 0, 0, 0, 'n', 'o', 't', ' ', 'u', 's', 'e', 'd', '!'};
  const std::vector<uint8_t> bytes = GameDataBytes();
  GraphicsHelperLibraryBlock.clear();
  std::string game = WriteGameFile(dir_ + "/g", bytes);
  std::string err;
  ASSERT_EQ(Ludora("unpack " + game + " -o " + dir_ + "/proj", &err), 0) << err;
  ASSERT_EQ(Ludora("pack " + dir_ + "/proj -o " + dir_ + "/g2 --runner " + runner_, &err), 0) << err;
  const std::string packed = ReadAll(dir_ + "/g2");
  const std::string data(bytes.begin(), bytes.end());
  // The data up to its first '!' reaches the end of the "not used!" block, so this prefix holds
  // the library name and block. Finding it in the packed file shows pack wrote them back
  // unchanged.
  EXPECT_NE(packed.find(data.substr(0, data.find("!") + 1)), std::string::npos)
      << "the library's name and block are not in the packed game";
  ASSERT_TRUE(LoadGameData(dir_ + "/g2"));
  // After unpack and pack, loading gives the same records as the game first built in memory.
  EXPECT_EQ(Snapshot(), original);
  EXPECT_EQ(GraphicsHelperLibraryName, "D3DX81ab.dll");

  // Packed twice, the same project gives the same file.
  ASSERT_EQ(Ludora("unpack " + dir_ + "/g2 -o " + dir_ + "/proj2", &err), 0) << err;
  ASSERT_EQ(Ludora("pack " + dir_ + "/proj2 -o " + dir_ + "/g3 --runner " + runner_, &err), 0) << err;
  // Packing is deterministic: a project unpacked from g2 packs into a file identical to g2.
  EXPECT_EQ(ReadAll(dir_ + "/g2"), ReadAll(dir_ + "/g3"));
  // Unpacking into an existing project is refused.
  EXPECT_EQ(Ludora("unpack " + dir_ + "/g2 -o " + dir_ + "/proj2", &err), 1);
  EXPECT_NE(err.find("already holds a project"), std::string::npos) << err;
}

TEST_F(ToolTest, PackedGameIsTheRunnerThenTheDataAtTheNextProbe) {
  std::string err;
  std::string game = dir_ + "/mini";
  ASSERT_EQ(Ludora("pack " + std::string(LUDORA_SOURCE_DIR) + "/examples/minimal -o " + game +
                       " --runner " + runner_,
                   &err),
            0)
      << err;
  struct stat st;
  ASSERT_EQ(stat(game.c_str(), &st), 0);
  // Pack leaves the output executable by its owner, since the file starts with the runner.
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  std::string bytes = ReadAll(game);
  EXPECT_EQ(bytes.substr(0, 2015000), std::string(2015000, 'r'));
  // The data starts at 2020000, the first multiple of 10000 past the 2015000-byte runner, so 5000
  // zero bytes fill the gap.
  EXPECT_EQ(bytes.substr(2015000, 5000), std::string(5000, '\0'));
  CStream s(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  // Reading from that offset must give the game's magic number, showing the data begins right
  // after the padding.
  s.Seek(2020000);
  EXPECT_EQ(s.ReadInteger(), kGameMagic);

  ASSERT_TRUE(LoadGameData(game));
  EXPECT_EQ(GameId, 1001);
  ASSERT_EQ(Objects.Count(), 1);
  // The example project names the sprite, and pack turns the name into index 0.
  EXPECT_EQ(Objects.Get(0)->sprite, 0);  // named in the project
  EXPECT_EQ(Objects.Get(0)->events[3].at(0).actions[0].functionIndex, 100000);
  EXPECT_EQ(Rooms.Get(0)->instances[0].object, 0);
  // Masks made from the frame's alpha.
  const TMask& m = Sprites.Get(0)->masks.at(0);
  EXPECT_EQ(m.bits[0], 0);
  // Index 8*16+8 is row 8, column 8 of the 16-pixel-wide frame: the corner bit is clear and this
  // one is set.
  EXPECT_EQ(m.bits[8 * 16 + 8], 1);
  EXPECT_EQ(RoomOrder, std::vector<int32_t>{0});

  // The hand-written project, unpacked and packed again, gives the same game.
  std::string records = Snapshot();
  ASSERT_EQ(Ludora("unpack " + game + " -o " + dir_ + "/again", &err), 0) << err;
  ASSERT_EQ(Ludora("pack " + dir_ + "/again -o " + dir_ + "/mini2 --runner " + runner_, &err), 0) << err;
  // Repacking the unpacked example gives the very bytes of the first pack, runner and padding
  // included.
  EXPECT_EQ(ReadAll(dir_ + "/mini2"), bytes);
  ASSERT_TRUE(LoadGameData(dir_ + "/mini2"));
  EXPECT_EQ(Snapshot(), records);

  std::string out;
  // Inspect must succeed and print, among its text, each of the strings below.
  ASSERT_EQ(Ludora("inspect " + game, &err, &out), 0) << err;
  for (const char* want : {"game id 1001", "spr_ball", "1 frames 16x16", "obj_ball", "rm_main",
                           "320x240", "LoadingAlpha 255", "room order: 0"})
    EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
}

TEST_F(ToolTest, BadProjectsNameTheFileAndField) {
  struct Case {
    const char* manifest;
    const char* message;
  };
  // Each manifest breaks one rule, and its message names the file or the JSON path of the field.
  // Only a part of each message is matched, so the text after it may vary.
  const Case cases[] = {
      {"{", "game.json: not valid JSON"},
      // The parser's place and reason, without its library's codes.
      {"{\"format\": 1 \"a\": 2}", "game.json: not valid JSON at line 1, column 16: unexpected text in quotes; expected '}'"},
      {"{\n  \"format\": 1,\n  x\n}", "game.json: not valid JSON at line 3, column 3: not a JSON value;"},
      {"{\"gameId\": 1e99999}", "game.json: not valid JSON number overflow parsing '1e99999'"},
      {R"({"rooms": []})", "roomOrder: the game needs at least one room"},
      {R"({"rooms": [{"name": "r", "width": "wide"}]})", "rooms[0].width: expected a 32-bit integer"},
      {R"({"rooms": [{"name": "r"}], "objects": [{"name": "o", "sprite": "nope"}]})",
       "objects[0].sprite: no sprite is named \"nope\""},
      {R"({"rooms": [{"name": "r"}], "scripts": [{"name": "s", "file": "missing.txt"}]})",
       "scripts[0].file: cannot read \"missing.txt\": no such file or directory"},
      {R"({"rooms": [{"name": "r"}], "objects": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})",
       "objects: the parents of the objects form a cycle"},
      {R"({"rooms": [{"name": "r", "backgrounds": [{},{},{},{},{},{},{},{},{}]}]})",
       "rooms[0].backgrounds: at most 8 layers"},
      {R"({"rooms": [{"name": "r"}], "roomOrder": [4]})", "roomOrder[0]: not an existing room"},
      {R"({"rooms": [{"name": "r"}], "objects": [{"name": "o", "events": [{"type": 12}]}]})",
       "objects[0].events[0].type: event types are 0 to 11"},
      {R"({"rooms": [{"name": "r", "caption": "€"}]})", "rooms[0].caption: character outside"},
      {R"({"rooms": [{"name": "r"}], "objects": [{"name": "o", "events": [{"type": 1, "number": "o"}]}]})",
       "objects[0].events[0].number: destroy events are numbered, not named"},
      {R"({"rooms": [{"name": "r"}], "objects": [{"name": "o", "events": [{"type": 4, "number": "wall"}]}]})",
       "objects[0].events[0].number: no object is named \"wall\""},
      {R"({"rooms": [{"name": "r"}], "objects": [{"name": "o", "events": [{"type": 0, "actions": [{"codeFile": "c.txt"}]}]}]})",
       "objects[0].events[0].actions[0].codeFile: cannot read \"c.txt\": no such file or directory"},
      {R"({"rooms": [{"name": "r"}], "paths": [{"name": "p", "points": [[1, 2]]}]})",
       "paths[0].points[0]: expected [x, y, speed]"},
      {R"({"rooms": [{"name": "r"}], "fonts": [{"name": "f", "glyphs": [[1, 2, 3, 4, 5, "6"]]}]})",
       "fonts[0].glyphs[0]: expected 6 integers"},
      {R"({"rooms": [{"name": "r", "views": [{"view": [1, 2, 3]}]}]})",
       "rooms[0].views[0].view: expected 4 integers"},
      {R"({"rooms": [{"name": "r", "views": [{"port": [1, 2, 3, "4"]}]}]})",
       "rooms[0].views[0].port: expected integers"},
      {R"({"rooms": [{"name": "r"}], "sprites": [{"name": "s", "frames": [{"width": 0, "height": 1}], "masks": []}]})",
       "sprites[0].masks: expected 1 masks for these frames"},
      {R"({"rooms": [{"name": "r"}], "timelines": [{"name": "t", "moments": [{"actions": [{"args": ["1","2","3","4","5","6","7","8","9"]}]}]}]})",
       "timelines[0].moments[0].actions[0]: an action has at most 8 arguments"},
      {R"({"rooms": [{"name": "r"}], "includedFiles": [{"fileName": "a", "stored": true, "dataPresent": true}]})",
       "includedFiles[0].data: a stored file needs its data file"},
      {R"({"rooms": [{"name": "r"}], "extensions": [{"name": "e", "files": [{"kind": 3, "functions": [{"argTypes": [1, "2"]}]}]}]})",
       "extensions[0].files[0].functions[0].argTypes: expected integers"},
      {R"({"rooms": [{"name": "r"}], "extensions": [{"name": "e", "files": [{"kind": 3, "constants": [["a", "€"]]}]}]})",
       "extensions[0].files[0]: character outside"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh project folder holding only its manifest, so files from earlier cases
    // cannot hide a missing-file error.
    fs::remove_all(dir_ + "/bad");
    fs::create_directories(dir_ + "/bad");
    std::ofstream(dir_ + "/bad/game.json") << c.manifest;
    std::string err;
    EXPECT_EQ(Ludora("pack " + dir_ + "/bad -o " + dir_ + "/g --runner " + runner_, &err), 1)
        << c.manifest;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.manifest << "\n" << err;
    // A failed pack leaves no output file behind; g is never made in this test, so any file here
    // comes from a failing case.
    EXPECT_FALSE(fs::exists(dir_ + "/g"));
  }
}

TEST_F(ToolTest, CodeFilesAndNamedCollisionsBecomeFullRecords) {
  fs::create_directories(dir_ + "/p");
  std::ofstream(dir_ + "/p/hit.txt") << "hp -= 1;";
  // The collision event names its other object, "wall", which is declared after "player"; pack
  // must resolve it by name to object index 1.
  std::ofstream(dir_ + "/p/game.json") << R"({"rooms": [{"name": "r"}], "objects": [
      {"name": "player", "events": [{"type": 4, "number": "wall", "actions": [{"codeFile": "hit.txt"}]}]},
      {"name": "wall"}]})";
  std::string err;
  ASSERT_EQ(Ludora("pack " + dir_ + "/p -o " + dir_ + "/g --runner " + runner_, &err), 0) << err;
  ASSERT_TRUE(LoadGameData(dir_ + "/g"));
  const CObject* player = Objects.Get(0);
  // Collision events sit at index 4, so the list holds at least five event kinds.
  ASSERT_EQ(player->events.size(), 5u);
  ASSERT_EQ(player->events[4].count(1), 1u);  // the collision with object 1, "wall"
  const CAction& a = player->events[4].at(1).actions.at(0);
  EXPECT_EQ(a.kind, 7);
  EXPECT_EQ(a.executionType, 2);
  // The codeFile's text becomes the action's single argument, inlined into the record.
  EXPECT_EQ(a.args, std::vector<std::string>{"hp -= 1;"});
  // Unpacked, it is written out in full.
  ASSERT_EQ(Ludora("unpack " + dir_ + "/g -o " + dir_ + "/u", &err), 0) << err;
  // Unpack writes the code inline under "code" rather than restoring the separate code file.
  EXPECT_NE(ReadAll(dir_ + "/u/game.json").find("\"code\": \"hp -= 1;\""), std::string::npos);
}

TEST_F(ToolTest, NamesFromTheGameStayInsideTheProject) {
  FillSampleGame();
  // Names that climb out of a folder with "../": an extension package, its file, an included file
  // and a script.
  ExtensionPackages[0].name = "../../escape";
  ExtensionPackages[0].files[0].fileName = "../../escape.txt";
  IncludedFiles[0].fileName = "../escape2";
  Scripts.Add(std::make_unique<CScript>(), "../../escape3");
  std::string original = Snapshot();
  std::string game = WriteGameFile(dir_ + "/g", GameDataBytes());
  std::string err;
  fs::create_directories(dir_ + "/a/b");
  ASSERT_EQ(Ludora("unpack " + game + " -o " + dir_ + "/a/b/proj", &err), 0) << err;
  int inside = 0;
  // The whole scratch folder is searched, so a file written above the project by any of these
  // names would be found.
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    if (entry.path().filename().string().find("escape") == std::string::npos) continue;
    EXPECT_EQ(entry.path().string().rfind(dir_ + "/a/b/proj/", 0), 0u) << entry.path();
    ++inside;
  }
  // All four "escape" names end up as entries inside the project.
  EXPECT_EQ(inside, 4);  // the package folder and three files, all in the project
  ASSERT_EQ(Ludora("pack " + dir_ + "/a/b/proj -o " + dir_ + "/g2 --runner " + runner_, &err), 0) << err;
  ASSERT_TRUE(LoadGameData(dir_ + "/g2"));
  // Where the files are placed does not change the names kept in the records, since the repacked
  // game matches the original.
  EXPECT_EQ(Snapshot(), original);
}

TEST_F(ToolTest, UnpackOfABadGameGivesTheLoaderMessage) {
  // Three bytes are far too few for a game, so unpack fails the same way the loader does.
  std::string game = WriteGameFile(dir_ + "/g", {1, 2, 3}, 100);
  std::string err;
  EXPECT_EQ(Ludora("unpack " + game + " -o " + dir_ + "/p", &err), 1);
  EXPECT_NE(err.find("Error: Not a valid game file."), std::string::npos) << err;
}

}  // namespace
