// Splits a reference page into entries and checks an entry's form.
#include "Reference_Entries.h"

#include <algorithm>
#include <sstream>

namespace {

// The substr clamps to the text's length, so a text shorter than the prefix compares unequal and
// gives false.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Splits on '\n' and drops one trailing '\r', so a page saved with CRLF endings reads like one
// with LF. A final newline adds no empty last line, and empty text gives no lines.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool Blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

bool IsFence(std::string_view line) { return StartsWith(line, "```"); }

// The lines of an entry's text without the blank lines around them.
std::string JoinTrimmed(const std::vector<std::string>& lines) {
  // Every kept line ends in "\n". When all lines are blank, begin meets end and the result is "".
  size_t begin = 0, end = lines.size();
  while (begin < end && Blank(lines[begin])) ++begin;
  while (end > begin && Blank(lines[end - 1])) --end;
  std::string text;
  for (size_t i = begin; i < end; ++i) text += lines[i] + "\n";
  return text;
}

// Only ", " separates arguments, so "a,b" stays one argument and an empty list gives none ("f()"
// has zero args). On the last piece comma is npos, and substr clamps the length to the rest of the
// list.
std::vector<std::string> SplitArgs(std::string_view list) {
  std::vector<std::string> args;
  if (list.empty()) return args;
  for (size_t start = 0;;) {
    const size_t comma = list.find(", ", start);
    args.emplace_back(list.substr(start, comma - start));
    if (comma == std::string_view::npos) return args;
    start = comma + 2;
  }
}

// "## `name(a, b)`" into an entry; false when the heading is not of that form.
bool ParseHeading(std::string_view line, ReferenceEntry& entry) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  // The shortest text that passes is "## `()`" at 7 characters; it is then rejected because '(' is
  // at position 0.
  if (!StartsWith(line, "## `") || line.size() < 7 || line.substr(line.size() - 2) != ")`") return false;
  // Drops "## `" in front and ")`" at the end: "## `move_to(x, y)`" gives "move_to(x, y", then
  // name "move_to" and args {"x", "y"}. Argument names are not checked here; EntryProblems checks
  // them.
  const std::string_view signature = line.substr(4, line.size() - 6);
  const size_t open = signature.find('(');
  if (open == 0 || open == std::string_view::npos) return false;
  const std::string_view name = signature.substr(0, open);
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (!plain) return false;
  entry.name = std::string(name);
  entry.args = SplitArgs(signature.substr(open + 1));
  return true;
}

// Must start with a lower-case letter, so "..." and "X" fail. EntryProblems therefore leaves out a
// trailing "..." before calling this.
bool PlainArgName(std::string_view arg) {
  if (arg.empty() || arg[0] < 'a' || arg[0] > 'z') return false;
  return std::all_of(arg.begin(), arg.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Returns "" when the text has no non-blank line, and EntryProblems then reports the missing
// "Returns ".
std::string FirstTextLine(std::string_view text) {
  for (const std::string& line : Lines(text))
    if (!Blank(line)) return line;
  return "";
}

// Inline code without its backticks, for a terminal.
std::string WithoutBackticks(std::string_view line) {
  // Removes every backtick on the line, including unpaired ones.
  std::string out;
  for (char c : line)
    if (c != '`') out += c;
  return out;
}

}  // namespace

// Any "# " or "## " line outside a fence closes the open entry. Only a "## " line that parses
// opens a new one. A "### " line does not match "## ", so it stays part of the entry's text. After
// a "## " heading that does not parse, no entry is open, and its lines up to the next heading are
// dropped.
ReferencePage ReadReferencePage(std::string_view markdown) {
  ReferencePage page;
  std::vector<std::string> text;
  bool open = false, fenced = false;
  // open is set only after an entry has been pushed, so back() always exists when it is read.
  const auto close = [&] {
    if (open) page.entries.back().text = JoinTrimmed(text);
    open = false;
    text.clear();
  };
  const std::vector<std::string> lines = Lines(markdown);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // heading is tested before the fence toggle, so it uses the state from before this line. A
    // fence line never starts with "#", and it is kept in the entry's text.
    const bool heading = !fenced && (StartsWith(line, "# ") || StartsWith(line, "## "));
    if (IsFence(line)) fenced = !fenced;
    if (!heading) {
      if (open) text.push_back(line);
      continue;
    }
    close();
    if (!StartsWith(line, "## ")) continue;
    ReferenceEntry entry;
    entry.line = int(i + 1);
    if (ParseHeading(line, entry)) {
      page.entries.push_back(entry);
      open = true;
    } else {
      page.problems.push_back("line " + std::to_string(i + 1) + ": \"" + line +
                              "\" is not a function heading \"## `name(arg, ...)`\" (use \"### \" for "
                              "other sections, before the first entry)");
    }
  }
  // Closes an entry that runs to the end of the page.
  close();
  return page;
}

// Rebuilds the heading from the parsed parts: name "move_to" with args {"x", "y"} gives
// "move_to(x, y)".
std::string EntrySignature(const ReferenceEntry& entry) {
  std::string signature = entry.name + "(";
  for (size_t i = 0; i < entry.args.size(); ++i) signature += (i ? ", " : "") + entry.args[i];
  return signature + ")";
}

std::vector<std::string> EntryProblems(const ReferenceEntry& entry, int argCount) {
  std::vector<std::string> problems;
  // "..." counts only as the last argument. Anywhere else it is checked as a name and fails
  // PlainArgName.
  const bool any = !entry.args.empty() && entry.args.back() == "...";
  const int named = int(entry.args.size()) - (any ? 1 : 0);
  for (int i = 0; i < named; ++i)
    if (!PlainArgName(entry.args[size_t(i)]))
      problems.push_back("argument name \"" + entry.args[size_t(i)] +
                         "\" is not lower-case letters, digits and _ (or ... last)");
  // Each check applies to one case. argCount -1 needs the "...". A fixed count forbids it. The
  // count comparison runs only without it: args {"x", "y"} with argCount 3 gives "names 2
  // arguments; the function takes 3".
  if (argCount < 0 && !any) problems.push_back("takes any number of arguments: end the signature with \"...\"");
  if (argCount >= 0 && any)
    problems.push_back("takes exactly " + std::to_string(argCount) + " arguments: drop the \"...\"");
  if (argCount >= 0 && !any && named != argCount)
    problems.push_back("names " + std::to_string(named) + " arguments; the function takes " +
                       std::to_string(argCount));
  if (!StartsWith(FirstTextLine(entry.text), "Returns "))
    problems.push_back("the text does not begin with \"Returns \"");
  // Every named argument needs a bullet. Bullets naming other things are not reported, and the
  // result is empty when nothing is broken.
  const std::vector<std::string> bullets = BulletNames(entry.text);
  for (int i = 0; i < named; ++i) {
    const std::string& arg = entry.args[size_t(i)];
    if (std::find(bullets.begin(), bullets.end(), arg) == bullets.end())
      problems.push_back("argument `" + arg + "` has no bullet line \"- `" + arg + "`: ...\"");
  }
  return problems;
}

// The example "- `x`, `y`: the position" traces as follows: at=2, end=4 gives "x". at=5 skips ", "
// to 7, then end=9 gives "y". At 10 the ':' is no separator and not a backtick, so the loop stops.
// A backtick with no closing one ends the line's names.
std::vector<std::string> BulletNames(std::string_view text) {
  std::vector<std::string> names;
  for (const std::string& line : Lines(text)) {
    if (!StartsWith(line, "- `")) continue;
    // Backticked names separated by ", " or " and ", up to the first other text.
    for (size_t at = 2; at < line.size() && line[at] == '`';) {
      const size_t end = line.find('`', at + 1);
      if (end == std::string::npos) break;
      names.push_back(line.substr(at + 1, end - at - 1));
      at = end + 1;
      // ", " is tried before "," so that "`a`, `b`" skips both characters; either way the next
      // character must be a backtick for the loop to continue.
      for (std::string_view separator : {", ", " and ", ","})
        if (std::string_view(line).substr(at, separator.size()) == separator) {
          at += separator.size();
          break;
        }
    }
  }
  return names;
}

bool IsTopicPage(std::string_view fileName) {
  const std::string_view notTopics[] = {"README.md", "variables.md", "constants.md"};
  // Needs at least one character before ".md", so ".md" alone is false. The excluded names must
  // match exactly.
  if (fileName.size() < 4 || fileName.substr(fileName.size() - 3) != ".md") return false;
  return std::find(std::begin(notTopics), std::end(notTopics), fileName) == std::end(notTopics);
}

// Fence lines are dropped. Lines between fences keep their backticks and are indented four spaces.
// Other lines lose every backtick.
std::string EntryForTerminal(const ReferenceEntry& entry) {
  std::string out = EntrySignature(entry) + "\n\n";
  bool fenced = false;
  for (const std::string& line : Lines(entry.text)) {
    if (IsFence(line)) {
      fenced = !fenced;
      continue;
    }
    out += fenced ? "    " + line + "\n" : WithoutBackticks(line) + "\n";
  }
  return out;
}
