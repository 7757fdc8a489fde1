#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/RunProcess.h"

namespace {

const std::vector<std::string> kHeadless = {"LUDORA_HEADLESS=1", "LUDORA_FAST=1"};

TEST(RunnerShell, WithoutGameDataSaysSoAndFails) {
  std::string dir = MakeTempDir("nogame");
  ProcessResult r = RunProcess({BinPath("runner")}, kHeadless, dir, 10);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, "Error: Not a valid game file.\n");
  std::printf("runner without a game ended in %.3f s\n", r.seconds);
}

// A copy of the runner with a header appended at the first probe offset.
std::string GameWithHeader(const std::string& dir, int version) {
  std::string exe = ReadFile(BinPath("runner"));
  size_t at = 2000000;
  while (at < exe.size()) at += 10000;
  exe.resize(at, '\0');
  auto put = [&](int32_t v) { exe.append(reinterpret_cast<const char*>(&v), 4); };
  put(1234321);
  put(version);
  put(0);
  std::string path = dir + "/game";
  WriteFile(path, exe);
  chmod(path.c_str(), 0755);
  return path;
}

TEST(RunnerShell, WrongVersionIsRefused) {
  std::string dir = MakeTempDir("version");
  ProcessResult r = RunProcess({GameWithHeader(dir, 810)}, kHeadless, dir, 10);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, "Error: Wrong version number.\n");
}

}  // namespace
