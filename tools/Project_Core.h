// The project form's reader and writer: files of the project, names made
// safe, typed access to the manifest with errors that name the field, and
// references resolved at the end. Each resource kind has its own
// Project_*.cpp (using the field visitors of Project_Fields.h);
// LoadProject and SaveProject (Project_Manifest.cpp) call them in manifest
// order.
#pragma once

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Tool_Project.h"
#include "gamefile/Resource_Table.h"

using json = nlohmann::ordered_json;

inline constexpr const char* kManifest = "game.json";

// "base[i]", the where-path of a list element.
inline std::string At(const std::string& base, size_t i) { return base + "[" + std::to_string(i) + "]"; }
// Stored 8-bit text as a manifest string.
inline std::string U(const std::string& s) { return TextToUtf8(s); }

// Writing a project: the directory and the file names taken so far.
struct ProjectWriter {
  std::string dir;
  std::set<std::string> used;  // relative file names taken so far

  // Names from the game become file names of letters, digits, '_', '-' and
  // (not first) '.', so nothing lands outside the project.
  static std::string Safe(const std::string& name);
  // A file name for a resource: its name made safe, unique in the project.
  std::string Name(const std::string& folder, const std::string& name, const std::string& ext);
  std::string Path(const std::string& rel) const { return dir + "/" + rel; }
  std::string Text(const std::string& folder, const std::string& name, const std::string& text,
                   const std::string& ext = ".txt");
  std::string Bytes(const std::string& folder, const std::string& name,
                    const std::vector<uint8_t>& bytes, const std::string& ext = "");
};

// The names of a table's resources, empty slots left out.
template <class T>
std::vector<std::string> NamesOf(const ResourceTable<T>& table) {
  std::vector<std::string> names;
  for (int i = 0; i < table.Count(); ++i)
    if (table.Exists(i)) names.push_back(table.Name(i));
  return names;
}

// "no sprite is named "spr_bal" (did you mean "spr_ball"?)": the message
// of a name that is not one of the table's.
std::string NoSuchName(const std::string& kind, const std::string& name, const std::vector<std::string>& names);

// Reading a project: typed access to the manifest with errors that name
// the field, and references resolved once every table is read. Reading goes
// on past a problem wherever a default can stand in, so that one run lists
// every problem of the project.
struct ProjectReader {
  std::string dir;
  std::vector<std::function<void()>> late;  // references resolved after every table
  // Every key looked up in each object of the manifest, present or not: the
  // keys a record knows, for telling unknown keys apart.
  mutable std::map<const json*, std::set<std::string>> asked;
  // The problems found so far, each "DIR/game.json: WHERE: WHAT".
  mutable std::vector<std::string> problems;
  // Records whose reading stopped half-way: the keys never asked for are not
  // unknown keys.
  mutable std::set<const json*> unfinished;
  // Every file the manifest names, as it names it, read or not.
  mutable std::set<std::string> files;

  // A problem that ends the reading of the record (Try records it).
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const;
  // A problem that reading goes on past.
  void Problem(const std::string& where, const std::string& what) const;
  // Reads one record with fn; a problem that ends it is recorded, and the
  // reading of the next record goes on. False when fn stopped.
  template <class F>
  bool Try(const json& record, F&& fn) const {
    try {
      fn();
      return true;
    } catch (const ProjectError& e) {
      problems.push_back(e.what());
      unfinished.insert(&record);
      return false;
    }
  }
  // The same for a part of the manifest that holds no keys of its own.
  template <class F>
  bool Try(F&& fn) const {
    try {
      fn();
      return true;
    } catch (const ProjectError& e) {
      problems.push_back(e.what());
      return false;
    }
  }
  const json* Field(const json& j, const std::string& key, const std::string& where) const;
  int32_t Int(const json& j, const std::string& key, const std::string& where, int32_t def) const;
  bool Bool(const json& j, const std::string& key, const std::string& where, bool def) const;
  double Real(const json& j, const std::string& key, const std::string& where, double def) const;
  std::string Str(const json& j, const std::string& key, const std::string& where,
                  const std::string& def = "") const;
  const json& Array(const json& j, const std::string& key, const std::string& where) const;
  // The file named by j[key], relative to the project: its bytes, or empty
  // after a problem naming the field.
  std::vector<uint8_t> FileBytes(const json& j, const std::string& key, const std::string& where) const;
  std::string FileText(const json& j, const std::string& key, const std::string& where) const;
  // A file named `rel` by the manifest at `at`: its bytes, or empty after a
  // problem naming the field.
  std::vector<uint8_t> NamedFile(const std::string& rel, const std::string& at) const;
  // A PNG picture named `rel` at `at`, or nothing after a problem naming the field.
  std::optional<RImage> Picture(const std::string& rel, const std::string& at, int channels) const;
  // A reference: an index, or the name of a resource of that table
  // (resolved once every table is read; an unknown name is a problem that
  // suggests the nearest name of the table).
  template <class T>
  void Ref(const json& j, const std::string& key, const std::string& where, int32_t def,
           const ResourceTable<T>& table, int32_t& out) {
    const json* v = Field(j, key, where);
    if (!v) {
      out = def;
    } else if (v->is_string()) {
      std::string name = Utf8ToText(v->get<std::string>(), where);
      std::string at = where + "." + key;
      out = def;
      late.push_back([this, &table, name, at, &out] {
        out = table.Find(name);
        if (out < 0) Problem(at, NoSuchName(table.Kind(), name, NamesOf(table)));
      });
    } else {
      out = Int(j, key, where, def);
    }
  }
};

// Every check of a read project (code, keys, names) after the reader's own:
// ProjectError listing every problem found, up to 50, and the warnings
// after them; without problems, the warnings.
std::vector<std::string> CheckProject(const ProjectReader& r, const json& g);

// Each kind's part of the manifest, in manifest order.
void SaveSettingsJson(ProjectWriter& w, json& g);
void LoadSettingsJson(ProjectReader& r, const json& g);
void SaveExtensionsJson(ProjectWriter& w, json& g);
void LoadExtensionsJson(ProjectReader& r, const json& g);
void SaveTriggersJson(ProjectWriter& w, json& g);
void LoadTriggersJson(ProjectReader& r, const json& g);
void SaveSoundsJson(ProjectWriter& w, json& g);
void LoadSoundsJson(ProjectReader& r, const json& g);
void SaveSpritesJson(ProjectWriter& w, json& g);
void LoadSpritesJson(ProjectReader& r, const json& g);
void SaveBackgroundsJson(ProjectWriter& w, json& g);
void LoadBackgroundsJson(ProjectReader& r, const json& g);
void SavePathsJson(ProjectWriter& w, json& g);
void LoadPathsJson(ProjectReader& r, const json& g);
void SaveScriptsJson(ProjectWriter& w, json& g);
void LoadScriptsJson(ProjectReader& r, const json& g);
void SaveFontsJson(ProjectWriter& w, json& g);
void LoadFontsJson(ProjectReader& r, const json& g);
void SaveTimeLinesJson(ProjectWriter& w, json& g);
void LoadTimeLinesJson(ProjectReader& r, const json& g);
void SaveObjectsJson(ProjectWriter& w, json& g);
void LoadObjectsJson(ProjectReader& r, const json& g);
void SaveRoomsJson(ProjectWriter& w, json& g);
void LoadRoomsJson(ProjectReader& r, const json& g);
void SaveIncludedFilesJson(ProjectWriter& w, json& g);
void LoadIncludedFilesJson(ProjectReader& r, const json& g);
void SaveGameInfoJson(ProjectWriter& w, json& g);
void LoadGameInfoJson(ProjectReader& r, const json& g);
