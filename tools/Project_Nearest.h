// The nearest name to a misspelt one, for "did you mean" in the tool's
// messages: by edit distance, letter case aside, and only when it is close
// enough to be the same name mistyped.
#pragma once

#include <string>
#include <string_view>

// Edits (insert, delete, replace a character) from a to b, case aside.
size_t NameDistance(std::string_view a, std::string_view b);
// Whether a name this many edits away from `name` is close enough to suggest.
bool CloseEnough(std::string_view name, size_t distance);

// The name of `names` nearest to `name` and close enough, or "".
template <class Names>
std::string NearestName(std::string_view name, const Names& names) {
  std::string best;
  size_t bestDistance = 0;
  for (const auto& candidate : names) {
    if (std::string_view(candidate) == name) continue;
    const size_t d = NameDistance(name, candidate);
    if (CloseEnough(name, d) && (best.empty() || d < bestDistance)) best = candidate, bestDistance = d;
  }
  return best;
}

// " (did you mean "NAME"?)" for the nearest name, or "" when none is close.
template <class Names>
std::string DidYouMean(std::string_view name, const Names& names) {
  const std::string near = NearestName(name, names);
  return near.empty() ? "" : " (did you mean \"" + near + "\"?)";
}
