// The real runner with packed games: load failures end it with status 1 and
// the message on stderr (headless message boxes print there).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/Game_Fixture.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a missing file gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runner_ = std::string(LUDORA_BIN_DIR) + "/runner";
    // Skipping leaves dir_ empty, which is why TearDown only removes a folder when dir_ is set.
    if (!fs::exists(runner_)) GTEST_SKIP() << "build/bin/runner is not built in this tree";
    dir_ = ScratchDir("runner");
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  int Run(const std::string& cmd, std::string* err) {
    // Stdout is discarded; stderr goes to a file in the scratch folder, overwritten on each run.
    int rc = std::system((cmd + " >/dev/null 2>" + dir_ + "/err").c_str());
    *err = ReadAll(dir_ + "/err");
    // A shell that did not exit normally, such as one killed by a signal, reports -1.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  int RunGame(const std::string& game, std::string* err) {
    // Runs from the scratch folder so any files the game writes stay there.
    return Run("cd " + dir_ + " && LUDORA_HEADLESS=1 LUDORA_FAST=1 LUDORA_MAX_STEPS=5 " + game, err);
  }
  std::string Pack() {
    std::string err, game = dir_ + "/mini";
    // EXPECT rather than ASSERT: the path is returned even if packing fails, and the caller's own
    // checks then fail.
    EXPECT_EQ(Run(std::string(LUDORA_BIN_DIR) + "/ludora pack " + LUDORA_SOURCE_DIR +
                      "/examples/minimal -o " + game, &err), 0) << err;
    return game;
  }
  std::string runner_, dir_;
};

TEST_F(RunnerTest, BareRunnerIsNotAValidGame) {
  std::string err;
  EXPECT_EQ(RunGame(runner_, &err), 1);
  EXPECT_NE(err.find("Error: Not a valid game file."), std::string::npos) << err;
}

TEST_F(RunnerTest, TruncatedGameIsCorrupted) {
  std::string game = Pack();
  // Cuts the last 20 bytes so the data ends early.
  fs::resize_file(game, fs::file_size(game) - 20);
  std::string err;
  EXPECT_EQ(RunGame(game, &err), 1);
  EXPECT_NE(err.find("Failed to load the game data. File seems corrupted."), std::string::npos) << err;
}

TEST_F(RunnerTest, WrongVersionIsRefused) {
  std::string game = Pack();
  std::string bytes = ReadAll(game);
  // Probes positions 2000000, 2010000 and onward for the four-byte pattern; the ASSERT stops the
  // test if no probe matches.
  size_t offset = 2000000;
  while (offset < bytes.size() && bytes.compare(offset, 4, "\x91\xD5\x12\x00", 4) != 0) offset += 10000;
  ASSERT_LT(offset, bytes.size());
  bytes[offset + 4] = char(0x2A);  // 800 becomes 810
  bytes[offset + 5] = char(0x03);
  // Writes the patched bytes over the game, truncating it first.
  std::ofstream(game, std::ios::binary | std::ios::trunc) << bytes;
  std::string err;
  EXPECT_EQ(RunGame(game, &err), 1);
  EXPECT_NE(err.find("Error: Wrong version number."), std::string::npos) << err;
}

}  // namespace
