/*
 * Keeps an INI file as its list of lines and edits that list in place, so comments, blank lines
 * and unrecognised lines survive every change. Open reads and splits the file. Lookups find a
 * section header, then a key line before the next header. Each write or delete edits the list and
 * at once rewrites the whole file to the path given to Open.
 */
#include "system/System_Ini.h"

#include "system/File_Tables.h"
#include "system/System_Path.h"

CIniFile IniFile;

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "[name]" gives name; other lines give false.
bool SectionName(std::string_view line, std::string_view& name) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return false;
  size_t close = line.find(']');
  if (close == std::string_view::npos) return false;
  // Text after the ']' is ignored and the name is trimmed, so "[ Game ] ;x" names "Game".
  name = Trim(line.substr(1, close - 1));
  return true;
}

// "key = value" gives its key and value; lines without "=" give false.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  std::string_view t = Trim(line);
  // A line starting with ';' or '[' is never a key, even with an '='. The key ends at the first
  // '=', so "a=b=c" gives the value "b=c".
  if (!t.empty() && (t.front() == ';' || t.front() == '[')) return false;
  key = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  return true;
}

constexpr int64_t kMaxIniBytes = 16 << 20;

}  // namespace

bool CIniFile::Open(const std::string& hostPath) {
  Close();
  std::string text;
  // A missing file reads as empty text, so Open succeeds and the first write creates the file.
  if (HostFileExists(hostPath) && !ReadWholeFile(hostPath, text, kMaxIniBytes)) return false;
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(text.substr(i, end - i));
    // CR LF counts as one break, as do a lone CR and a lone LF, and a final break adds no empty
    // line: "a\r\nb\n" gives "a" and "b".
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    i = end + 1;
  }
  lines_.swap(lines);
  path_ = hostPath;
  open_ = true;
  return true;
}

void CIniFile::Close() {
  open_ = false;
  path_.clear();
  lines_.clear();
}

// The first header that matches ignoring case wins; later duplicates are never read or written.
int CIniFile::FindSection(std::string_view section) const {
  section = Trim(section);
  std::string_view name;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (SectionName(lines_[i], name) && EqualNoCase(name, section)) return static_cast<int>(i);
  return -1;
}

int CIniFile::SectionEnd(int header) const {
  std::string_view name;
  size_t i = static_cast<size_t>(header) + 1;
  while (i < lines_.size() && !SectionName(lines_[i], name)) ++i;
  // For the last section this is lines_.size().
  return static_cast<int>(i);
}

int CIniFile::FindKey(int header, std::string_view key) const {
  key = Trim(key);
  std::string_view k, v;
  for (int i = header + 1, end = SectionEnd(header); i < end; ++i)
    if (KeyLine(lines_[static_cast<size_t>(i)], k, v) && EqualNoCase(k, key)) return i;
  return -1;
}

bool CIniFile::ReadString(std::string_view section, std::string_view key, std::string& out) const {
  int h = FindSection(section);
  if (h < 0) return false;
  int i = FindKey(h, key);
  if (i < 0) return false;
  std::string_view k, v;
  KeyLine(lines_[static_cast<size_t>(i)], k, v);
  // Quotes are removed only when both ends hold the same quote character.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  out = std::string(v);
  return true;
}

bool CIniFile::KeyExists(std::string_view section, std::string_view key) const {
  int h = FindSection(section);
  return h >= 0 && FindKey(h, key) >= 0;
}

bool CIniFile::SectionExists(std::string_view section) const { return FindSection(section) >= 0; }

bool CIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = std::string(Trim(key)) + "=" + std::string(value);
  int h = FindSection(section);
  if (h < 0) {
    // A new section goes at the end, after a blank line when the file has text.
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.emplace_back("[" + std::string(Trim(section)) + "]");
    lines_.push_back(line);
    return Save();
  }
  int i = FindKey(h, key);
  if (i >= 0) {
    // The whole line is replaced, so blanks and quotes around the old value go with it.
    lines_[static_cast<size_t>(i)] = line;
    return Save();
  }
  // After the section's last non-blank line.
  int at = SectionEnd(h);
  while (at > h + 1 && Trim(lines_[static_cast<size_t>(at - 1)]).empty()) --at;
  // Example: a header at 0, keys at 1 and 2, a blank at 3 and the next header at 4 give at = 3, so
  // the key goes before the blank.
  lines_.insert(lines_.begin() + at, line);
  return Save();
}

bool CIniFile::DeleteKey(std::string_view section, std::string_view key) {
  int h = FindSection(section);
  // Deleting what is missing succeeds without writing the file.
  if (h < 0) return true;
  int i = FindKey(h, key);
  if (i < 0) return true;
  lines_.erase(lines_.begin() + i);
  return Save();
}

bool CIniFile::DeleteSection(std::string_view section) {
  int h = FindSection(section);
  if (h < 0) return true;
  lines_.erase(lines_.begin() + h, lines_.begin() + SectionEnd(h));
  return Save();
}

std::string CIniFile::Text() const {
  std::string t;
  for (const std::string& l : lines_) t += l + "\r\n";
  return t;
}

bool CIniFile::Save() { return WriteFileAtomic(path_, Text()); }
