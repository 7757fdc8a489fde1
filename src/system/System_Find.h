// Directory search with Windows rules: wildcards "*" and "?" matched ignoring
// case ("*.*" matches every name), and attribute bits emulated from the host:
// read-only 1 (no write permission), hidden 2 (names starting with "."),
// system 4 and volume 8 never, directory 16, archive 32 (regular files).
// Plain files are always found; hidden, system and directory entries only
// when their bits are asked for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr int kAttrReadOnly = 1, kAttrHidden = 2, kAttrSystem = 4, kAttrVolume = 8,
              kAttrDirectory = 16, kAttrArchive = 32;

bool WildcardMatch(std::string_view pattern, std::string_view name);
// The emulated attribute bits of a host path, or -1 when it does not exist.
int HostAttributes(const std::string& hostPath);

// The one active search of the game.
struct CFileSearch {
  bool active = false;
  std::vector<std::string> names;
  size_t next = 0;

  // Ends any active search and starts one; returns the first name or "".
  std::string First(std::string_view gameMask, int attributes);
  std::string Next();
  void Close();
};

extern CFileSearch FileSearch;
