// An INI file with the profile-file rules of Windows: sections and keys
// compare ignoring case, blanks around names and values are trimmed, a value
// in matching quotes loses them, the first match wins, a missing section is
// added at the end, and every change is written to the file at once (CR LF).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CIniFile {
 public:
  // Reads the file (a missing file is an empty one). False when it exists but
  // cannot be read.
  bool Open(const std::string& hostPath);
  void Close();
  bool IsOpen() const { return open_; }

  bool ReadString(std::string_view section, std::string_view key, std::string& out) const;
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool KeyExists(std::string_view section, std::string_view key) const;
  bool SectionExists(std::string_view section) const;
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);

  // The file's text as it is written.
  std::string Text() const;

 private:
  // Index of the section header line, or -1.
  int FindSection(std::string_view section) const;
  // Index of the key line within the section starting at header, or -1.
  int FindKey(int header, std::string_view key) const;
  // One past the last line of the section's body.
  int SectionEnd(int header) const;
  bool Save();

  bool open_ = false;
  std::string path_;
  std::vector<std::string> lines_;
};

extern CIniFile IniFile;  // the one open INI file of the game
