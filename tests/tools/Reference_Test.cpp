// The function reference in docs/reference/ against the runtime's own
// tables: every built-in function has exactly one entry in the fixed form,
// every built-in variable a line in variables.md and every constant its
// value in constants.md. Each failure lists all the names at fault and the
// file to edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Reference_Entries.h"
#include "code/Code_Constant.h"
#include "code/Code_Function.h"
#include "code/Variable_BuiltIn.h"
#include "shell/Runner_Connect.h"
#include "shell/Runner_Functions.h"
#include "support/RunProcess.h"

namespace {

// LUDORA_SOURCE_DIR is a compile-time definition, so the tests read the reference pages from the
// source tree.
const std::string kDir = std::string(LUDORA_SOURCE_DIR) + "/docs/reference/";

// Pairs an entry with its page's path from the project root. Where() gives "file:line" for failure
// messages.
struct Located {
  std::string file;  // "docs/reference/drawing.md"
  ReferenceEntry entry;
  std::string Where() const { return file + ":" + std::to_string(entry.line); }
};

struct Reference {
  std::vector<Located> entries;
  std::vector<std::string> problems;  // "file:line: ..." of headings
  std::vector<std::string> pages;     // the topic pages' file names
};

const Reference& Pages() {
  // The reference is read once, on first use, and shared by every test below. The pages are sorted
  // by file name, so the entries and problems come in the same order whatever order the directory
  // lists them in.
  static const Reference reference = [] {
    Reference r;
    for (const auto& item : std::filesystem::directory_iterator(kDir))
      if (IsTopicPage(item.path().filename().string())) r.pages.push_back(item.path().filename().string());
    std::sort(r.pages.begin(), r.pages.end());
    for (const std::string& name : r.pages) {
      const std::string file = "docs/reference/" + name;
      const ReferencePage page = ReadReferencePage(ReadFile(kDir + name));
      for (const ReferenceEntry& entry : page.entries) r.entries.push_back({file, entry});
      for (const std::string& problem : page.problems) r.problems.push_back(file + ":" + problem.substr(5));
    }
    return r;
  }();
  return reference;
}

// The tests call this before they look up built-in functions, variables or constants.
void Register() {
  RegisterAllFunctions();
  ConnectSubsystems();
}

std::string Joined(const std::vector<std::string>& items, const char* separator) {
  std::string text;
  // The separator goes only between items. For example, {"a", "b"} with ", " gives "a, b", and an
  // empty list gives "".
  for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
  return text;
}

TEST(Reference, EveryBuiltinFunctionHasExactlyOneEntry) {
  Register();
  // A list of locations per name lets one pass find both functions with no entry and functions
  // with more than one.
  std::map<std::string, std::vector<std::string>> where;  // name -> "file:line" of its entries
  for (const Located& e : Pages().entries) where[e.entry.name].push_back(e.Where());
  std::vector<std::string> missing, twice;
  for (int i = 0; i < BuiltinCount(); ++i) {
    const std::string name = BuiltinAt(i)->name;
    const auto found = where.find(name);
    if (found == where.end())
      missing.push_back(name);
    else if (found->second.size() > 1)
      twice.push_back(name + " (" + Joined(found->second, ", ") + ")");
  }
  // The message gives the count, the total, and every missing name at once, so all of them can be
  // fixed in one go.
  EXPECT_TRUE(missing.empty()) << missing.size() << " of " << BuiltinCount()
                               << " built-in functions have no entry; add each to its topic page "
                                  "(docs/reference/README.md says which page covers what): "
                               << Joined(missing, ", ");
  EXPECT_TRUE(twice.empty()) << "functions with more than one entry; keep one: " << Joined(twice, "; ");
}

TEST(Reference, EveryEntryNamesABuiltinFunction) {
  Register();
  std::vector<std::string> unknown;
  for (const Located& e : Pages().entries)
    if (FindBuiltin(e.entry.name) < 0) unknown.push_back(e.Where() + ": " + e.entry.name);
  EXPECT_TRUE(unknown.empty()) << "entries for names that are no built-in function; correct or remove them:\n"
                               << Joined(unknown, "\n");
}

// Argument counts as in the runtime's table, "Returns " first, a bullet for
// every argument, and no "## " heading but the entries'.
TEST(Reference, EntriesFollowTheFormat) {
  Register();
  // The faults start with the pages' bad headings. Then come entries whose argument count,
  // "Returns " line or bullets disagree with the runtime's argCount.
  std::vector<std::string> faults = Pages().problems;
  for (const Located& e : Pages().entries) {
    const int index = FindBuiltin(e.entry.name);
    if (index < 0) continue;  // EveryEntryNamesABuiltinFunction reports it
    for (const std::string& problem : EntryProblems(e.entry, BuiltinAt(index)->argCount))
      faults.push_back(e.Where() + ": " + EntrySignature(e.entry) + ": " + problem);
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " entries or headings break the format (docs/reference/"
                              << "README.md describes it); edit the files named:\n"
                              << Joined(faults, "\n");
}

// The index links every topic page, and every page it links exists.
TEST(Reference, IndexLinksEveryTopicPage) {
  const std::string index = ReadFile(kDir + "README.md");
  // An empty read is treated as a missing index.
  ASSERT_FALSE(index.empty()) << kDir << "README.md is missing";
  std::vector<std::string> unlisted, absent;
  for (const std::string& page : Pages().pages)
    if (index.find("](" + page + ")") == std::string::npos) unlisted.push_back(page);
  // Every "](" link in the index is scanned. The target runs to the next ')', or to the end of the
  // text if none follows. Targets with a '/' are skipped, so only links to pages in this directory
  // are checked.
  for (size_t at = index.find("]("); at != std::string::npos; at = index.find("](", at + 2)) {
    const std::string target = index.substr(at + 2, index.find(')', at) - at - 2);
    if (target.find('/') == std::string::npos && !std::filesystem::exists(kDir + target)) absent.push_back(target);
  }
  EXPECT_TRUE(unlisted.empty()) << "topic pages docs/reference/README.md does not link; add a line for each: "
                                << Joined(unlisted, ", ");
  EXPECT_TRUE(absent.empty()) << "pages docs/reference/README.md links that do not exist: " << Joined(absent, ", ");
}

TEST(Reference, VariablesPageHasEveryBuiltinVariable) {
  Register();
  const std::string page = ReadFile(kDir + "variables.md");
  ASSERT_FALSE(page.empty()) << kDir << "variables.md is missing";
  // The names are taken from the "- `name`: ..." lines of the whole page.
  const std::vector<std::string> listed = BulletNames(page);
  // A set drops names listed twice, and the unknown names are then reported in sorted order.
  const std::set<std::string> documented(listed.begin(), listed.end());
  std::vector<std::string> missing, unknown;
  for (int id = 0; id < BuiltinVariableCount(); ++id)
    if (!documented.count(BuiltinVariableName(id))) missing.push_back(BuiltinVariableName(id));
  for (const std::string& name : documented)
    if (FindBuiltinVariable(name) < 0) unknown.push_back(name);
  // The lower bound stops an empty variable table from making this test pass with nothing checked.
  EXPECT_GT(BuiltinVariableCount(), 100);
  EXPECT_TRUE(missing.empty()) << "built-in variables without a line \"- `name`: ...\" in "
                                  "docs/reference/variables.md: "
                               << Joined(missing, ", ");
  EXPECT_TRUE(unknown.empty()) << "docs/reference/variables.md has lines for names that are no built-in "
                                  "variable: "
                               << Joined(unknown, ", ");
}

// The rows "| `name` | value |..." of constants.md, value read as a number.
std::map<std::string, std::vector<std::string>> ConstantRows(const std::string& page) {
  // The rows are keyed by the name without its backticks. Each holds the cells after the name,
  // trimmed of spaces. A name given twice keeps only its last row.
  std::map<std::string, std::vector<std::string>> rows;
  std::istringstream in(page);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells;
    // Dropping the leading '|' makes the name the first cell. The trailing '|' adds no empty cell,
    // because getline stops at the end of the text.
    std::istringstream cellsIn(line.substr(1));
    for (std::string cell; std::getline(cellsIn, cell, '|');) {
      cell.erase(0, cell.find_first_not_of(' '));
      // A cell of only spaces is left empty. The first erase clears it, and npos + 1 wraps to 0.
      cell.erase(cell.find_last_not_of(' ') + 1);
      cells.push_back(cell);
    }
    // Strips the backticks, so "`c_red`" becomes "c_red".
    const std::string name = cells[0].substr(1, cells[0].size() - 2);
    rows[name] = std::vector<std::string>(cells.begin() + 1, cells.end());
  }
  return rows;
}

TEST(Reference, ConstantsPageHasEveryConstantWithItsValue) {
  Register();
  DefineBuiltinConstants();
  const std::string page = ReadFile(kDir + "constants.md");
  ASSERT_FALSE(page.empty()) << kDir << "constants.md is missing";
  const auto rows = ConstantRows(page);
  std::vector<std::string> faults;
  for (int i = 0; i < ConstantCount(); ++i) {
    const std::string& name = ConstantName(i);
    RValue value;
    ASSERT_TRUE(FindConstant(name, value)) << name;
    const auto row = rows.find(name);
    // A row with no cell after the name counts as having no row.
    if (row == rows.end() || row->second.empty()) {
      faults.push_back(name + ": no row");
      continue;
    }
    const std::string& text = row->second[0];
    char* end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    // The whole cell must parse, and the value must be exactly the runtime's. The empty check
    // matters because strtod on "" reads 0 without moving end, which would wrongly match a
    // constant whose value is 0.
    if (text.empty() || *end != '\0' || read != value.real)
      faults.push_back(name + ": \"" + text + "\" is not " + std::to_string(value.real));
  }
  EXPECT_GT(ConstantCount(), 200);
  // The number of rows must equal the number of constants, so a row for a name that is no constant
  // fails here.
  EXPECT_EQ(rows.size(), size_t(ConstantCount()));
  EXPECT_TRUE(faults.empty()) << "docs/reference/constants.md disagrees with the runtime; regenerate it with "
                                 "build/bin/ludora functions --constants-markdown > docs/reference/constants.md:\n"
                              << Joined(faults, "\n");
}

// A colour's row also gives it as code writes it ($BBGGRR) and as game.json
// does ("#RRGGBB").
TEST(Reference, ConstantsPageGivesColoursInBothForms) {
  DefineBuiltinConstants();
  const auto rows = ConstantRows(ReadFile(kDir + "constants.md"));
  int colours = 0;
  // Only the c_ rows are checked, in name order.
  for (const auto& [name, cells] : rows) {
    if (name.rfind("c_", 0) != 0) continue;
    ++colours;
    RValue value;
    ASSERT_TRUE(FindConstant(name, value)) << name;
    // A colour row has three cells: the value, the form code writes, and the form game.json uses.
    ASSERT_EQ(cells.size(), 3u) << name;
    const unsigned bgr = unsigned(value.real);
    // "`$40A0FF`" is nine characters: a backtick, "$", six hex digits and a backtick. substr(2, 6)
    // takes the digits.
    ASSERT_EQ(cells[1].size(), 9u) << name << ": " << cells[1];
    EXPECT_EQ(std::stoul(cells[1].substr(2, 6), nullptr, 16), bgr) << name << ": " << cells[1];
    // "`\"#FFA040\"`" is eleven characters: a backtick, a quote, "#", six hex digits, a quote and
    // a backtick. substr(3, 6) takes the digits.
    ASSERT_EQ(cells[2].size(), 11u) << name << ": " << cells[2];
    const unsigned rgb = unsigned(std::stoul(cells[2].substr(3, 6), nullptr, 16));
    // Swapping red and blue must give the stored value. For example, 0xFFA040 becomes 0x40A0FF =
    // 4235519, the value of c_orange.
    EXPECT_EQ(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16), bgr) << name << ": " << cells[2];
  }
  // The test expects exactly 19 colour constants.
  EXPECT_EQ(colours, 19);
  ASSERT_TRUE(rows.count("c_orange"));
  EXPECT_EQ(rows.at("c_orange"), (std::vector<std::string>{"4235519", "`$40A0FF`", "`\"#FFA040\"`"}));
}

}  // namespace
