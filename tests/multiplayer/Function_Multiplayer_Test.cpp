// The mplay_ functions as game code calls them: without a connection they
// answer 0 or "", and a hosted session talks with a second engine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "code/Code_Function.h"
#include "gamefile/Game_Data.h"
#include "multiplayer/Mplay_Session.h"
#include "shell/Runner_Connect.h"
#include "shell/Runner_Functions.h"

namespace {

// Looks the built-in up by name and runs it with both pointer arguments null, returning the value
// it produced.
RValue Call(std::string_view name, std::initializer_list<RValue> args = {}) {
  return CallBuiltinNamed(name, nullptr, nullptr, args);
}

class MplayFunctionTest : public testing::Test {
 protected:
  // Every built-in is registered and the subsystems connected before any call; the game id is set
  // to the bytes 0x40 to 0x4F so the second engine below can copy it with SetGuid, and Mplay.End()
  // makes each test start with no connection whatever an earlier test left behind.
  void SetUp() override {
    RegisterAllFunctions();
    ConnectSubsystems();
    for (int i = 0; i < 16; ++i) GameGuid[i] = static_cast<uint8_t>(0x40 + i);
    Mplay.End();
  }
  void TearDown() override { Mplay.End(); }
};

TEST_F(MplayFunctionTest, EveryFunctionAnswersNothingWithoutAConnection) {
  struct Case {
    const char* name;
    std::vector<RValue> args;
  };
  const Case cases[] = {
      {"mplay_init_ipx", {}},
      {"mplay_init_modem", {"", "555"}},
      {"mplay_init_serial", {1.0, 9600.0, 0.0, 0.0, 0.0}},
      {"mplay_connect_status", {}},
      {"mplay_session_create", {"s", 0.0, "p"}},
      {"mplay_session_find", {}},
      {"mplay_session_join", {0.0, "p"}},
      {"mplay_session_status", {}},
      {"mplay_player_find", {}},
      {"mplay_player_id", {0.0}},
      {"mplay_data_write", {1.0, 5.0}},
      {"mplay_data_read", {7.0}},
      {"mplay_message_send", {0.0, 1.0, 1.0}},
      {"mplay_message_send_guaranteed", {0.0, 1.0, 1.0}},
      {"mplay_message_receive", {0.0}},
      {"mplay_message_count", {0.0}},
  };
  // Each function is called with its own argument count, while the argument array is padded with
  // default values up to kMaxFunctionArgs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RValue> args = c.args;
    args.resize(kMaxFunctionArgs);
    RValue r;
    CallBuiltin(FindBuiltin(c.name), nullptr, nullptr, static_cast<int>(c.args.size()), args.data(), r);
    EXPECT_TRUE(r.IsReal());
    EXPECT_EQ(r.real, 0.0);
  }
  for (const char* name : {"mplay_session_name", "mplay_player_name"}) {
    SCOPED_TRACE(name);
    RValue r = Call(name, {0.0});
    EXPECT_TRUE(r.IsString());
    EXPECT_EQ(std::string_view(r.str), "");
  }
  // Without a received message the sender's name is "(unknown)", not the empty string the other
  // name functions give.
  EXPECT_EQ(std::string_view(Call("mplay_message_name").str), "(unknown)");
  // Every one of the 29 is built.
  for (int i = 0; i < BuiltinCount(); ++i) {
    const RFunction* f = BuiltinAt(i);
    if (std::string_view(f->name).starts_with("mplay_")) {
      EXPECT_TRUE(BuiltinIsBuilt(i)) << f->name;
    }
  }
}

TEST_F(MplayFunctionTest, HostedSessionWithNamesAndADepartedPlayer) {
  // The port comes from the process id so that test runs at the same time are likely to differ:
  // pid 1234 gives 1234 % 500 = 234, so 45000 + 2340 = 47340; ports stay between 45000 and 49990
  // in steps of ten.
  uint16_t port = static_cast<uint16_t>(45000 + getpid() % 500 * 10);
  std::string address = "127.0.0.1:" + std::to_string(port);
  ASSERT_EQ(Call("mplay_init_tcpip", {address}).real, 1.0);
  EXPECT_EQ(Call("mplay_connect_status").real, 2.0);
  // A second TCP/IP start while already connected answers 0.
  EXPECT_EQ(Call("mplay_init_tcpip", {address}).real, 0.0);
  ASSERT_EQ(Call("mplay_session_create", {"Arena", 0.0, "Ann"}).real, 1.0);
  EXPECT_EQ(Call("mplay_session_status").real, 1.0);

  CMplaySession bob;
  bob.SetGuid(GameGuid);
  // Both engines run on this one thread, so while bob blocks in Find or Join it services the
  // hosting engine; without this the host would never answer.
  bob.Config().whileWaiting = [] { Mplay.Service(); };
  ASSERT_TRUE(bob.InitTcpip(address));
  ASSERT_EQ(bob.Find(), 1);
  ASSERT_TRUE(bob.Join(0, "Bob"));
  // Polls for up to two seconds, servicing bob and sleeping 2 ms between checks, and reports
  // whether the condition was met in time.
  auto until = [&](const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
      bob.Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  };
  // Two players once bob has joined; the host is index 0 (Ann) and bob index 1.
  ASSERT_TRUE(until([] { return Call("mplay_player_find").real == 2.0; }));
  EXPECT_EQ(std::string_view(Call("mplay_player_name", {0.0}).str), "Ann");
  EXPECT_EQ(std::string_view(Call("mplay_player_name", {1.0}).str), "Bob");
  EXPECT_EQ(Call("mplay_player_id", {1.0}).real, bob.OwnId());

  // By name; a name nobody has sends nothing.
  EXPECT_EQ(Call("mplay_message_send_guaranteed", {"Bob", -3.0, "yo"}).real, 1.0);
  // Messages may be addressed by player name; a name no player has sends nothing and returns 0.
  EXPECT_EQ(Call("mplay_message_send", {"Nobody", 1.0, 1.0}).real, 0.0);
  ASSERT_TRUE(until([&] { return bob.Count(0) == 1; }));

  ASSERT_TRUE(bob.Send(0, 9, RValue(4.0), true));
  ASSERT_TRUE(until([] { return Call("mplay_message_count", {"Bob"}).real == 1.0; }));
  ASSERT_EQ(Call("mplay_message_receive", {"Bob"}).real, 1.0);
  EXPECT_EQ(Call("mplay_message_id").real, 9.0);
  EXPECT_EQ(Call("mplay_message_value").real, 4.0);
  EXPECT_EQ(Call("mplay_message_player").real, bob.OwnId());
  EXPECT_EQ(std::string_view(Call("mplay_message_name").str), "Bob");
  // Receiving with nothing queued returns 0 and leaves the last message's id, value and sender as
  // they were.
  EXPECT_EQ(Call("mplay_message_receive", {0.0}).real, 0.0);
  EXPECT_EQ(Call("mplay_message_id").real, 9.0);  // kept

  ASSERT_TRUE(bob.DataWrite(3, RValue("shared")));
  ASSERT_TRUE(until([] { return Call("mplay_data_read", {3.0}).IsString(); }));
  // Index 1000001 is refused; the packet tests show 1000000 as the largest index accepted.
  EXPECT_EQ(Call("mplay_data_write", {1000001.0, 1.0}).real, 0.0);

  bob.EndSession();
  // Once bob leaves, the host counts only itself, and a message from the departed player no longer
  // has a sender name.
  ASSERT_TRUE(until([] { return Call("mplay_player_find").real == 1.0; }));
  EXPECT_EQ(std::string_view(Call("mplay_message_name").str), "(unknown)");

  // Ending clears the connection, the session and the shared data together.
  Call("mplay_end");
  EXPECT_EQ(Call("mplay_connect_status").real, 0.0);
  EXPECT_EQ(Call("mplay_session_status").real, 0.0);
  EXPECT_EQ(Call("mplay_data_read", {3.0}).real, 0.0);
}

TEST_F(MplayFunctionTest, IpAddressIsDottedOrEmpty) {
  // An empty address means no IPv4 interface was found, and the test is skipped; otherwise the
  // address must be four groups of digits.
  std::string ip(std::string_view(Call("mplay_ipaddress").str));
  if (ip.empty()) GTEST_SKIP() << "no IPv4 interface";
  int dots = 0;
  for (char c : ip) {
    if (c == '.') {
      ++dots;
    } else {
      EXPECT_TRUE(c >= '0' && c <= '9') << ip;
    }
  }
  EXPECT_EQ(dots, 3) << ip;
}

}  // namespace
