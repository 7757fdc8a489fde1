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

// Reading a project: typed access to the manifest with errors that name
// the field, and references resolved once every table is read.
struct ProjectReader {
  std::string dir;
  std::vector<std::function<void()>> late;  // references resolved after every table
  // Every key looked up in each object of the manifest, present or not: the
  // keys a record knows, for telling unknown keys apart.
  mutable std::map<const json*, std::set<std::string>> asked;

  [[noreturn]] void Fail(const std::string& where, const std::string& what) const;
  const json* Field(const json& j, const std::string& key, const std::string& where) const;
  int32_t Int(const json& j, const std::string& key, const std::string& where, int32_t def) const;
  bool Bool(const json& j, const std::string& key, const std::string& where, bool def) const;
  double Real(const json& j, const std::string& key, const std::string& where, double def) const;
  std::string Str(const json& j, const std::string& key, const std::string& where,
                  const std::string& def = "") const;
  const json& Array(const json& j, const std::string& key, const std::string& where) const;
  // A file named by the manifest, relative to the project.
  std::string FilePath(const json& j, const std::string& key, const std::string& where) const;
  std::vector<uint8_t> FileBytes(const json& j, const std::string& key, const std::string& where) const;
  std::string FileText(const json& j, const std::string& key, const std::string& where) const;
  // A reference: an index, or the name of a resource of that table
  // (resolved once every table is read).
  template <class T>
  void Ref(const json& j, const std::string& key, const std::string& where, int32_t def,
           const ResourceTable<T>& table, int32_t& out) {
    const json* v = Field(j, key, where);
    if (!v) {
      out = def;
    } else if (v->is_string()) {
      std::string name = Utf8ToText(v->get<std::string>(), where);
      std::string at = where + "." + key;
      late.push_back([this, &table, name, at, &out] {
        out = table.Find(name);
        if (out < 0) Fail(at, "no " + std::string(table.Kind()) + " is named \"" + name + "\"");
      });
    } else {
      out = Int(j, key, where, def);
    }
  }
};

// Every check of a read project (code, keys, names); ProjectError listing
// every problem found.
void CheckProject(const ProjectReader& r, const json& g);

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
