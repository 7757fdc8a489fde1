// docs/first-game.md and its project, docs/first-game/, kept true.
//
// How the test reads the tutorial's text: each of the lines below is
// followed by one blank line and a fenced block (``` with an optional
// language) whose lines, each ended by a newline, are the text meant.
// - A line that is exactly "`docs/first-game/PATH`:": the block holds the
//   bytes of that file of the project.
// - The line ending in "The game prints:": the block is what the packed game
//   prints on stdout, played headless.
// - The line ending in "the game stops at the first catch with:": the block
//   is what the game prints on stderr when the catch code reads
//   "Caught star " + global.caught instead of
//   "Caught star " + string(global.caught).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProcess.h"

namespace {

namespace fs = std::filesystem;

const std::string kProject = std::string(LUDORA_SOURCE_DIR) + "/docs/first-game";
const std::string kTutorial = std::string(LUDORA_SOURCE_DIR) + "/docs/first-game.md";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The fenced block that starts on line `open` (the ``` line): its text, or
// nothing when there is no fence there or it is never closed.
bool BlockAt(const std::vector<std::string>& lines, size_t open, std::string& text) {
  if (open >= lines.size() || lines[open].rfind("```", 0) != 0) return false;
  text.clear();
  for (size_t i = open + 1; i < lines.size(); ++i) {
    if (lines[i] == "```") return true;
    text += lines[i] + "\n";
  }
  return false;
}

// The block after line `at` and one blank line.
bool BlockAfter(const std::vector<std::string>& lines, size_t at, std::string& text) {
  return at + 1 < lines.size() && lines[at + 1].empty() && BlockAt(lines, at + 2, text);
}

struct Tutorial {
  std::map<std::string, std::string> files;  // path below docs/first-game/ -> text shown
  std::vector<std::string> duplicates;
  std::vector<std::string> unfenced;  // file lines not followed by a block
  std::string printed, errorText;
  bool hasPrinted = false, hasError = false;
};

Tutorial ReadTutorial() {
  Tutorial t;
  const std::vector<std::string> lines = Lines(ReadFile(kTutorial));
  const std::string prefix = "`docs/first-game/";
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind(prefix, 0) == 0 && EndsWith(line, "`:")) {
      const std::string path = line.substr(prefix.size(), line.size() - prefix.size() - 2);
      std::string text;
      if (!BlockAfter(lines, i, text)) {
        t.unfenced.push_back(path);
        continue;
      }
      if (t.files.count(path)) t.duplicates.push_back(path);
      t.files[path] = text;
    } else if (EndsWith(line, "The game prints:")) {
      t.hasPrinted = BlockAfter(lines, i, t.printed);
    } else if (EndsWith(line, "the game stops at the first catch with:")) {
      t.hasError = BlockAfter(lines, i, t.errorText);
    }
  }
  return t;
}

// Packs a project folder with the ludora tool and plays it headless.
ProcessResult PackAndPlay(const std::string& project, const std::string& dir) {
  ProcessResult packed = RunProcess({BinPath("ludora"), "pack", project, "-o", dir + "/game"});
  EXPECT_EQ(packed.exitStatus, 0) << packed.err;
  // The step limit only stops a game that went wrong and never ends.
  return RunProcess({dir + "/game"}, {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=5000"},
                    dir, 60);
}

TEST(Tutorial, EveryFileShownIsTheProjectsFileAndEveryTextFileIsShown) {
  const Tutorial t = ReadTutorial();
  EXPECT_TRUE(t.duplicates.empty()) << t.duplicates.front();
  EXPECT_TRUE(t.unfenced.empty()) << t.unfenced.front() << ": no fenced block after it";
  ASSERT_GE(t.files.size(), 3u);
  EXPECT_TRUE(t.files.count("game.json"));
  for (const auto& [path, text] : t.files) {
    ASSERT_TRUE(fs::is_regular_file(kProject + "/" + path)) << path << " is shown but not in the project";
    EXPECT_EQ(ReadFile(kProject + "/" + path), text) << path << " differs from the tutorial's text";
  }
  // Pictures are made by the script the tutorial shows; every other file is
  // shown in full.
  int pictures = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kProject)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = fs::relative(entry.path(), kProject).generic_string();
    if (entry.path().extension() == ".png") {
      ++pictures;
      continue;
    }
    EXPECT_TRUE(t.files.count(path)) << path << " is in the project but the tutorial does not show it";
  }
  EXPECT_EQ(pictures, 2);
}

TEST(Tutorial, PackedGamePrintsWhatTheTutorialSaysAndEnds) {
  const Tutorial t = ReadTutorial();
  ASSERT_TRUE(t.hasPrinted) << "no block after \"The game prints:\"";
  ASSERT_FALSE(t.printed.empty());
  const std::string dir = MakeTempDir("tutorial");
  ProcessResult r = PackAndPlay(kProject, dir);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, t.printed);
  EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
  fs::remove_all(dir);
}

TEST(Tutorial, TheErrorTheTutorialShowsIsTheOneTheRunnerPrints) {
  const Tutorial t = ReadTutorial();
  ASSERT_TRUE(t.hasError) << "no block after \"the game stops at the first catch with:\"";
  const std::string dir = MakeTempDir("tutorial-error");
  const std::string project = dir + "/project";
  fs::copy(kProject, project, fs::copy_options::recursive);
  const std::string catchFile = project + "/code/basket_catch.txt";
  std::string code = ReadFile(catchFile);
  const std::string right = "\"Caught star \" + string(global.caught)";
  const size_t at = code.find(right);
  ASSERT_NE(at, std::string::npos);
  code.replace(at, right.size(), "\"Caught star \" + global.caught");
  WriteFile(catchFile, code);

  ProcessResult r = PackAndPlay(project, dir);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find(t.errorText), std::string::npos) << "printed:\n" << r.err << "\nshown:\n" << t.errorText;
  EXPECT_EQ(r.out, "");  // it stops at the first catch, before printing it
  fs::remove_all(dir);
}

}  // namespace
