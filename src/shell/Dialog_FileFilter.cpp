/*
 * Parses the game's filter strings, where descriptions alternate with pattern lists separated by
 * '|' and patterns are separated by ';', into RFileFilter records, and tests file names against
 * them with WildcardMatch.
 */
#include "shell/Dialog_FileFilter.h"

#include "system/System_Find.h"

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Every separator ends a part, so "a||b" gives three parts with an empty middle, and a trailing
  // separator adds an empty last part.
  for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

std::vector<std::string> Patterns(std::string_view text) {
  std::vector<std::string> patterns;
  for (std::string_view p : Split(text, ';'))
    if (!Trimmed(p).empty()) patterns.emplace_back(Trimmed(p));
  // A list with no usable pattern matches every name.
  if (patterns.empty()) patterns.emplace_back("*");
  return patterns;
}

}  // namespace

std::vector<RFileFilter> ParseFileFilter(std::string_view filter8) {
  std::vector<RFileFilter> filters;
  // A blank filter gives no filters at all, not one catch-all filter.
  if (Trimmed(filter8).empty()) return filters;
  const std::vector<std::string_view> parts = Split(filter8, '|');
  // Parts go in pairs: "Text|*.txt|All|*.*" gives two filters. An unpaired last part is both
  // description and pattern list, so in "Text|*.txt|*.log" the second filter is "*.log" on both
  // counts.
  for (size_t i = 0; i < parts.size(); i += 2) {
    const bool hasPatterns = i + 1 < parts.size();
    filters.push_back({std::string(parts[i]), Patterns(hasPatterns ? parts[i + 1] : parts[i])});
  }
  return filters;
}

bool FileFilterMatches(const RFileFilter& filter, std::string_view name8) {
  for (const std::string& pattern : filter.patterns)
    if (WildcardMatch(pattern, name8)) return true;
  return false;
}
