// Real runners on 127.0.0.1. Two: one hosts, the other finds the session,
// joins, sends a message and gets the answer; then it leaves and the host
// sees it go. Four: three join (one late), the host leaves, and the session
// goes on under the first in line. Two again, each in a network namespace
// of its own joined by a veth pair: the joiner finds the host by broadcast
// over a real interface (needs root; skipped otherwise). And a joined
// player that floods the shared data. Each runner ends by itself within
// seconds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "support/RunProcess.h"

namespace {

bool Has(const ProcessResult& r, const std::string& line) { return r.out.find(line) != std::string::npos; }

class Multiplayer : public testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("mplay");
    ProcessResult packed = RunProcess(
        {BinPath("ludora"), "pack", std::string(LUDORA_SOURCE_DIR) + "/tests/games/mplay", "-o", dir + "/game"});
    ASSERT_EQ(packed.exitStatus, 0) << packed.err;
    env = {"LUDORA_HEADLESS=1", "LUDORA_DATA_HOME=" + dir + "/data"};
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string dir;
  std::vector<std::string> env;
};

TEST_F(Multiplayer, TwoRunnersExchangeAMessage) {
  const std::string address = "127.0.0.1:" + std::to_string(46000 + getpid() % 500 * 10);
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
}

TEST_F(Multiplayer, FourRunnersKeepPlayingWhenTheHostLeaves) {
  const std::string address = "127.0.0.1:" + std::to_string(46001 + getpid() % 500 * 10);
  const char* roles[] = {"leader", "first", "second", "late"};
  ProcessResult r[4];
  std::vector<std::thread> runs;
  for (int i = 0; i < 4; ++i)
    runs.emplace_back([&, i] { r[i] = RunProcess({dir + "/game", roles[i], address}, env, dir, 60); });
  for (std::thread& t : runs) t.join();
  for (const ProcessResult& p : r) EXPECT_EQ(p.exitStatus, 0) << p.out << p.err;
  const ProcessResult &ann = r[0], &bob = r[1], &cy = r[2], &dee = r[3];
  EXPECT_TRUE(Has(ann, "got Bob from Bob") && Has(ann, "got Cy from Cy")) << ann.out;
  EXPECT_TRUE(Has(ann, "players 4") && Has(ann, "left")) << ann.out;
  EXPECT_TRUE(Has(bob, "answer pong") && Has(cy, "answer pong")) << bob.out << cy.out;
  // The first in line hosts: Bob or Cy, whoever joined first; never Dee.
  ASSERT_NE(Has(bob, "now hosting"), Has(cy, "now hosting")) << bob.out << cy.out;
  EXPECT_FALSE(Has(dee, "now hosting")) << dee.out;
  const ProcessResult& next = Has(bob, "now hosting") ? bob : cy;
  const ProcessResult& other = Has(bob, "now hosting") ? cy : bob;
  const std::string nextName = &next == &bob ? "Bob" : "Cy";
  const std::string otherName = &next == &bob ? "Cy" : "Bob";
  EXPECT_TRUE(Has(next, "hello from " + otherName + " as " + otherName)) << next.out;
  EXPECT_TRUE(Has(next, "hello from Dee as Dee")) << next.out;
  EXPECT_TRUE(Has(next, "players 1")) << next.out;
  for (const ProcessResult* p : {&other, &dee}) {
    EXPECT_TRUE(Has(*p, "host gone") && Has(*p, "same id")) << p->out;
    EXPECT_TRUE(Has(*p, "welcome from " + nextName)) << p->out;
  }
}

// The number after a label in a runner's output ("held 123"), or -1.
long long Figure(const ProcessResult& r, const std::string& label) {
  size_t at = r.out.find(label + " ");
  return at == std::string::npos ? -1 : std::stoll(r.out.substr(at + label.size() + 1));
}

// A joined player writes 2,000 texts of 32,000 characters at new indices:
// the host keeps no more of them than one player may hold, drops the
// player, and plays on; the host game's own writes all take.
TEST_F(Multiplayer, AFloodingPlayerIsCappedAndDropped) {
  const std::string address = "127.0.0.1:" + std::to_string(46002 + getpid() % 500 * 10);
  ProcessResult host, flooder;
  std::thread hosting([&] { host = RunProcess({dir + "/game", "hold", address}, env, dir, 90); });
  flooder = RunProcess({dir + "/game", "flood", address}, env, dir, 90);
  hosting.join();
  EXPECT_EQ(host.exitStatus, 0) << host.out << host.err;
  EXPECT_EQ(flooder.exitStatus, 0) << flooder.out << flooder.err;
  EXPECT_EQ(Figure(host, "players"), 1) << host.out;
  const long long held = Figure(host, "held");
  EXPECT_GT(held, 0) << host.out;
  EXPECT_LE(held, 16 << 20) << host.out;
  EXPECT_EQ(Figure(host, "own"), 2000 * 32000) << host.out;
}

std::string IpTool() {
  for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"})
    if (access(path, X_OK) == 0) return path;
  return "ip";
}

// Two network namespaces joined by a veth pair, removed again when it goes.
class NetworkPair {
 public:
  NetworkPair() {
    std::string tag = std::to_string(getpid() % 100000);
    host = "ludora-h" + tag;
    joiner = "ludora-j" + tag;
    std::string subnet = "10.213." + std::to_string(getpid() % 250) + ".";
    hostAddress = subnet + "1";
    const std::string vh = "vlh" + tag, vj = "vlj" + tag;
    const std::vector<std::vector<std::string>> steps = {
        {"ip", "netns", "add", host},
        {"ip", "netns", "add", joiner},
        {"ip", "link", "add", vh, "type", "veth", "peer", "name", vj},
        {"ip", "link", "set", vh, "netns", host},
        {"ip", "link", "set", vj, "netns", joiner},
        {"ip", "-n", host, "addr", "add", hostAddress + "/24", "dev", vh},
        {"ip", "-n", joiner, "addr", "add", subnet + "2/24", "dev", vj},
        {"ip", "-n", host, "link", "set", "lo", "up"},
        {"ip", "-n", joiner, "link", "set", "lo", "up"},
        {"ip", "-n", host, "link", "set", vh, "up"},
        {"ip", "-n", joiner, "link", "set", vj, "up"},
        // A broadcast to 255.255.255.255 leaves through the default route.
        {"ip", "-n", joiner, "route", "add", "default", "dev", vj},
    };
    for (auto step : steps) {
      step[0] = ip;
      ProcessResult r = RunProcess(step, {}, "", 10);
      if (r.exitStatus != 0) {
        failure = "ip " + step[1] + " " + step[2] + ": " + r.err;
        return;
      }
    }
  }
  ~NetworkPair() {
    RunProcess({ip, "netns", "del", host}, {}, "", 10);
    RunProcess({ip, "netns", "del", joiner}, {}, "", 10);
  }
  const std::string ip = IpTool();
  std::string host, joiner, hostAddress, failure;
};

TEST_F(Multiplayer, HostAndJoinerInTwoNetworkNamespaces) {
  if (geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
  NetworkPair net;
  if (!net.failure.empty()) GTEST_SKIP() << "no network namespaces here: " << net.failure;
  const std::string port = std::to_string(6510 + getpid() % 500);
  ProcessResult host, joiner;
  std::thread hosting([&] {
    host = RunProcess({net.ip, "netns", "exec", net.host, dir + "/game", "host", net.hostAddress + ":" + port},
                      env, dir, 30);
  });
  joiner = RunProcess({net.ip, "netns", "exec", net.joiner, dir + "/game", "join", ":" + port}, env, dir, 30);
  hosting.join();
  EXPECT_EQ(host.exitStatus, 0) << host.err;
  EXPECT_EQ(joiner.exitStatus, 0) << joiner.err;
  EXPECT_TRUE(Has(host, "got 7 ping from Bob")) << host.out;
  EXPECT_TRUE(Has(joiner, "found Arena") && Has(joiner, "answer pong")) << joiner.out;
}

}  // namespace
