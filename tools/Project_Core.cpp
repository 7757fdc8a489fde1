// The project form's reader and writer (see Project_Core.h).
#include "Project_Core.h"
#include "Project_Nearest.h"
#include "Tool_Commands.h"
#include "Tool_Progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

// ======================= writing =======================

std::string ProjectWriter::Safe(const std::string& name) {
  std::string safe;
  for (unsigned char c : name)
    safe += (std::isalnum(c) || c == '_' || c == '-' || (c == '.' && !safe.empty())) ? char(c) : '_';
  // An empty name becomes "unnamed", so no file is named by its extension alone.
  return safe.empty() ? "unnamed" : safe;
}

std::string ProjectWriter::Name(const std::string& folder, const std::string& name, const std::string& ext) {
  std::string safe = Safe(name);
  std::string rel = folder + "/" + safe + ext;
  // Repeats take suffixes from _2 upward. Example: a second "spr" in "sprites" with ".png" gives
  // "sprites/spr_2.png". The comparison is exact, case included.
  for (int n = 2; used.count(rel); ++n) rel = folder + "/" + safe + "_" + std::to_string(n) + ext;
  // The name is reserved at once, even if the caller never writes the file.
  used.insert(rel);
  // The folder and its parents are created under dir, so callers can write to Path(rel) right
  // away.
  fs::create_directories(fs::path(dir) / folder);
  return rel;
}

std::string ProjectWriter::Text(const std::string& folder, const std::string& name, const std::string& text,
                                const std::string& ext) {
  std::string rel = Name(folder, name, ext);
  // The text's bytes are written as they are, with no conversion.
  WriteFileBytes(Path(rel), std::vector<uint8_t>(text.begin(), text.end()));
  return rel;
}

std::string ProjectWriter::Bytes(const std::string& folder, const std::string& name,
                                 const std::vector<uint8_t>& bytes, const std::string& ext) {
  std::string rel = Name(folder, name, ext);
  WriteFileBytes(Path(rel), bytes);
  return rel;
}

// ======================= reading =======================

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string NoSuchName(const std::string& kind, const std::string& name, const std::vector<std::string>& names) {
  return "no " + kind + " is named " + Quoted(name) + DidYouMean(name, names);
}

void ProjectReader::Fail(const std::string& where, const std::string& what) const {
  EndProgress();  // the message starts on a line of its own
  // The thrown message has the same "DIR/game.json: WHERE: WHAT" form as a problem, so Try can
  // record it unchanged.
  throw ProjectError(dir + "/" + kManifest + ": " + where + ": " + what);
}

void ProjectReader::Problem(const std::string& where, const std::string& what) const {
  EndProgress();
  // The problem is recorded, not thrown: the caller goes on with its default.
  problems.push_back(dir + "/" + kManifest + ": " + where + ": " + what);
}

const json* ProjectReader::Field(const json& j, const std::string& key, const std::string& where) const {
  // A value that is not an object ends the record's reading, since no key can be looked up in it.
  if (!j.is_object()) Fail(where, "expected an object");
  // The key is noted before the lookup, so a key the code knows is never taken as unknown, even
  // where it is absent.
  asked[&j].insert(key);
  auto it = j.find(key);
  // A null value reads as an absent key, so callers take their default.
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

int32_t ProjectReader::Int(const json& j, const std::string& key, const std::string& where, int32_t def) const {
  const json* v = Field(j, key, where);
  if (!v) return def;
  // The range is checked on the 64-bit value before narrowing. So 3000000000 is a problem rather
  // than a wrapped number, and a non-integer such as 1.5 is also a problem.
  if (!v->is_number_integer() || v->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
      v->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
    Problem(where + "." + key, "expected a 32-bit integer");
    return def;
  }
  return v->get<int32_t>();
}

bool ProjectReader::Bool(const json& j, const std::string& key, const std::string& where, bool def) const {
  const json* v = Field(j, key, where);
  if (!v) return def;
  if (!v->is_boolean()) {
    Problem(where + "." + key, "expected true or false");
    return def;
  }
  return v->get<bool>();
}

double ProjectReader::Real(const json& j, const std::string& key, const std::string& where, double def) const {
  const json* v = Field(j, key, where);
  if (!v) return def;
  // Any number is accepted here, integer or not.
  if (!v->is_number()) {
    Problem(where + "." + key, "expected a number");
    return def;
  }
  return v->get<double>();
}

std::string ProjectReader::Str(const json& j, const std::string& key, const std::string& where,
                               const std::string& def) const {
  const json* v = Field(j, key, where);
  if (!v) return def;
  if (!v->is_string()) {
    Problem(where + "." + key, "expected a string");
    return def;
  }
  // The UTF-8 string becomes stored 8-bit text; the second argument names the manifest field for
  // Utf8ToText's messages.
  return Utf8ToText(v->get<std::string>(), dir + "/" + kManifest + ": " + where + "." + key);
}

const json& ProjectReader::Array(const json& j, const std::string& key, const std::string& where) const {
  // The shared empty list lets an absent key return a reference that stays valid after the call.
  static const json kEmpty = json::array();
  const json* v = Field(j, key, where);
  if (!v) return kEmpty;
  // A wrong type ends the record's reading, unlike the scalar readers, which fall back to their
  // default.
  if (!v->is_array()) Fail(where + "." + key, "expected a list");
  return *v;
}

std::vector<uint8_t> ProjectReader::FileBytes(const json& j, const std::string& key,
                                              const std::string& where) const {
  const json* v = Field(j, key, where);
  // An absent key is a problem here too: the field must name a file.
  if (!v || !v->is_string()) {
    Problem(where + "." + key, "expected a file name");
    return {};
  }
  return NamedFile(v->get<std::string>(), where + "." + key);
}

std::string ProjectReader::FileText(const json& j, const std::string& key, const std::string& where) const {
  std::vector<uint8_t> b = FileBytes(j, key, where);
  return std::string(b.begin(), b.end());
}

std::vector<uint8_t> ProjectReader::NamedFile(const std::string& rel, const std::string& at) const {
  // The name is recorded before any reading, so a file that is named but unreadable still counts
  // as named.
  files.insert(rel);
  // An empty reason means the file can be read. Otherwise the reason goes into the problem and the
  // bytes are empty.
  const std::string why = UnreadableReason(dir + "/" + rel);
  if (!why.empty()) {
    Problem(at, "cannot read " + Quoted(rel) + ": " + why);
    return {};
  }
  return ReadFileBytes(dir + "/" + rel);
}

std::optional<RImage> ProjectReader::Picture(const std::string& rel, const std::string& at, int channels) const {
  files.insert(rel);
  const std::string path = dir + "/" + rel;
  const std::string why = UnreadableReason(path);
  if (!why.empty()) {
    Problem(at, "cannot read " + Quoted(rel) + ": " + why);
    return std::nullopt;
  }
  try {
    // ReadPng's errors become problems rather than failures, so reading goes on without the
    // picture.
    return ReadPng(path, channels);
  } catch (const ProjectError& e) {
    std::string what = e.what();  // "PATH: what is wrong"
    // The path prefix is cut, since the problem already names the file as the manifest gives it
    // and the field.
    if (what.starts_with(path + ": ")) what.erase(0, path.size() + 2);
    Problem(at, Quoted(rel) + ": " + what);
    return std::nullopt;
  }
}
