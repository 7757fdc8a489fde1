// The file-type list of the open and save dialogs, from the game's filter
// text "Text files|*.txt|All files|*.*": pairs of a description and its
// patterns, the patterns separated by ";".
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct RFileFilter {
  std::string description;            // 8-bit, as the game wrote it
  std::vector<std::string> patterns;  // 8-bit wildcard patterns ("*", "?")
};

// Blanks around patterns are dropped. A description with an empty pattern
// text lists every file ("*"); a last description without any pattern text
// after it is its own pattern ("*.txt" alone filters by *.txt). An empty
// filter gives no entries: every file is listed.
std::vector<RFileFilter> ParseFileFilter(std::string_view filter8);

// Whether an 8-bit file name matches one of the patterns, ignoring case, with
// the wildcard rules of the file search ("*.*" matches every name).
bool FileFilterMatches(const RFileFilter& filter, std::string_view name8);
