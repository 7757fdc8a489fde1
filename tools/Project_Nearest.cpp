// Edit distance between names, for the tool's "did you mean".
#include "Project_Nearest.h"

#include <algorithm>
#include <cctype>
#include <vector>

size_t NameDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// Short names allow few edits: with two, "foo" would find "cos", and any
// one-letter name would find every other.
bool CloseEnough(std::string_view name, size_t distance) {
  const size_t allowed = name.size() <= 2 ? 0 : name.size() <= 4 ? 1 : name.size() <= 10 ? 2 : 3;
  return distance <= allowed;
}
