// The two-player example packed with the ludora tool and played by two real
// runners on 127.0.0.1, headless: one hosts, the other joins, both paddles
// play themselves until one side has 3 points; each saves its view and says
// who won, and both end by themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "image/Image_Bitmap.h"
#include "image/Image_Load.h"
#include "support/RunProcess.h"

namespace {

std::string Winner(const std::string& out) {
  std::smatch m;
  return std::regex_search(out, m, std::regex("(Left|Right) wins 3-[0-2]")) ? m.str() : "";
}

TEST(Pong2p, HostAndJoinerPlayAMatchToTheEnd) {
  const std::string dir = MakeTempDir("pong2p");
  ProcessResult packed = RunProcess(
      {BinPath("ludora"), "pack", std::string(LUDORA_SOURCE_DIR) + "/examples/pong2p", "-o", dir + "/game"});
  ASSERT_EQ(packed.exitStatus, 0) << packed.err;
  std::filesystem::create_directories(dir + "/host");
  std::filesystem::create_directories(dir + "/join");
  const std::string address = "127.0.0.1:" + std::to_string(47000 + getpid() % 500 * 2);
  const std::vector<std::string> env = {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=200000"};
  ProcessResult host, joiner;
  std::thread hosting([&] { host = RunProcess({dir + "/game", "host", address}, env, dir + "/host", 120); });
  joiner = RunProcess({dir + "/game", "join", address}, env, dir + "/join", 120);
  hosting.join();
  ASSERT_EQ(host.exitStatus, 0) << host.out << host.err;
  ASSERT_EQ(joiner.exitStatus, 0) << joiner.out << joiner.err;
  EXPECT_NE(host.out.find("hosting"), std::string::npos) << host.out;
  // Both saw the same final score.
  EXPECT_NE(Winner(host.out), "") << host.out;
  EXPECT_EQ(Winner(host.out), Winner(joiner.out)) << host.out << joiner.out;
  for (const char* side : {"host", "join"}) {
    SCOPED_TRACE(side);
    CImage shot;
    ASSERT_TRUE(LoadBitmapFile(dir + "/" + side + "/pong2p-screenshot.png", shot));
    ASSERT_EQ(shot.Width(), 640);
    // The grey centre line and both white paddles somewhere in their columns.
    EXPECT_EQ(shot.Pixel(320, 16) & 0xFFFFFF, 0x808080u);
    for (int x : {20, 620}) {
      int white = 0;
      for (int y = 0; y < 480; ++y) white += (shot.Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
      EXPECT_GE(white, 80) << x;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
