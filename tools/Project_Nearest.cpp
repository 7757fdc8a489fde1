// Edit distance between names, for the tool's "did you mean".
#include "Project_Nearest.h"

#include <algorithm>
#include <cctype>
#include <vector>

// Insertions, deletions, replacements and swaps of two neighbours each count
// one: "stpe" is one edit from "step".
size_t NameDistance(std::string_view a, std::string_view b) {
  const auto same = [&](size_t i, size_t j) {
    return std::tolower(static_cast<unsigned char>(a[i])) == std::tolower(static_cast<unsigned char>(b[j]));
  };
  const size_t w = b.size() + 1;
  std::vector<size_t> d((a.size() + 1) * w);
  for (size_t i = 0; i <= a.size(); ++i) d[i * w] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t best = std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1,
                              d[(i - 1) * w + j - 1] + (same(i - 1, j - 1) ? 0 : 1)});
      if (i > 1 && j > 1 && same(i - 1, j - 2) && same(i - 2, j - 1)) best = std::min(best, d[(i - 2) * w + j - 2] + 1);
      d[i * w + j] = best;
    }
  return d[a.size() * w + b.size()];
}

// Short names allow few edits: with two, "foo" would find "cos", and any
// one-letter name would find every other.
bool CloseEnough(std::string_view name, size_t distance) {
  const size_t allowed = name.size() <= 2 ? 0 : name.size() <= 4 ? 1 : name.size() <= 10 ? 2 : 3;
  return distance <= allowed;
}
