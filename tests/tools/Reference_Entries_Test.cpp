// The reader of the function reference's format, on small pages written
// here: where entries start and end, what breaks the format, and how an
// entry looks in a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Reference_Entries.h"

namespace {

// In this page, a "### " heading and a fenced block whose "## " and "# " lines must not count come
// before any entry. thing_make contains a fence with a heading inside. thing_count is ended by a
// "# " title, and thing_pick ends with "...".
const char kPage[] =
    "# Things\n"
    "\n"
    "What things share.\n"
    "\n"
    "### Ideas\n"
    "\n"
    "```\n"
    "## `not_an_entry(x)`\n"
    "# not a title either\n"
    "```\n"
    "\n"
    "## `thing_make(x, y, kind)`\n"
    "\n"
    "Returns a real: the new thing's id.\n"
    "Makes a `thing`.\n"
    "\n"
    "```\n"
    "## still inside the example\n"
    "t = thing_make(1, 2, 3);\n"
    "```\n"
    "\n"
    "- `x`, `y`: where.\n"
    "- `kind`: which.\n"
    "\n"
    "## `thing_count()`\n"
    "Returns a real: how many.\n"
    "\n"
    "# Another title\n"
    "\n"
    "Not part of thing_count.\n"
    "\n"
    "## `thing_pick(value0, value1, ...)`\n"
    "\n"
    "Returns a real or a string: one of the values.\n"
    "\n"
    "- `value0`, `value1`: the first values; more may follow.\n";

TEST(ReferenceReader, SplitsAPageIntoEntries) {
  const ReferencePage page = ReadReferencePage(kPage);
  // The message, with its front(), is only built when problems is not empty, so front() is never
  // called on an empty vector.
  EXPECT_TRUE(page.problems.empty()) << page.problems.front();
  ASSERT_EQ(page.entries.size(), 3u);

  const ReferenceEntry& make = page.entries[0];
  EXPECT_EQ(make.name, "thing_make");
  EXPECT_EQ(make.args, (std::vector<std::string>{"x", "y", "kind"}));
  // Lines are counted from 1. The thing_make heading is the twelfth line of kPage.
  EXPECT_EQ(make.line, 12);
  // The text runs to the next entry, headings inside an example included.
  EXPECT_EQ(make.text,
            "Returns a real: the new thing's id.\nMakes a `thing`.\n\n```\n## still inside the example\n"
            "t = thing_make(1, 2, 3);\n```\n\n- `x`, `y`: where.\n- `kind`: which.\n");

  // A "# " title ends an entry too.
  EXPECT_EQ(page.entries[1].name, "thing_count");
  EXPECT_TRUE(page.entries[1].args.empty());
  // There is no blank line after this heading. The text stops at the "# Another title" line, and
  // the blank line before that title is dropped.
  EXPECT_EQ(page.entries[1].text, "Returns a real: how many.\n");

  // "..." is kept as the last argument, and EntrySignature prints it back unchanged.
  EXPECT_EQ(page.entries[2].args, (std::vector<std::string>{"value0", "value1", "..."}));
  EXPECT_EQ(EntrySignature(page.entries[2]), "thing_pick(value0, value1, ...)");
}

TEST(ReferenceReader, ReportsHeadingsThatAreNotEntries) {
  const ReferencePage page = ReadReferencePage(
      "# T\n\n## Notes\n\ntext\n\n## `good(a)`\n\nReturns nothing.\n\n- `a`: a.\n\n## good_too(a)\n\n"
      "## `bad name(a)`\n\n## `unclosed(a`\n");
  ASSERT_EQ(page.entries.size(), 1u);
  EXPECT_EQ(page.entries[0].name, "good");
  ASSERT_EQ(page.problems.size(), 4u);
  EXPECT_EQ(page.problems[0].rfind("line 3: \"## Notes\" is not a function heading", 0), 0u) << page.problems[0];
  EXPECT_EQ(page.problems[1].rfind("line 13: ", 0), 0u) << page.problems[1];
  EXPECT_EQ(page.problems[2].rfind("line 15: ", 0), 0u) << page.problems[2];
  EXPECT_EQ(page.problems[3].rfind("line 17: ", 0), 0u) << page.problems[3];
  // The bad headings end the entry before them.
  EXPECT_EQ(page.entries[0].text, "Returns nothing.\n\n- `a`: a.\n");
}

// argCount is the runtime's count, where -1 means any number of arguments. The expected problems
// carry no "line N: " prefix.
TEST(ReferenceReader, EntryProblems) {
  struct Case {
    const char* entry;  // a page holding one entry
    int argCount;
    std::vector<std::string> problems;
  };
  // "`a` and `b`" and "`a`, `b`" both name two arguments. "a,b" with no space is read as one name,
  // so it breaks the naming rule and counts as 1 of 2. A `b` that appears only in the prose does
  // not count as its bullet.
  const Case cases[] = {
      {"## `f(a, b)`\n\nReturns a real: x.\n\n- `a`: 1.\n- `b`: 2.\n", 2, {}},
      {"## `f(a, b)`\n\nReturns a real: x.\n\n- `a`, `b`: both.\n", 2, {}},
      {"## `f(a, b)`\n\nReturns a real: x.\n\n- `a` and `b`: both.\n", 2, {}},
      {"## `f()`\n\nReturns nothing.\nDoes it.\n", 0, {}},
      {"## `f(v0, ...)`\n\nReturns a real: x.\n\n- `v0`: the first; more may follow.\n", -1, {}},
      {"## `f(a)`\n\nReturns a real: x.\n\n- `a`: 1.\n", 2, {"names 1 arguments; the function takes 2"}},
      {"## `f(a, b)`\n\nReturns a real: x.\n\n- `a`, `b`: both.\n", -1,
       {"takes any number of arguments: end the signature with \"...\""}},
      {"## `f(a, ...)`\n\nReturns a real: x.\n\n- `a`: 1.\n", 1, {"takes exactly 1 arguments: drop the \"...\""}},
      {"## `f(a)`\n\nGives a real.\n\n- `a`: 1.\n", 1, {"the text does not begin with \"Returns \""}},
      {"## `f(a)`\n\n", 1,
       {"the text does not begin with \"Returns \"", "argument `a` has no bullet line \"- `a`: ...\""}},
      {"## `f(a, b)`\n\nReturns a real: x, using `b`.\n\n- `a`: 1.\n", 2,
       {"argument `b` has no bullet line \"- `b`: ...\""}},
      {"## `f(Ind, x-y)`\n\nReturns nothing.\n\n- `Ind`: 1.\n- `x-y`: 2.\n", 2,
       {"argument name \"Ind\" is not lower-case letters, digits and _ (or ... last)",
        "argument name \"x-y\" is not lower-case letters, digits and _ (or ... last)"}},
      {"## `f(a,b)`\n\nReturns nothing.\n\n- `a,b`: 1.\n", 2,
       {"argument name \"a,b\" is not lower-case letters, digits and _ (or ... last)",
        "names 1 arguments; the function takes 2"}},
  };
  for (const Case& c : cases) {
    const ReferencePage page = ReadReferencePage(c.entry);
    ASSERT_EQ(page.entries.size(), 1u) << c.entry;
    EXPECT_EQ(EntryProblems(page.entries[0], c.argCount), c.problems) << c.entry;
  }
}

TEST(ReferenceReader, BulletNames) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  // Only top-level "- " lines that start with backticked names before a colon count. Names are
  // joined by a comma, with or without a space, or by " and ". Backticks after the colon, "* "
  // bullets, indented bullets and plain text give no names.
  const Case cases[] = {
      {"- `x`, `y`: the position.\n- `obj`: the object.\n", {"x", "y", "obj"}},
      {"- `x` and `y`: the position.\n", {"x", "y"}},
      {"- `col1`,`col2`: colours.\n", {"col1", "col2"}},
      {"- the `x` of it\n* `y`: star\n  - `z`: nested\ntext `w`\n", {}},
      {"- `a`: see `b` and `c`.\n", {"a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(BulletNames(c.text), c.names) << c.text;
}

TEST(ReferenceReader, TopicPages) {
  // Topic pages are the .md files other than the README, variables and constants pages. Other
  // extensions and names ending in "~" are rejected.
  for (const char* name : {"drawing.md", "3d.md", "paths-and-time-lines.md"}) EXPECT_TRUE(IsTopicPage(name)) << name;
  for (const char* name : {"README.md", "variables.md", "constants.md", "drawing.txt", "notes.md~"})
    EXPECT_FALSE(IsTopicPage(name)) << name;
}

TEST(ReferenceReader, EntryForTerminal) {
  const ReferencePage page = ReadReferencePage(kPage);
  ASSERT_FALSE(page.entries.empty());
  // For the terminal, backticks are removed, the fence lines are dropped, and the example's lines
  // are indented four spaces. A "##" inside the example stays as it is.
  EXPECT_EQ(EntryForTerminal(page.entries[0]),
            "thing_make(x, y, kind)\n\n"
            "Returns a real: the new thing's id.\nMakes a thing.\n\n"
            "    ## still inside the example\n    t = thing_make(1, 2, 3);\n\n"
            "- x, y: where.\n- kind: which.\n");
}

}  // namespace
