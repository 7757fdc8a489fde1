// Two real runners on 127.0.0.1: one hosts, the other finds the session,
// joins, sends a message and gets the answer; then it leaves and the host
// sees it go. Each runner ends by itself within seconds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "support/RunProcess.h"

namespace {

TEST(Multiplayer, TwoRunnersExchangeAMessage) {
  const std::string dir = MakeTempDir("mplay");
  ProcessResult packed = RunProcess(
      {BinPath("ludora"), "pack", std::string(LUDORA_SOURCE_DIR) + "/tests/games/mplay", "-o", dir + "/game"});
  ASSERT_EQ(packed.exitStatus, 0) << packed.err;
  const std::string address = "127.0.0.1:" + std::to_string(46000 + getpid() % 500 * 10);
  const std::vector<std::string> env = {"LUDORA_HEADLESS=1", "LUDORA_DATA_HOME=" + dir + "/data"};
  ProcessResult host, joiner;
  std::thread hosting([&] { host = RunProcess({dir + "/game", "host", address}, env, dir, 30); });
  // The host is up well before the joiner's search ends.
  joiner = RunProcess({dir + "/game", "join", address}, env, dir, 30);
  hosting.join();
  EXPECT_EQ(host.exitStatus, 0) << host.err;
  EXPECT_EQ(joiner.exitStatus, 0) << joiner.err;
  EXPECT_NE(host.out.find("hosting"), std::string::npos) << host.out;
  EXPECT_NE(host.out.find("got 7 ping from Bob"), std::string::npos) << host.out;
  EXPECT_NE(host.out.find("players 1"), std::string::npos) << host.out;
  EXPECT_NE(joiner.out.find("found Arena"), std::string::npos) << joiner.out;
  EXPECT_NE(joiner.out.find("answer pong"), std::string::npos) << joiner.out;
  std::filesystem::remove_all(dir);
}

}  // namespace
