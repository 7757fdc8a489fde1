// The function reference's pages (docs/reference/<topic>.md) split into
// entries. An entry starts at a line "## `name(arg, arg)`" and runs until
// the next "# " or "## " line or the end of the page; a fenced block
// (```) never starts or ends one. `ludora functions NAME` prints an entry
// and a test checks that every built-in function has exactly one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ReferenceEntry {
  std::string name;
  std::vector<std::string> args;  // "..." last for any number
  std::string text;               // the lines after the heading
  int line = 0;                   // of the heading, from 1
};

struct ReferencePage {
  std::vector<ReferenceEntry> entries;
  // "line N: ..." for a "## " heading that is not an entry's.
  std::vector<std::string> problems;
};

ReferencePage ReadReferencePage(std::string_view markdown);

// "name(a, b)": the heading as an author calls the function.
std::string EntrySignature(const ReferenceEntry& entry);

// What an entry breaks of the format, one text each ("" when nothing):
// argCount as in the function table, -1 for any number of arguments.
std::vector<std::string> EntryProblems(const ReferenceEntry& entry, int argCount);

// The names in backticks that open the bullet lines of a text:
// "- `x`, `y`: the position" gives x and y.
std::vector<std::string> BulletNames(std::string_view text);

// Whether a file of docs/reference/ is a topic page of function entries
// (not the index, the variables or the constants).
bool IsTopicPage(std::string_view fileName);

// The entry as a terminal shows it: the signature, a blank line and the
// text without Markdown's backticks and fences.
std::string EntryForTerminal(const ReferenceEntry& entry);
