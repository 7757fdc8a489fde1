// docs/functions.md is the output of `ludora functions --markdown`: the
// committed file must be what the tool prints now, and its rows must say
// what the plain listing says.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProcess.h"

namespace {

ProcessResult Markdown() { return RunProcess({BinPath("ludora"), "functions", "--markdown"}); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string kDoc = std::string(LUDORA_SOURCE_DIR) + "/docs/functions.md";

TEST(FunctionsDoc, CommittedFileIsTheToolsOutput) {
  ProcessResult md = Markdown();
  ASSERT_EQ(md.exitStatus, 0);
  ASSERT_FALSE(md.out.empty());
  const std::string committed = ReadFile(kDoc);
  ASSERT_FALSE(committed.empty()) << kDoc << " is missing";
  // On a difference, regenerate: build/bin/ludora functions --markdown > docs/functions.md
  EXPECT_TRUE(committed == md.out) << "docs/functions.md is stale";
}

// The constants page of the reference is generated the same way.
TEST(FunctionsDoc, CommittedConstantsPageIsTheToolsOutput) {
  ProcessResult md = RunProcess({BinPath("ludora"), "functions", "--constants-markdown"});
  ASSERT_EQ(md.exitStatus, 0);
  ASSERT_NE(md.out.find("\n| `c_red` | 255 | `$0000FF` | `\"#FF0000\"` |\n"), std::string::npos) << md.out;
  const std::string path = std::string(LUDORA_SOURCE_DIR) + "/docs/reference/constants.md";
  const std::string committed = ReadFile(path);
  ASSERT_FALSE(committed.empty()) << path << " is missing";
  // On a difference, regenerate:
  // build/bin/ludora functions --constants-markdown > docs/reference/constants.md
  EXPECT_TRUE(committed == md.out) << "docs/reference/constants.md is stale";
}

TEST(FunctionsDoc, RowsForKnownBuiltAndMissingFunctions) {
  const std::string doc = ReadFile(kDoc);
  EXPECT_NE(doc.find("\n| `string_copy` | 3 | 2 | yes |\n"), std::string::npos);
  EXPECT_NE(doc.find("\n| `choose` | any | 2 | yes |\n"), std::string::npos);
  EXPECT_NE(doc.find("\n| `sound_play` | 1 | 12 | yes |\n"), std::string::npos);
  EXPECT_NE(doc.find("\n| `d3d_start` | 0 | 13 | yes |\n"), std::string::npos);
  EXPECT_NE(doc.find("\n| `mplay_init_ipx` | 0 | 7 | yes |\n"), std::string::npos);
}

// Every function of the plain listing has exactly one row, with the same
// argument count and state, in the same order; the totals line agrees.
TEST(FunctionsDoc, RowsAgreeWithThePlainListing) {
  ProcessResult plain = RunProcess({BinPath("ludora"), "functions"});
  ASSERT_EQ(plain.exitStatus, 0);
  std::vector<std::string> expected;
  int built = 0;
  for (const std::string& line : Lines(plain.out)) {
    const size_t t1 = line.find('\t'), t2 = line.rfind('\t');
    ASSERT_NE(t1, t2) << line;
    const std::string name = line.substr(0, t1);
    const std::string count = line.substr(t1 + 1, t2 - t1 - 1);
    const bool isBuilt = line.substr(t2 + 1) == "built";
    built += isBuilt;
    expected.push_back("| `" + name + "` | " + (count == "-1" ? "any" : count) + " | " +
                       (isBuilt ? "yes" : "not yet") + " |");
  }
  ASSERT_GT(expected.size(), 1000u);

  ProcessResult md = Markdown();
  ASSERT_EQ(md.exitStatus, 0);
  std::vector<std::string> rows;
  for (const std::string& line : Lines(md.out)) {
    if (line.rfind("| `", 0) != 0) continue;
    // Drop the group column: "| `name` | count | group | state |".
    const size_t a = line.find(" | "), b = line.find(" | ", a + 3), c = line.find(" | ", b + 3);
    ASSERT_NE(c, std::string::npos) << line;
    rows.push_back(line.substr(0, b) + line.substr(c));
  }
  EXPECT_EQ(rows, expected);
  const std::string totals = std::to_string(expected.size()) + " functions, " + std::to_string(built) +
                             " built, " + std::to_string(expected.size() - built) + " not built yet.";
  EXPECT_NE(md.out.find(totals), std::string::npos) << totals;
}

// The group summary counts the rows of each group.
TEST(FunctionsDoc, GroupSummaryCountsTheRows) {
  ProcessResult md = Markdown();
  ASSERT_EQ(md.exitStatus, 0);
  std::map<std::string, std::pair<int, int>> counted;  // group -> total, built
  std::map<std::string, std::pair<int, int>> summary;
  for (const std::string& line : Lines(md.out)) {
    if (line.empty() || line[0] != '|' || line.rfind("|---", 0) == 0 || line.rfind("| group", 0) == 0 ||
        line.rfind("| name", 0) == 0)
      continue;
    std::vector<std::string> cells;
    std::istringstream in(line.substr(2));
    for (std::string cell; std::getline(in, cell, '|');) {
      while (!cell.empty() && cell.back() == ' ') cell.pop_back();
      while (!cell.empty() && cell.front() == ' ') cell.erase(0, 1);
      cells.push_back(cell);
    }
    ASSERT_GE(cells.size(), 4u) << line;
    if (line.rfind("| `", 0) == 0) {
      auto& c = counted[cells[2]];
      ++c.first;
      c.second += cells[3] == "yes";
    } else {
      summary[cells[0]] = {std::stoi(cells[1]), std::stoi(cells[2])};
    }
  }
  EXPECT_FALSE(summary.empty());
  EXPECT_EQ(summary, counted);
}

}  // namespace
