// ludora functions NAME: prints the function's entry of the reference
// (docs/reference/, built into the tool), or the nearest names of the
// built-in functions when NAME is not one.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Project_Nearest.h"
#include "Reference_Entries.h"
#include "Reference_Pages.h"
#include "Tool_Functions.h"
#include "code/Code_Function.h"

namespace {

constexpr size_t kMaxSuggestions = 3;

// The built-in names close enough to be NAME mistyped and nearest to it (a
// few when several are as near).
std::vector<std::string> NearestBuiltins(const std::string& name) {
  std::vector<std::pair<size_t, std::string>> near;
  for (int i = 0; i < BuiltinCount(); ++i) {
    const std::string candidate = BuiltinAt(i)->name;
    const size_t distance = NameDistance(name, candidate);
    if (CloseEnough(name, distance)) near.emplace_back(distance, candidate);
  }
  std::sort(near.begin(), near.end());
  std::vector<std::string> names;
  for (size_t i = 0; i < near.size() && i < kMaxSuggestions && near[i].first == near[0].first; ++i)
    names.push_back(near[i].second);
  return names;
}

// ` (did you mean "a", "b" or "c"?)`, or "" without names.
std::string DidYouMeanAny(const std::vector<std::string>& names) {
  if (names.empty()) return "";
  std::string text = " (did you mean ";
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + ("\"" + names[i] + "\"");
  return text + "?)";
}

bool FindEntry(const std::string& name, ReferenceEntry& found) {
  for (int p = 0; p < kReferencePageCount; ++p) {
    if (!IsTopicPage(kReferencePages[p].file)) continue;
    for (const ReferenceEntry& entry : ReadReferencePage(kReferencePages[p].text).entries)
      if (entry.name == name) {
        found = entry;
        return true;
      }
  }
  return false;
}

}  // namespace

int PrintReferenceEntry(const std::string& name) {
  if (FindBuiltin(name) < 0) {
    std::fprintf(stderr, "no built-in function %s%s\n", name.c_str(), DidYouMeanAny(NearestBuiltins(name)).c_str());
    return 1;
  }
  ReferenceEntry entry;
  if (!FindEntry(name, entry)) {
    std::fprintf(stderr, "%s is a built-in function, but the reference has no entry for it yet\n", name.c_str());
    return 1;
  }
  std::fputs(EntryForTerminal(entry).c_str(), stdout);
  return 0;
}
