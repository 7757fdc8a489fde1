// `ludora functions NAME` through the real program: the entry of a
// function as the reference built into the tool has it, and the nearest
// names for one that does not exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Reference_Entries.h"
#include "support/RunProcess.h"

namespace {

const std::string kDir = std::string(LUDORA_SOURCE_DIR) + "/docs/reference/";

ProcessResult Functions(const std::string& argument) { return RunProcess({BinPath("ludora"), "functions", argument}); }

// The first entry of each topic page: the program must print each, so
// every page is built in and the build picked up its latest text.
TEST(ReferenceCommand, PrintsTheEntryOfEachPage) {
  int pages = 0;
  for (const auto& item : std::filesystem::directory_iterator(kDir)) {
    if (!IsTopicPage(item.path().filename().string())) continue;
    const ReferencePage page = ReadReferencePage(ReadFile(item.path().string()));
    if (page.entries.empty()) continue;
    ++pages;
    const ReferenceEntry& entry = page.entries.front();
    SCOPED_TRACE(item.path().filename().string() + ": " + entry.name);
    const ProcessResult r = Functions(entry.name);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The heading as a call, a blank line, then the text without backticks.
    EXPECT_EQ(r.out.rfind(EntrySignature(entry) + "\n\n", 0), 0u) << r.out;
    // The "Returns " line and the arguments' bullets, without backticks.
    std::istringstream lines(entry.text);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("Returns ", 0) != 0 && line.rfind("- `", 0) != 0) continue;
      line.erase(std::remove(line.begin(), line.end(), '`'), line.end());
      EXPECT_NE(r.out.find("\n" + line + "\n"), std::string::npos) << line << "\n" << r.out;
    }
    EXPECT_EQ(r.out.find('`'), std::string::npos) << r.out;
  }
  EXPECT_GT(pages, 0) << "no topic page of " << kDir << " has an entry yet";
}

TEST(ReferenceCommand, UnknownNamesGetTheNearestNames) {
  struct Case {
    const char* name;
    const char* err;
  };
  const Case cases[] = {
      {"draw_sprit", "no built-in function draw_sprit (did you mean \"draw_sprite\"?)\n"},
      {"Draw_Sprite", "no built-in function Draw_Sprite (did you mean \"draw_sprite\"?)\n"},
      // Only the nearest: ds_list_read and ds_map_read are two edits away.
      {"ds_list_ad", "no built-in function ds_list_ad (did you mean \"ds_list_add\"?)\n"},
      {"ds_map_ad", "no built-in function ds_map_ad (did you mean \"ds_map_add\"?)\n"},
      {"path_get_point",
       "no built-in function path_get_point (did you mean \"path_get_point_x\" or \"path_get_point_y\"?)\n"},
      {"d3d_transform_add_rotation_",
       "no built-in function d3d_transform_add_rotation_ (did you mean \"d3d_transform_add_rotation_x\", "
       "\"d3d_transform_add_rotation_y\" or \"d3d_transform_add_rotation_z\"?)\n"},
      // Ten names are one edit away; the first three by name are given.
      {"external_call_",
       "no built-in function external_call_ (did you mean \"external_call\", \"external_call0\" or "
       "\"external_call1\"?)\n"},
      {"instance_creat", "no built-in function instance_creat (did you mean \"instance_create\"?)\n"},
      {"qqqq_zzzz", "no built-in function qqqq_zzzz\n"},
      {"ini_read", "no built-in function ini_read\n"},
      {"c_red", "no built-in function c_red\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = Functions(c.name);
    EXPECT_EQ(r.exitStatus, 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

TEST(ReferenceCommand, OptionsAndUsage) {
  const ProcessResult bad = Functions("--nope");
  EXPECT_EQ(bad.exitStatus, 2);
  EXPECT_EQ(bad.err, "usage: ludora functions [--missing|--markdown|--constants-markdown|NAME]\n");
  const ProcessResult extra = RunProcess({BinPath("ludora"), "functions", "draw_sprite", "more"});
  EXPECT_EQ(extra.exitStatus, 2);
  const ProcessResult help = RunProcess({BinPath("ludora"), "help"});
  EXPECT_NE(help.out.find("functions NAME"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--constants-markdown"), std::string::npos) << help.out;
}

}  // namespace
