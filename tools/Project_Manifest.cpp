// The top level of the project form (documented in docs/project-format.md):
// the game's id, guid and flags, constants, library init code, room order,
// and every kind's part in manifest order.
#include <filesystem>
#include <fstream>

#include "Project_Core.h"
#include "Tool_Progress.h"
#include "gamefile/Game_Data.h"
#include "loader/Game_Load.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFormat = 1;

std::string GuidHex() {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (uint8_t b : GameGuid) {
    s += d[b >> 4];
    s += d[b & 15];
  }
  return s;
}

// The parser's message without its library's codes: "at line 3, column 3:
// expected a string (a key in quotes); last read: '1, x'".
std::string JsonErrorText(std::string text) {
  const size_t at = text.find(" at line ");
  if (at != std::string::npos)
    text.erase(0, at + 1);
  else if (text.starts_with("[json.exception.") && text.find("] ") != std::string::npos)
    text.erase(0, text.find("] ") + 2);  // a number out of range has no place
  const size_t colon = text.find(": ");
  if (colon != std::string::npos) {
    const size_t dash = text.find(" - ", colon);  // "syntax error while parsing X - "
    if (dash != std::string::npos) text.erase(colon + 2, dash + 3 - colon - 2);
  }
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"<U+000A>", " "},
                                 {"; expected string literal", "; expected a key in double quotes"},
                                 {"unexpected string literal", "unexpected text in quotes"},
                                 {"invalid literal", "not a JSON value"}}) {
    for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
      text.replace(p, from.size(), to);
  }
  return text;
}

void LoadGuid(const ProjectReader& r, const json& g) {
  std::string guid = r.Str(g, "guid", "", std::string(32, '0'));
  if (guid.size() != 32) return r.Problem("guid", "expected 32 hexadecimal digits");
  for (size_t i = 0; i < 16; ++i) {
    try {
      GameGuid[i] = uint8_t(std::stoi(guid.substr(i * 2, 2), nullptr, 16));
    } catch (...) {
      return r.Problem("guid", "expected 32 hexadecimal digits");
    }
  }
}

void LoadConstants(const ProjectReader& r, const json& g) {
  const json& consts = r.Array(g, "constants", "");
  for (size_t i = 0; i < consts.size(); ++i) {
    if (!consts[i].is_array() || consts[i].size() != 2 || !consts[i][0].is_string() ||
        !consts[i][1].is_string()) {
      r.Problem(At("constants", i), "expected [name, value]");
      continue;
    }
    GameConstants.emplace_back(Utf8ToText(consts[i][0].get<std::string>(), At("constants", i)),
                               Utf8ToText(consts[i][1].get<std::string>(), At("constants", i)));
  }
}

// Instances and tiles without an id get the next ones after the highest.
void NumberInstancesAndTiles(const ProjectReader& r, const json& g) {
  RoomLastInstanceId = r.Int(g, "lastInstanceId", "", 100000);
  RoomLastTileId = r.Int(g, "lastTileId", "", 10000000);
  bool idsGiven = r.Field(g, "lastInstanceId", "") != nullptr;
  if (!idsGiven) {
    for (int i = 0; i < Rooms.Count(); ++i)
      if (const CRoom* room = Rooms.Get(i)) {
        for (const auto& in : room->instances) RoomLastInstanceId = std::max(RoomLastInstanceId, in.id);
        for (const auto& t : room->tiles) RoomLastTileId = std::max(RoomLastTileId, t.id);
      }
  }
  // Instances and tiles left without an id get the next ones: two sharing
  // id 0 would be one instance to every function that finds them by id.
  for (int i = 0; i < Rooms.Count(); ++i)
    if (CRoom* room = Rooms.Get(i)) {
      for (auto& in : room->instances)
        if (in.id == 0) in.id = ++RoomLastInstanceId;
      for (auto& t : room->tiles)
        if (t.id == 0) t.id = ++RoomLastTileId;
    }
}

void LoadLibraryInit(const ProjectReader& r, const json& g) {
  const json& init = r.Array(g, "libraryInit", "");
  for (size_t i = 0; i < init.size(); ++i) {
    if (!init[i].is_string()) {
      r.Problem(At("libraryInit", i), "expected a file name");
      continue;
    }
    std::vector<uint8_t> code = r.NamedFile(init[i].get<std::string>(), At("libraryInit", i));
    LibraryInitCode.emplace_back(code.begin(), code.end());
  }
}

void LoadGraphicsHelper(const ProjectReader& r, const json& g) {
  if (const json* lib = r.Field(g, "graphicsHelperLibrary", "")) {
    GraphicsHelperLibraryName = Utf8ToText(r.Str(*lib, "name", "graphicsHelperLibrary", "D3DX8.dll"),
                                 "graphicsHelperLibrary.name");
    if (r.Field(*lib, "block", "graphicsHelperLibrary"))
      GraphicsHelperLibraryBlock = r.FileBytes(*lib, "block", "graphicsHelperLibrary");
  }
}

void LoadRoomOrder(const ProjectReader& r, const json& g) {
  const json& order = r.Array(g, "roomOrder", "");
  if (order.empty()) {
    for (int i = 0; i < Rooms.Count(); ++i)
      if (Rooms.Exists(i)) RoomOrder.push_back(i);
  } else {
    for (size_t i = 0; i < order.size(); ++i) {
      if (order[i].is_string()) {
        const std::string name = Utf8ToText(order[i].get<std::string>(), At("roomOrder", i));
        const int32_t room = Rooms.Find(name);
        if (room < 0) r.Problem(At("roomOrder", i), NoSuchName(Rooms.Kind(), name, NamesOf(Rooms)));
        if (room >= 0) RoomOrder.push_back(room);
        continue;
      }
      const int32_t room = order[i].is_number_integer() ? order[i].get<int32_t>() : -1;
      if (!Rooms.Exists(room)) r.Problem(At("roomOrder", i), "not an existing room");
      if (Rooms.Exists(room)) RoomOrder.push_back(room);
    }
  }
  if (RoomOrder.empty() && order.empty()) r.Problem("roomOrder", "the game needs at least one room");
}


void SaveConstants(ProjectWriter&, json& g) {
  json consts = json::array();
  for (const auto& [n, v] : GameConstants) consts.push_back({U(n), U(v)});
  g["constants"] = consts;
}

void SaveIds(ProjectWriter&, json& g) {
  g["lastInstanceId"] = RoomLastInstanceId;
  g["lastTileId"] = RoomLastTileId;
}

void SaveLibraryInit(ProjectWriter& w, json& g) {
  json init = json::array();
  for (size_t i = 0; i < LibraryInitCode.size(); ++i)
    init.push_back(w.Text("library", "init" + std::to_string(i), LibraryInitCode[i]));
  g["libraryInit"] = init;
}

// The graphics helper library the game carried for another platform.
void SaveGraphicsHelper(ProjectWriter& w, json& g) {
  if (GraphicsHelperLibraryBlock.empty() && (GraphicsHelperLibraryName.empty() || GraphicsHelperLibraryName == "D3DX8.dll")) return;
  json lib;
  lib["name"] = U(GraphicsHelperLibraryName);
  if (!GraphicsHelperLibraryBlock.empty()) lib["block"] = w.Bytes("library", "graphics_helper", GraphicsHelperLibraryBlock, ".block");
  g["graphicsHelperLibrary"] = lib;
}

// Every part of the project form after its id, guid and flags, each with
// its writer and its reader, in the order of the game data's sections
// (loader/Game_Sections.cpp); the room order is read last, once every
// name a part may refer to is known.
struct RProjectPart {
  void (*save)(ProjectWriter&, json&);
  void (*load)(ProjectReader&, const json&);
};
const RProjectPart kProjectParts[] = {
    {SaveSettingsJson, LoadSettingsJson},
    {SaveExtensionsJson, LoadExtensionsJson},
    {SaveTriggersJson, LoadTriggersJson},
    {SaveConstants, [](ProjectReader& r, const json& g) { LoadConstants(r, g); }},
    {SaveSoundsJson, LoadSoundsJson},
    {SaveSpritesJson, LoadSpritesJson},
    {SaveBackgroundsJson, LoadBackgroundsJson},
    {SavePathsJson, LoadPathsJson},
    {SaveScriptsJson, LoadScriptsJson},
    {SaveFontsJson, LoadFontsJson},
    {SaveTimeLinesJson, LoadTimeLinesJson},
    {SaveObjectsJson, LoadObjectsJson},
    {SaveRoomsJson, LoadRoomsJson},
    {SaveIds, [](ProjectReader& r, const json& g) { NumberInstancesAndTiles(r, g); }},
    {SaveIncludedFilesJson, LoadIncludedFilesJson},
    {SaveGameInfoJson, LoadGameInfoJson},
    {SaveLibraryInit, [](ProjectReader& r, const json& g) { LoadLibraryInit(r, g); }},
    {SaveGraphicsHelper, [](ProjectReader& r, const json& g) { LoadGraphicsHelper(r, g); }},
};

}  // namespace

void SaveProject(const std::string& dir) {
  fs::create_directories(dir);
  if (fs::exists(fs::path(dir) / kManifest))
    throw ProjectError(dir + ": already holds a project (" + kManifest + ")");
  ProjectWriter w{dir, {}};
  json g;
  g["format"] = kFormat;
  g["gameId"] = GameId;
  g["guid"] = GuidHex();
  g["debug"] = DebugMode;
  for (const RProjectPart& part : kProjectParts) part.save(w, g);
  g["roomOrder"] = RoomOrder;

  EndProgress();
  std::ofstream out(w.Path(kManifest));
  out << g.dump(2) << "\n";
  if (!out) throw ProjectError(w.Path(kManifest) + ": cannot write the manifest");
}

namespace {

// The pictures the manifest's sprites, backgrounds and fonts name, in the
// order reading them asks for them; what is not a file name is left to the
// reader to refuse.
std::vector<std::pair<std::string, int>> PicturesOf(const json& g, const std::string& dir) {
  std::vector<std::pair<std::string, int>> out;
  auto add = [&](const json* j, int channels) {
    if (j && j->is_string()) out.emplace_back(dir + "/" + j->get<std::string>(), channels);
  };
  auto field = [](const json& j, const char* key) -> const json* {
    return j.is_object() && j.contains(key) ? &j[key] : nullptr;
  };
  auto list = [&](const json& j, const char* key) {
    const json* l = field(j, key);
    return l && l->is_array() ? *l : json::array();
  };
  for (const json& s : list(g, "sprites")) {
    for (const json& f : list(s, "frames")) add(&f, 4);
    for (const json& m : list(s, "masks")) add(field(m, "image"), 1);
  }
  for (const json& b : list(g, "backgrounds")) add(field(b, "image"), 4);
  for (const json& f : list(g, "fonts")) add(field(f, "texture"), 1);
  return out;
}

}  // namespace

std::set<std::string>& ProjectFiles() {
  static std::set<std::string> files;
  return files;
}

std::vector<std::string> LoadProject(const std::string& dir) {
  ClearGameData();
  ProjectFiles().clear();
  struct Ahead {
    ~Ahead() { StopPngAhead(); }
  } ahead;
  ProjectReader r{dir, {}};
  std::string manifest = dir + "/" + kManifest;
  std::ifstream in(manifest);
  if (!in) throw ProjectError(manifest + ": cannot read the manifest");
  json g;
  try {
    g = json::parse(in);
  } catch (const json::exception& e) {  // bad syntax, or a number too large for any type
    throw ProjectError(manifest + ": not valid JSON " + JsonErrorText(e.what()));
  }
  if (!g.is_object()) r.Fail("(top)", "expected an object");
  if (r.Int(g, "format", "", kFormat) != kFormat) r.Fail("format", "unknown project format");
  GameId = r.Int(g, "gameId", "", 0);
  LoadGuid(r, g);
  DebugMode = r.Bool(g, "debug", "", false);
  StartPngAhead(PicturesOf(g, dir));
  // Each part goes on after a problem in another: every problem is listed.
  for (const RProjectPart& part : kProjectParts) r.Try([&] { part.load(r, g); });
  for (auto& resolve : r.late) r.Try([&] { resolve(); });
  r.Try([&] { LoadRoomOrder(r, g); });
  EndProgress();
  if (ObjectParentsHaveCycle()) r.Problem("objects", "the parents of the objects form a cycle");
  ProjectFiles() = r.files;
  return CheckProject(r, g);
}
