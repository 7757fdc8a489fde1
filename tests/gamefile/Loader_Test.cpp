#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "code/Extension_Class.h"
#include "loader/Loader_Hooks.h"
#include "gamefile/Gamefile_Hooks.h"
#include "code/Script_Class.h"
#include "code/Trigger_Class.h"
#include "gamefile/IncludedFile_Class.h"
#include "loader/Game_Load.h"
#include "loader/Game_Sections.h"
#include "gamefile/Data_Stream.h"
#include "graphics/sprite/Background_Class.h"
#include "world/TimeLine_Class.h"
#include "graphics/text/Font_Class.h"
#include "graphics/sprite/Sprite_Class.h"
#include "gamefile/Option_Main.h"
#include "loader/Runner_Load.h"
#include "platform/Platform.h"
#include "sound/Sound_Class.h"
#include "support/Game_Fixture.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"

namespace {

std::vector<std::string> g_messages;

class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    g_messages.clear();
    GamefileHooks.loadMessage = [](const std::string& t) { g_messages.push_back(t); };
    dir_ = ScratchDir("loader");
  }
  void TearDown() override {
    GamefileHooks.Reset();
    std::filesystem::remove_all(dir_);
  }
  std::string File(const std::string& name) { return dir_ + "/" + name; }
  // Loads a file and returns the messages shown.
  std::vector<std::string> Load(const std::string& path, bool expectOk) {
    g_messages.clear();
    EXPECT_EQ(LoadGameData(path), expectOk) << path;
    return g_messages;
  }
  std::string dir_;
};

std::vector<uint8_t> Payload() {
  CStream p;
  WritePayload(p);
  return p.Bytes();
}

TEST_F(Loader, SampleGameLoadsEveryRecord) {
  FillSampleGame();
  std::vector<uint8_t> before = Payload();
  GameSettings settings = Settings;
  std::string path = WriteGameFile(File("game"), GameDataBytes());
  ClearGameData();

  EXPECT_TRUE(Load(path, true).empty());
  EXPECT_EQ(Payload(), before);
  EXPECT_TRUE(DebugMode);
  EXPECT_EQ(GameId, 4242);
  EXPECT_EQ(GameGuid[3], 33);
  EXPECT_EQ(Settings.Scaling, settings.Scaling);
  EXPECT_EQ(Settings.LoadingAlpha, 200);
  EXPECT_EQ(Settings.LoadingImage, settings.LoadingImage);
  EXPECT_EQ(Settings.ProgressBackImage, settings.ProgressBackImage);
  EXPECT_FALSE(Settings.ProgressFrontImage.has_value());
  EXPECT_TRUE(Settings.UninitializedZero);
  EXPECT_EQ(ApplicationTitle, "game");

  // An empty slot keeps its index and later indices keep theirs.
  EXPECT_FALSE(Sounds.Exists(1));
  EXPECT_EQ(Sounds.Name(1), "<undefined>");
  EXPECT_EQ(Sounds.Find("snd_empty"), 2);
  EXPECT_EQ(Sprites.Get(0)->masks.size(), 1u);
  EXPECT_EQ(Sprites.Get(1)->masks.size(), 2u);
  EXPECT_TRUE(Sprites.Get(2)->masks.empty());
  // A stretched layer takes its scale from the background already loaded.
  EXPECT_EQ(Rooms.Get(0)->backgrounds[0].xscale, 80.0);
  EXPECT_EQ(Rooms.Get(0)->backgrounds[1].background, -1);  // default layer
  EXPECT_EQ(RoomLastInstanceId, 100002);
  // Action functions resolve to scripts first, then built-ins.
  const auto& create = Objects.Get(0)->events[0].at(0).actions;
  EXPECT_EQ(create[0].functionIndex, 100000);
  EXPECT_GE(create[1].functionIndex, 0);
  EXPECT_LT(create[1].functionIndex, 100000);
  EXPECT_EQ(ExtensionPackages[0].files[0].data, (std::vector<uint8_t>{'#', 'd', 'e', 'f', 'i', 'n', 'e'}));
  EXPECT_EQ(Triggers.Find("trg_low"), 0);
  EXPECT_EQ(RoomOrder, std::vector<int32_t>{0});
}

TEST_F(Loader, ProgressAndLoadingWindow) {
  FillSampleGame();
  std::string path = WriteGameFile(File("game"), GameDataBytes());
  static std::vector<std::pair<int, std::string>> steps;
  steps.clear();
  LoaderHooks.loadWindow.update = [](const RLoadWindow& w) { steps.emplace_back(w.percent, w.label); };
  ASSERT_TRUE(LoadGameData(path));
  ASSERT_TRUE(PrepareGame());
  LoaderHooks.loadWindow.update = nullptr;
  const std::vector<std::pair<int, std::string>> want = {
      {0, "Loading extension packages"}, {5, "Loading triggers"},
      {6, "Loading constants"},          {7, "Loading sounds"},
      {10, "Loading sprites"},           {23, "Loading backgrounds"},
      {30, "Loading paths"},             {32, "Loading scripts"},
      {34, "Loading fonts"},             {36, "Loading time lines"},
      {38, "Loading objects"},           {40, "Loading rooms"},
      {43, "Loading included files"},    {47, "Loading library init code"},
      {49, "Loading room order"},        {50, "Extracting included files"},
      {55, "Preparing extension pacakges"}, {60, "Preparing constants"},
      {61, "Preparing triggers"},        {62, "Compiling scripts"},
      {70, "Compiling time line actions"}, {72, "Compiling object actions"},
      {80, "Preparing sounds"},          {90, "Preparing graphics"},
      {100, "Ready"}};
  // Within a section of several records the bar moves on under the
  // section's own label, short of the next section's value.
  std::vector<std::pair<int, std::string>> starts;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i > 0 && steps[i].second == steps[i - 1].second) {
      EXPECT_GT(steps[i].first, steps[i - 1].first) << steps[i].second;
      continue;
    }
    if (!starts.empty() && starts.size() < want.size()) {
      const int next = want[starts.size()].first;
      EXPECT_LT(steps[i - 1].first, std::max(next, starts.back().first + 1)) << steps[i - 1].second;
    }
    starts.push_back(steps[i]);
  }
  EXPECT_EQ(starts, want);
  // The sample game's three sounds and three sprites move the bar twice in
  // each of their sections.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), std::make_pair(8, std::string("Loading sounds"))), 1);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), std::make_pair(14, std::string("Loading sprites"))), 1);
  EXPECT_FALSE(LoadWindow.shown);
  EXPECT_FALSE(Settings.LoadingImage.has_value());  // freed after "Ready"
}

TEST_F(Loader, HeaderProbing) {
  FillSampleGame();
  std::vector<uint8_t> data = GameDataBytes();
  EXPECT_TRUE(Load(WriteGameFile(File("at"), data, 2000000), true).empty());
  EXPECT_TRUE(Load(WriteGameFile(File("later"), data, 2030000), true).empty());
  EXPECT_EQ(Load(WriteGameFile(File("off"), data, 2000004), false),
            std::vector<std::string>{"Error: Not a valid game file."});
  EXPECT_EQ(Load(WriteGameFile(File("short"), {}, 1999999), false),
            std::vector<std::string>{"Error: Not a valid game file."});
  // Ends inside the first probe's integer: a read error.
  EXPECT_EQ(Load(WriteGameFile(File("edge"), {1, 2}, 2000000), false),
            std::vector<std::string>{"Failed to load the game data. File seems corrupted."});
  EXPECT_EQ(Load(File("missing"), false),
            std::vector<std::string>{"Error: Cannot read the game file."});
}

// A termination signal while the game loads ends the load at the next
// record: what was read before stays, nothing after it is read, and stderr
// says why instead of the corrupted-file message.
TEST_F(Loader, ASignalEndsTheLoadAtTheNextRecord) {
  FillSampleGame();
  const std::string path = WriteGameFile(File("game"), GameDataBytes());
  LoaderHooks.loadWindow.update = [](const RLoadWindow& w) {
    if (w.label == "Loading sprites") Platform::StopSignals = 1;
  };
  testing::internal::CaptureStderr();
  const std::vector<std::string> shown = Load(path, false);
  const std::string err = testing::internal::GetCapturedStderr();
  LoaderHooks.loadWindow.update = nullptr;
  Platform::StopSignals = 0;
  EXPECT_TRUE(shown.empty());
  EXPECT_NE(err.find("Stopped by a signal"), std::string::npos) << err;
  EXPECT_EQ(Sounds.Count(), 3);
  EXPECT_EQ(Sprites.Count(), 0);
  EXPECT_EQ(Backgrounds.Count(), 0);
}

// A game-data header with the given version and settings version, then raw
// ints.
std::vector<uint8_t> Header(int32_t version, int32_t settingsVersion) {
  CStream s;
  s.WriteInteger(kGameMagic);
  s.WriteInteger(version);
  s.WriteBoolean(false);
  SaveSettings(s);
  s.Seek(12);
  s.WriteInteger(settingsVersion);
  return s.Bytes();
}

TEST_F(Loader, CorruptionsGiveTheirMessages) {
  const std::string corrupted = "Failed to load the game data. File seems corrupted.";
  const std::string resource = "Error: Error in resource data.";
  FillSampleGame();
  std::vector<uint8_t> good = GameDataBytes();
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    std::vector<std::string> messages;
  };
  std::vector<Case> cases = {
      {"version 810", Header(810, 800), {"Error: Wrong version number."}},
      {"settings version", Header(800, 700), {resource}},
      {"cut after the settings", Header(800, 800), {corrupted}},
      {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 6), {corrupted}},
      {"cut in the settings", std::vector<uint8_t>(good.begin(), good.begin() + 30), {corrupted}},
      {"cut in the body", std::vector<uint8_t>(good.begin(), good.end() - 10), {corrupted}},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), {corrupted}},
  };
  // A huge filler count in the scrambled body.
  {
    CStream s(Header(800, 800));
    s.Seek(s.Size());
    s.WriteString("D3DX8.dll");
    s.WriteCompressedBlock({});
    s.WriteInteger(0x7FFFFFFF);
    s.WriteInteger(0);
    cases.push_back({"huge filler count", s.Bytes(), {corrupted}});
  }
  // Damaged settings block.
  {
    std::vector<uint8_t> d = good;
    d[20] ^= 0x55;
    cases.push_back({"damaged settings block", d, {corrupted}});
  }
  for (const Case& c : cases)
    EXPECT_EQ(Load(WriteGameFile(File("bad"), c.data), false), c.messages) << c.what;
}

// Blocks each under the per-block limit may not add up past the total: the
// same game loads under a total it fits in and fails as corrupted under a
// smaller one.
TEST_F(Loader, CompressedBlocksTogetherHaveATotalLimit) {
  FillSampleGame();
  CDataFile big;
  big.fileName = "big.bin";
  big.stored = big.dataPresent = true;
  big.data.assign(1 << 20, 7);
  big.size = int32_t(big.data.size());
  big.exportKind = 0;
  for (int i = 0; i < 3; ++i) IncludedFiles.push_back(big);
  const std::string path = WriteGameFile(File("three"), GameDataBytes());
  const int64_t saved = LoadInflateTotal;
  LoadInflateTotal = 4 << 20;
  EXPECT_EQ(Load(path, true), std::vector<std::string>{});
  LoadInflateTotal = 5 << 19;  // two and a half of the three megabytes
  EXPECT_EQ(Load(path, false), std::vector<std::string>{"Failed to load the game data. File seems corrupted."});
  LoadInflateTotal = saved;
  EXPECT_LT(StreamInflateBudget, 0);  // no budget outlives a load
}

// Each change to the sample game breaks one rule of the stored form.
TEST_F(Loader, BadRecordsFailTheLoad) {
  const std::string resource = "Error: Error in resource data.";
  struct Case {
    const char* what;
    void (*spoil)();
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"room order count 0", [] { RoomOrder.clear(); }, {resource}},
      {"room order names a missing room", [] { RoomOrder = {3}; }, {resource}},
      {"9 background layers", [] { Rooms.Get(0)->backgroundCount = 9; }, {resource}},
      {"9 views", [] { Rooms.Get(0)->viewCount = 9; }, {resource}},
      {"event type 12", [] { Objects.Get(1)->events.resize(13); }, {resource}},
      {"9 action arguments",
       [] { Objects.Get(1)->events[3][0].actions[0].args.resize(9); }, {resource}},
      {"9 argument kinds",
       [] { Objects.Get(1)->events[3][0].actions[0].argKinds.resize(9); }, {resource}},
      {"parent cycle", [] { Objects.Get(0)->parent = 1; }, {resource}},
      {"self parent", [] { Objects.Get(1)->parent = 1; }, {resource}},
      {"bitmap block of the wrong size",
       [] { Sprites.Get(0)->frames[1].pixels.pop_back(); }, {resource}},
      {"negative bitmap size", [] { Backgrounds.Get(1)->image.width = -2; Backgrounds.Get(1)->image.height = -2; },
       {resource}},
      {"font texture of the wrong size", [] { Fonts.Get(0)->texture.push_back(0); }, {resource}},
  };
  for (const Case& c : cases) {
    FillSampleGame();
    c.spoil();
    std::vector<uint8_t> data = GameDataBytes();
    EXPECT_EQ(Load(WriteGameFile(File("bad"), data), false), c.messages) << c.what;
  }
}

// Sections past a megabyte are read on two threads: the records arrive in
// stored order, empty slots keep their places, and a bad record or a
// damaged block fails the load at its own place.
void AddNoisySprites(int count) {
  uint32_t seed = 12345;
  for (int i = 0; i < count; ++i) {
    if (i == 7) {
      Sprites.Add(nullptr, "");
      continue;
    }
    auto s = std::make_unique<CSprite>();
    s->frames.push_back(NoisePicture(96 + i, 80, seed));
    s->masks = s->MasksFromFrames(1);
    s->xOrigin = i;
    Sprites.Add(std::move(s), "spr_noise" + std::to_string(i));
  }
}

TEST_F(Loader, LargeSectionsLoadInStoredOrderOnTwoThreads) {
  FillSampleGame();
  AddNoisySprites(48);
  const std::vector<uint8_t> before = Payload();
  ASSERT_GT(before.size(), size_t(1) << 20);
  const std::string path = WriteGameFile(File("game"), GameDataBytes());
  ASSERT_TRUE(Load(path, true).empty());
  EXPECT_EQ(Sprites.Count(), 3 + 48);
  EXPECT_FALSE(Sprites.Exists(3 + 7));
  EXPECT_EQ(Sprites.Find("spr_noise30"), 3 + 30);
  EXPECT_EQ(Payload(), before);

  // A record of the wrong form in the middle.
  FillSampleGame();
  AddNoisySprites(48);
  Sprites.Get(3 + 25)->frames[0].pixels.pop_back();
  EXPECT_EQ(Load(WriteGameFile(File("bad"), GameDataBytes()), false),
            std::vector<std::string>{"Error: Error in resource data."});

  // A damaged block: the records before it are in the table, none after.
  FillSampleGame();
  AddNoisySprites(48);
  CStream p;
  WritePayload(p);
  std::vector<uint8_t>& bytes = p.Bytes();
  bytes[bytes.size() / 2] ^= 0x5A;
  ClearGameData();
  p.Seek(0);
  EXPECT_THROW(ReadPayload(p), StreamError);
  EXPECT_GT(Sprites.Count(), 3 + 8);
  EXPECT_LT(Sprites.Count(), 3 + 48);
  for (int i = 3; i < Sprites.Count(); ++i) {
    if (i == 3 + 7) continue;
    EXPECT_EQ(Sprites.Name(i), "spr_noise" + std::to_string(i - 3));
  }
}

TEST_F(Loader, UnknownActionFunctionIsReportedAndLoadingGoesOn) {
  FillSampleGame();
  Objects.Get(0)->events[0][0].actions[1].functionName = "no_such_function";
  std::string path = WriteGameFile(File("game"), GameDataBytes());
  EXPECT_EQ(Load(path, true),
            std::vector<std::string>{"Failed to locate action function no_such_function"});
  EXPECT_EQ(Objects.Get(0)->events[0].at(0).actions[1].functionIndex, -1);
}

TEST_F(Loader, ActionFunctionsResolveScriptsThenExtensionsThenBuiltins) {
  FillSampleGame();
  auto shadow = std::make_unique<CScript>();
  Scripts.Add(std::move(shadow), "abs");  // a script named like a built-in wins
  auto& actions = Objects.Get(0)->events[0][0].actions;
  actions.push_back(actions[0]);
  actions.back().functionName = "tool_add";
  std::string path = WriteGameFile(File("game"), GameDataBytes());
  EXPECT_TRUE(Load(path, true).empty());
  const auto& loaded = Objects.Get(0)->events[0].at(0).actions;
  EXPECT_EQ(loaded[0].functionIndex, 100000);
  EXPECT_EQ(loaded[1].functionIndex, 100001);
  EXPECT_EQ(loaded[2].functionIndex, 500003);
  // Time line actions resolve the same way; code actions resolve nothing.
  EXPECT_EQ(TimeLines.Get(0)->moments[0].event.actions[0].functionIndex, -1);
}

TEST_F(Loader, ExtensionPackageFailureShowsItsMessage) {
  FillSampleGame();
  // A function record whose version is wrong.
  ExtensionPackages[0].files[0].functions[0].argCount = 1;
  CStream p;
  WritePayload(p);
  // Patch the function's version (700) to 701 at its first occurrence after
  // the package header.
  auto& b = p.Bytes();
  int seen = 0;
  for (size_t i = 0; i + 4 <= b.size(); ++i) {
    if (b[i] == 0xBC && b[i + 1] == 0x02 && b[i + 2] == 0 && b[i + 3] == 0 && ++seen == 4) {
      b[i] = 0xBD;
      break;
    }
  }
  ASSERT_EQ(seen, 4);  // section, package, file, function
  ClearGameData();
  p.Seek(0);
  g_messages.clear();
  EXPECT_FALSE(ReadPayload(p));
  EXPECT_EQ(g_messages, std::vector<std::string>{"Error in loading extension packages."});
}

TEST_F(Loader, LoadingWindowFollowsTheSettings) {
  ResetSettings();
  SetupLoadWindow(true);
  EXPECT_EQ(LoadWindow.clientWidth, 332);
  EXPECT_EQ(LoadWindow.clientHeight, 92);
  EXPECT_TRUE(LoadWindow.labelVisible);
  EXPECT_TRUE(LoadWindow.barsVisible);
  EXPECT_EQ(LoadWindow.emptyWidth, 332 - 48);
  EXPECT_EQ(LoadWindow.barTop, 92 - 32);
  EXPECT_FALSE(LoadWindow.alphaBlended);
  SetLoadProgress(50, "Half");
  EXPECT_EQ(LoadWindow.fullWidth, 142);
  SetLoadProgress(1, "One");
  EXPECT_EQ(LoadWindow.fullWidth, 3);  // 2.84 rounds to 3

  Settings.ShowProgressBar = false;
  Settings.LoadingAlpha = 254;
  Settings.LoadingImage = TinyBmp();
  Settings.LoadingTransparent = true;
  SetupLoadWindow(true);
  EXPECT_FALSE(LoadWindow.labelVisible);
  EXPECT_FALSE(LoadWindow.barsVisible);
  EXPECT_TRUE(LoadWindow.alphaBlended);
  EXPECT_EQ(LoadWindow.alpha, 254);
  EXPECT_EQ(LoadWindow.clientWidth, 2);
  EXPECT_EQ(LoadWindow.clientHeight, 1);
  EXPECT_TRUE(LoadWindow.transparent);
  SetupLoadWindow(false);
  EXPECT_FALSE(LoadWindow.labelVisible);
  CloseLoadWindow();
  ResetSettings();
}

}  // namespace
