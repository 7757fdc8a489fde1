// The manifest: its reader and writer, the field visitors' out-of-line
// parts, and the top level of the project form (documented in
// docs/project-format.md).
#include "Project_Core.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "gamefile/Game_Data.h"
#include "loader/Game_Load.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFormat = 1;

}  // namespace

// ======================= writing =======================

std::string ProjectWriter::Safe(const std::string& name) {
  std::string safe;
  for (unsigned char c : name)
    safe += (std::isalnum(c) || c == '_' || c == '-' || (c == '.' && !safe.empty())) ? char(c) : '_';
  return safe.empty() ? "unnamed" : safe;
}

std::string ProjectWriter::Name(const std::string& folder, const std::string& name, const std::string& ext) {
  std::string safe = Safe(name);
  std::string rel = folder + "/" + safe + ext;
  for (int n = 2; used.count(rel); ++n) rel = folder + "/" + safe + "_" + std::to_string(n) + ext;
  used.insert(rel);
  fs::create_directories(fs::path(dir) / folder);
  return rel;
}

std::string ProjectWriter::Text(const std::string& folder, const std::string& name, const std::string& text,
                                const std::string& ext) {
  std::string rel = Name(folder, name, ext);
  WriteFileBytes(Path(rel), std::vector<uint8_t>(text.begin(), text.end()));
  return rel;
}

std::string ProjectWriter::Bytes(const std::string& folder, const std::string& name,
                                 const std::vector<uint8_t>& bytes, const std::string& ext) {
  std::string rel = Name(folder, name, ext);
  WriteFileBytes(Path(rel), bytes);
  return rel;
}

std::string FolderOf(const FileName& f, const std::string& resource) {
  size_t mark = f.folder.find('%');
  if (mark == std::string::npos) return f.folder;
  return f.folder.substr(0, mark) + ProjectWriter::Safe(resource) + f.folder.substr(mark + 1);
}

void JsonFieldWriter::Pixels(const char* key, int32_t w, int32_t h, int bytes, const std::vector<uint8_t>& pixels,
                             bool, const FileName& f) {
  if (w <= 0 || h <= 0) return;
  std::string rel = w_.Name(FolderOf(f, name_), FileStem(f), f.ext);
  WritePng(w_.Path(rel), RImage{w, h, bytes, pixels});
  (*cur_)[key] = rel;
}

void JsonFieldWriter::Bits(const char* key, int32_t w, int32_t h, const std::vector<uint8_t>& bits,
                           const FileName& f) {
  if (w <= 0 || h <= 0) return;
  RImage img{w, h, 1, {}};
  for (uint8_t b : bits) img.pixels.push_back(b ? 255 : 0);
  std::string rel = w_.Name(FolderOf(f, name_), FileStem(f), f.ext);
  WritePng(w_.Path(rel), img);
  (*cur_)[key] = rel;
}

json JsonFieldWriter::BitmapJson(int32_t w, int32_t h, const std::vector<uint8_t>& pixels, const FileName& f) {
  if (w <= 0 || h <= 0) return json{{"width", w}, {"height", h}};
  // Stored B, G, R, A; PNG wants R, G, B, A.
  RImage img{w, h, 4, pixels};
  for (size_t i = 0; i + 3 < img.pixels.size(); i += 4) std::swap(img.pixels[i], img.pixels[i + 2]);
  std::string rel = w_.Name(FolderOf(f, name_), FileStem(f), f.ext);
  WritePng(w_.Path(rel), img);
  return rel;
}

namespace {

std::string GuidHex() {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (uint8_t b : GameGuid) {
    s += d[b >> 4];
    s += d[b & 15];
  }
  return s;
}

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
  SaveSettingsJson(w, g);
  SaveExtensionsJson(w, g);
  SaveTriggersJson(w, g);
  json consts = json::array();
  for (const auto& [n, v] : GameConstants) consts.push_back({U(n), U(v)});
  g["constants"] = consts;
  SaveSoundsJson(w, g);
  SaveSpritesJson(w, g);
  SaveBackgroundsJson(w, g);
  SavePathsJson(w, g);
  SaveScriptsJson(w, g);
  SaveFontsJson(w, g);
  SaveTimeLinesJson(w, g);
  SaveObjectsJson(w, g);
  SaveRoomsJson(w, g);
  g["lastInstanceId"] = RoomLastInstanceId;
  g["lastTileId"] = RoomLastTileId;
  SaveIncludedFilesJson(w, g);
  SaveGameInfoJson(w, g);
  json init = json::array();
  for (size_t i = 0; i < LibraryInitCode.size(); ++i)
    init.push_back(w.Text("library", "init" + std::to_string(i), LibraryInitCode[i]));
  g["libraryInit"] = init;
  g["roomOrder"] = RoomOrder;

  std::ofstream out(w.Path(kManifest));
  out << g.dump(2) << "\n";
  if (!out) throw ProjectError(w.Path(kManifest) + ": cannot write the manifest");
}

// ======================= reading =======================

void ProjectReader::Fail(const std::string& where, const std::string& what) const {
  throw ProjectError(dir + "/" + kManifest + ": " + where + ": " + what);
}

const json* ProjectReader::Field(const json& j, const std::string& key, const std::string& where) const {
  if (!j.is_object()) Fail(where, "expected an object");
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

int32_t ProjectReader::Int(const json& j, const std::string& key, const std::string& where, int32_t def) const {
  const json* v = Field(j, key, where);
  if (!v) return def;
  if (!v->is_number_integer() || v->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
      v->get<int64_t>() > std::numeric_limits<int32_t>::max())
    Fail(where + "." + key, "expected a 32-bit integer");
  return v->get<int32_t>();
}

bool ProjectReader::Bool(const json& j, const std::string& key, const std::string& where, bool def) const {
  const json* v = Field(j, key, where);
  if (!v) return def;
  if (!v->is_boolean()) Fail(where + "." + key, "expected true or false");
  return v->get<bool>();
}

double ProjectReader::Real(const json& j, const std::string& key, const std::string& where, double def) const {
  const json* v = Field(j, key, where);
  if (!v) return def;
  if (!v->is_number()) Fail(where + "." + key, "expected a number");
  return v->get<double>();
}

std::string ProjectReader::Str(const json& j, const std::string& key, const std::string& where,
                               const std::string& def) const {
  const json* v = Field(j, key, where);
  if (!v) return def;
  if (!v->is_string()) Fail(where + "." + key, "expected a string");
  return Utf8ToText(v->get<std::string>(), dir + "/" + kManifest + ": " + where + "." + key);
}

const json& ProjectReader::Array(const json& j, const std::string& key, const std::string& where) const {
  static const json kEmpty = json::array();
  const json* v = Field(j, key, where);
  if (!v) return kEmpty;
  if (!v->is_array()) Fail(where + "." + key, "expected a list");
  return *v;
}

std::string ProjectReader::FilePath(const json& j, const std::string& key, const std::string& where) const {
  const json* v = Field(j, key, where);
  if (!v || !v->is_string()) Fail(where + "." + key, "expected a file name");
  return dir + "/" + v->get<std::string>();
}

std::vector<uint8_t> ProjectReader::FileBytes(const json& j, const std::string& key,
                                              const std::string& where) const {
  return ReadFileBytes(FilePath(j, key, where));
}

std::string ProjectReader::FileText(const json& j, const std::string& key, const std::string& where) const {
  std::vector<uint8_t> b = FileBytes(j, key, where);
  return std::string(b.begin(), b.end());
}

void JsonFieldReader::Ints(const char* key, std::vector<int32_t>& items, Count) {
  const json& list = r_.Array(*cur_, key, at_);
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_number_integer()) r_.Fail(At(Join(key), i), "expected an integer");
    items.push_back(list[i].get<int32_t>());
  }
}

void JsonFieldReader::Strs(const char* key, std::vector<std::string>& items, Count) {
  const json& list = r_.Array(*cur_, key, at_);
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string()) r_.Fail(At(Join(key), i), "expected a string");
    items.push_back(Utf8ToText(list[i].get<std::string>(), At(Join(key), i)));
  }
}

void JsonFieldReader::Pixels(const char* key, int32_t& w, int32_t& h, int bytes, std::vector<uint8_t>& pixels,
                             bool, const FileName&) {
  w = h = 0;
  pixels.clear();
  if (!r_.Field(*cur_, key, at_)) return;
  RImage img = ReadPng(r_.FilePath(*cur_, key, at_), bytes);
  w = img.width;
  h = img.height;
  pixels = std::move(img.pixels);
}

void JsonFieldReader::Bits(const char* key, int32_t& w, int32_t& h, std::vector<uint8_t>& bits,
                           const FileName&) {
  if (w > 0 && h > 0) {
    RImage img = ReadPng(r_.FilePath(*cur_, key, at_), 1);
    if (img.width != w || img.height != h) r_.Fail(Join(key), "picture size differs from width and height");
    for (uint8_t p : img.pixels) bits.push_back(p >= 128 ? 1 : 0);
  } else if (int64_t(w) * h != 0) {
    r_.Fail(at_, "negative mask size");
  }
}

void JsonFieldReader::ReadBitmap(const json& j, const std::string& where, int32_t& w, int32_t& h,
                                 std::vector<uint8_t>& pixels) {
  if (j.is_object()) {
    w = r_.Int(j, "width", where, 0);
    h = r_.Int(j, "height", where, 0);
    if (int64_t(w) * h != 0) r_.Fail(where, "a picture without a file must have no pixels");
    return;
  }
  if (!j.is_string()) r_.Fail(where, "expected a PNG file name");
  RImage img = ReadPng(r_.dir + "/" + j.get<std::string>(), 4);
  w = img.width;
  h = img.height;
  pixels = std::move(img.pixels);
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

void ReportTableProgress(const char* key, size_t done, size_t total) {
  if (total >= 200 && done % 200 == 0) std::fprintf(stderr, "ludora: %s %zu/%zu\n", key, done, total);
}

void LoadProject(const std::string& dir) {
  ClearGameData();
  ProjectReader r{dir, {}};
  std::string manifest = dir + "/" + kManifest;
  std::ifstream in(manifest);
  if (!in) throw ProjectError(manifest + ": cannot read the manifest");
  json g;
  try {
    g = json::parse(in);
  } catch (const json::parse_error& e) {
    throw ProjectError(manifest + ": not valid JSON: " + e.what());
  }
  if (!g.is_object()) r.Fail("(top)", "expected an object");
  if (r.Int(g, "format", "", kFormat) != kFormat) r.Fail("format", "unknown project format");
  GameId = r.Int(g, "gameId", "", 0);
  std::string guid = r.Str(g, "guid", "", std::string(32, '0'));
  if (guid.size() != 32) r.Fail("guid", "expected 32 hexadecimal digits");
  for (size_t i = 0; i < 16; ++i) {
    try {
      GameGuid[i] = uint8_t(std::stoi(guid.substr(i * 2, 2), nullptr, 16));
    } catch (...) {
      r.Fail("guid", "expected 32 hexadecimal digits");
    }
  }
  DebugMode = r.Bool(g, "debug", "", false);
  LoadSettingsJson(r, g);
  LoadExtensionsJson(r, g);
  LoadTriggersJson(r, g);
  const json& consts = r.Array(g, "constants", "");
  for (size_t i = 0; i < consts.size(); ++i) {
    if (!consts[i].is_array() || consts[i].size() != 2 || !consts[i][0].is_string() ||
        !consts[i][1].is_string())
      r.Fail(At("constants", i), "expected [name, value]");
    GameConstants.emplace_back(Utf8ToText(consts[i][0].get<std::string>(), At("constants", i)),
                               Utf8ToText(consts[i][1].get<std::string>(), At("constants", i)));
  }
  LoadSoundsJson(r, g);
  LoadSpritesJson(r, g);
  LoadBackgroundsJson(r, g);
  LoadPathsJson(r, g);
  LoadScriptsJson(r, g);
  LoadFontsJson(r, g);
  LoadTimeLinesJson(r, g);
  LoadObjectsJson(r, g);
  LoadRoomsJson(r, g);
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
  LoadIncludedFilesJson(r, g);
  LoadGameInfoJson(r, g);
  const json& init = r.Array(g, "libraryInit", "");
  for (size_t i = 0; i < init.size(); ++i) {
    if (!init[i].is_string()) r.Fail(At("libraryInit", i), "expected a file name");
    std::vector<uint8_t> code = ReadFileBytes(dir + "/" + init[i].get<std::string>());
    LibraryInitCode.emplace_back(code.begin(), code.end());
  }

  for (auto& resolve : r.late) resolve();
  const json& order = r.Array(g, "roomOrder", "");
  if (order.empty()) {
    for (int i = 0; i < Rooms.Count(); ++i)
      if (Rooms.Exists(i)) RoomOrder.push_back(i);
  } else {
    for (size_t i = 0; i < order.size(); ++i) {
      int32_t room = -1;
      if (order[i].is_string()) {
        room = Rooms.Find(Utf8ToText(order[i].get<std::string>(), At("roomOrder", i)));
      } else if (order[i].is_number_integer()) {
        room = order[i].get<int32_t>();
      }
      if (!Rooms.Exists(room)) r.Fail(At("roomOrder", i), "not an existing room");
      RoomOrder.push_back(room);
    }
  }
  if (RoomOrder.empty()) r.Fail("roomOrder", "the game needs at least one room");
  if (ObjectParentsHaveCycle()) r.Fail("objects", "the parents of the objects form a cycle");
}
