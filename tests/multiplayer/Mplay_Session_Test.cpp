// Session engines in one process on 127.0.0.1: create, find, join,
// players, messages to one and to all, shared data and its caps, leaving,
// the end of a session and host migration. Every wait is bounded.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/Mplay_Session.h"

namespace {

MplayGuid Guid(uint8_t seed) {
  MplayGuid g{};
  for (int i = 0; i < 16; ++i) g[i] = static_cast<uint8_t>(seed + i);
  return g;
}

// A port of its own per test process, so parallel runs do not meet.
uint16_t TestPort() {
  static uint16_t next = static_cast<uint16_t>(40000 + (getpid() % 500) * 20);
  return next++;
}

class MplaySessionTest : public testing::Test {
 protected:
  void SetUp() override {
    port = TestPort();
    for (CMplaySession* s : {&host, &joiner, &third, &late}) {
      s->SetGuid(Guid(1));
      s->Config().joinWaitMs = 2000;
      s->Config().whileWaiting = [this, s] { ServiceOthers(s); };
    }
    address = "127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(host.InitTcpip(address));
    ASSERT_TRUE(joiner.InitTcpip(address));
    ASSERT_TRUE(third.InitTcpip(address));
    ASSERT_TRUE(late.InitTcpip(address));
  }

  // Ends every session while all engines still answer, so no destructor
  // waits on an engine already gone.
  void TearDown() override {
    frozen.clear();
    for (CMplaySession* s : {&host, &joiner, &third, &late}) s->End();
    for (CMplaySession* s : {&host, &joiner, &third, &late}) s->Config().whileWaiting = nullptr;
  }

  // A frozen engine is not serviced: a runner that hangs or vanished.
  void ServiceOthers(CMplaySession* except) {
    for (CMplaySession* s : {&host, &joiner, &third, &late})
      if (s != except && !frozen.count(s)) s->Service();
  }

  // Services all engines until the condition holds, at most two seconds.
  bool Until(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
      ServiceOthers(nullptr);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  void HostAndJoin(int maxPlayers = 0) {
    ASSERT_TRUE(host.Create("Arena", maxPlayers, "Ann"));
    ASSERT_EQ(joiner.Find(), 1);
    ASSERT_TRUE(joiner.Join(0, "Bob"));
    ASSERT_TRUE(Until([&] { return host.Players().size() == 2; }));
  }

  void ThreePlayers() {
    HostAndJoin();
    ASSERT_EQ(third.Find(), 1);
    ASSERT_TRUE(third.Join(0, "Cy"));
    ASSERT_TRUE(Until([&] { return joiner.Players().size() == 3 && host.Players().size() == 3; }));
  }

  static std::set<std::string> Names(const CMplaySession& s) {
    std::set<std::string> names;
    for (const RMplayPlayer& p : s.Players()) names.insert(p.name);
    return names;
  }

  uint16_t port = 0;
  std::string address;
  std::set<CMplaySession*> frozen;
  CMplaySession host, joiner, third, late;
};

TEST_F(MplaySessionTest, CreateFindJoinAndPlayers) {
  EXPECT_EQ(host.Connection(), MplayConnection::Tcpip);
  HostAndJoin();
  EXPECT_EQ(host.State(), MplaySessionState::Created);
  EXPECT_EQ(joiner.State(), MplaySessionState::Joined);
  ASSERT_NE(joiner.Found(0), nullptr);
  EXPECT_EQ(joiner.Found(0)->name, "Arena");
  EXPECT_EQ(joiner.Found(1), nullptr);
  auto hp = host.Players();
  auto jp = joiner.Players();
  ASSERT_EQ(jp.size(), 2u);
  EXPECT_EQ(hp[0].name, "Ann");
  EXPECT_EQ(jp[0].name, "Bob");  // the own player first
  EXPECT_EQ(jp[1].name, "Ann");
  EXPECT_EQ(hp[1].id, jp[0].id);
  EXPECT_NE(hp[0].id, 0u);
  EXPECT_NE(hp[0].id, hp[1].id);
  EXPECT_EQ(joiner.PlayerIdByName("Ann"), hp[0].id);
  EXPECT_EQ(joiner.PlayerIdByName("Zed"), 0u);
  // A third player appears in both earlier rosters.
  ASSERT_EQ(third.Find(), 1);
  ASSERT_TRUE(third.Join(0, "Cy"));
  EXPECT_TRUE(Until([&] { return joiner.Players().size() == 3 && host.Players().size() == 3; }));
  // Create or join twice is refused.
  EXPECT_FALSE(joiner.Join(0, "Again"));
  EXPECT_FALSE(host.Create("Other", 0, "Ann"));
}

TEST_F(MplaySessionTest, OtherGamesAndFullSessionsAreNotJoined) {
  HostAndJoin(2);
  third.SetGuid(Guid(9));
  EXPECT_EQ(third.Find(), 0);  // another game's session is not seen
  third.SetGuid(Guid(1));
  ASSERT_EQ(third.Find(), 1);
  EXPECT_FALSE(third.Join(0, "Cy"));  // two players at most
  EXPECT_EQ(third.State(), MplaySessionState::None);
  EXPECT_EQ(host.Players().size(), 2u);
}

TEST_F(MplaySessionTest, MessagesToOneAndToAllAreRelayedByTheHost) {
  HostAndJoin();
  ASSERT_EQ(third.Find(), 1);
  ASSERT_TRUE(third.Join(0, "Cy"));
  ASSERT_TRUE(Until([&] { return joiner.Players().size() == 3; }));
  uint32_t ann = host.OwnId(), bob = joiner.OwnId(), cy = third.OwnId();

  // To all: everybody but the sender, reliable.
  ASSERT_TRUE(joiner.Send(0, 5, RValue("hi"), true));
  ASSERT_TRUE(Until([&] { return host.Count(0) == 1 && third.Count(0) == 1; }));
  EXPECT_EQ(joiner.Count(0), 0);
  ASSERT_TRUE(third.Receive(bob));
  EXPECT_EQ(third.Current().id, 5u);
  EXPECT_EQ(third.Current().sender, bob);
  EXPECT_EQ(std::string_view(third.Current().value.str), "hi");

  // From one player to another through the host, unreliable.
  ASSERT_TRUE(third.Send(bob, 6, RValue(2.5), false));
  ASSERT_TRUE(Until([&] { return joiner.Count(cy) == 1; }));
  EXPECT_EQ(host.Count(cy), 0);
  ASSERT_TRUE(joiner.Receive(0));
  EXPECT_EQ(joiner.Current().value.real, 2.5);

  // From the host to one player; an unknown id sends nothing.
  ASSERT_TRUE(host.Send(cy, 7, RValue(1.0), true));
  EXPECT_FALSE(host.Send(12345, 7, RValue(1.0), true));
  ASSERT_TRUE(Until([&] { return third.Count(ann) == 1; }));

  // An empty queue keeps the current message.
  ASSERT_TRUE(joiner.Receive(0) == false);
  EXPECT_EQ(joiner.Current().id, 6u);
}

TEST_F(MplaySessionTest, LongTextArrivesCutAndSharedDataReachesEverybody) {
  HostAndJoin();
  ASSERT_TRUE(joiner.Send(host.OwnId(), 1, RValue(std::string(40000, 'q')), true));
  ASSERT_TRUE(Until([&] { return host.Count(0) == 1; }));
  ASSERT_TRUE(host.Receive(0));
  EXPECT_EQ(std::string_view(host.Current().value.str), std::string(32000, 'q'));

  EXPECT_EQ(host.DataRead(7).real, 0.0);
  ASSERT_TRUE(joiner.DataWrite(7, RValue(42.0)));
  EXPECT_EQ(joiner.DataRead(7).real, 42.0);  // stored locally at once
  ASSERT_TRUE(Until([&] { return host.DataRead(7).real == 42.0; }));
  ASSERT_TRUE(host.DataWrite(1000000, RValue("top")));
  ASSERT_TRUE(Until([&] { return joiner.DataRead(1000000).IsString(); }));
  EXPECT_FALSE(host.DataWrite(1000001, RValue(1.0)));
  EXPECT_FALSE(host.DataWrite(-1, RValue(1.0)));
  EXPECT_EQ(host.DataRead(1000001).real, 0.0);
  // Shared data is not a message.
  EXPECT_EQ(host.Count(0), 0);
}

TEST_F(MplaySessionTest, LeavingAndClosingUpdateEveryone) {
  HostAndJoin();
  ASSERT_EQ(third.Find(), 1);
  ASSERT_TRUE(third.Join(0, "Cy"));
  ASSERT_TRUE(Until([&] { return joiner.Players().size() == 3; }));
  uint32_t cy = third.OwnId();
  ASSERT_TRUE(third.Send(0, 3, RValue(1.0), true));
  ASSERT_TRUE(Until([&] { return joiner.Count(cy) == 1; }));
  third.EndSession();
  EXPECT_EQ(third.State(), MplaySessionState::None);
  EXPECT_EQ(third.Connection(), MplayConnection::Tcpip);
  EXPECT_TRUE(Until([&] { return host.Players().size() == 2 && joiner.Players().size() == 2; }));
  // The departed player's message is still there to read.
  ASSERT_TRUE(joiner.Receive(cy));
  EXPECT_EQ(joiner.PlayerIdByName("Cy"), 0u);

  host.EndSession();
  EXPECT_EQ(host.State(), MplaySessionState::None);
  EXPECT_TRUE(Until([&] { return joiner.State() == MplaySessionState::None; }));
  EXPECT_FALSE(joiner.Send(0, 1, RValue(1.0), true));
  // The port is free again: a new session can be made and joined.
  ASSERT_TRUE(host.Create("Again", 0, "Ann"));
  ASSERT_EQ(joiner.Find(), 1);
  EXPECT_TRUE(joiner.Join(0, "Bob"));
  host.End();
  EXPECT_EQ(host.Connection(), MplayConnection::None);
  EXPECT_EQ(host.Find(), 0);
}

TEST_F(MplaySessionTest, NoSessionMeansNothingSentAndNothingFound) {
  EXPECT_EQ(joiner.Find(), 0);  // nobody hosts on that port
  EXPECT_FALSE(joiner.Join(0, "Bob"));
  EXPECT_FALSE(joiner.Send(0, 1, RValue(1.0), true));
  EXPECT_FALSE(joiner.DataWrite(1, RValue(1.0)));
  EXPECT_TRUE(joiner.Players().empty());
  CMplaySession fresh;
  EXPECT_FALSE(fresh.Create("x", 0, "y"));  // no connection
  EXPECT_FALSE(fresh.InitTcpip("127.0.0.1:99999"));
  EXPECT_FALSE(fresh.InitTcpip("127.0.0.1:port"));
  EXPECT_TRUE(fresh.InitTcpip(""));
  EXPECT_FALSE(fresh.InitTcpip(""));  // already connected
}

// An empty address searches by broadcast; only the loopback one here.
TEST_F(MplaySessionTest, EmptyAddressFindsByBroadcast) {
  ASSERT_TRUE(host.Create("Arena", 0, "Ann"));
  CMplaySession seeker;
  seeker.SetGuid(Guid(1));
  seeker.Config().broadcast = {"127.255.255.255"};
  seeker.Config().whileWaiting = [this] { host.Service(); };
  ASSERT_TRUE(seeker.InitTcpip(":" + std::to_string(port)));
  ASSERT_EQ(seeker.Find(), 1);
  EXPECT_TRUE(seeker.Join(0, "Bob"));
}

// What waits for the game is bounded in count and in bytes of text.
TEST_F(MplaySessionTest, AFloodBeyondTheInboxIsDropped) {
  host.Config().inboxMessages = 3;
  host.Config().inboxTextBytes = 10;
  HostAndJoin();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(joiner.Send(0, i, RValue(1.0), true));
  ASSERT_TRUE(Until([&] { return host.Dropped() == 2; }));
  EXPECT_EQ(host.Count(0), 3);  // the waiting three reach the queue
  ASSERT_TRUE(joiner.Send(0, 9, RValue("eleven char"), true));
  ASSERT_TRUE(Until([&] { return host.Dropped() == 3; }));
  ASSERT_TRUE(joiner.Send(0, 10, RValue("ten chars!"), true));
  ASSERT_TRUE(Until([&] { return host.Count(0) == 4; }));
  EXPECT_EQ(host.Dropped(), 3u);
}

// Shared data from a player is held within its caps: a write past them
// reaches no one, and a player that keeps writing is disconnected; the
// host game's own writes take past them all.
TEST_F(MplaySessionTest, SharedDataPastTheCapsIsDroppedAndTheWriterDisconnected) {
  host.Config().data = {2, 8, 100, 1000};
  host.Config().dataDropsBeforeDisconnect = 3;
  ThreePlayers();
  const uint32_t bob = joiner.OwnId();
  joiner.SetGuaranteedData(true);
  ASSERT_TRUE(joiner.DataWrite(0, RValue("abcd")));
  ASSERT_TRUE(joiner.DataWrite(1, RValue("efgh")));
  ASSERT_TRUE(joiner.DataWrite(2, RValue(1.0)));         // a third value
  ASSERT_TRUE(joiner.DataWrite(1, RValue("efghi")));     // a ninth byte
  ASSERT_TRUE(joiner.DataWrite(1, RValue("wxyz")));      // in its own place: fits
  ASSERT_TRUE(Until([&] { return third.DataRead(1).str == "wxyz"; }));
  EXPECT_EQ(host.Dropped(), 2u);
  EXPECT_EQ(host.DataHeld(bob).values, 2u);
  EXPECT_EQ(host.DataHeld(bob).text, 8u);
  for (CMplaySession* s : {&host, &third}) {
    EXPECT_EQ(s->DataRead(0).str, "abcd");
    EXPECT_FALSE(s->DataRead(2).IsString());
    EXPECT_EQ(s->DataRead(2).real, 0.0) << "never passed on";
  }
  for (uint32_t i = 10; i < 130; ++i) ASSERT_TRUE(host.DataWrite(i, RValue("the game's own")));
  EXPECT_EQ(host.DataRead(129).str, "the game's own");
  ASSERT_TRUE(Until([&] { return third.DataRead(129).IsString(); }));
  // The third drop ends Bob's place in the session; the others play on.
  ASSERT_TRUE(joiner.DataWrite(3, RValue(2.0)));
  ASSERT_TRUE(Until([&] { return joiner.State() == MplaySessionState::None; }));
  ASSERT_TRUE(Until([&] { return host.Players().size() == 2 && third.Players().size() == 2; }));
  EXPECT_EQ(host.PlayerIdByName("Bob"), 0u);
  EXPECT_EQ(third.PlayerIdByName("Bob"), 0u);
  ASSERT_TRUE(third.Send(0, 5, RValue("still here"), true));
  ASSERT_TRUE(Until([&] { return host.Count(0) == 1; }));
}

// Stray and malformed datagrams on the host's port: refused and counted,
// and the session goes on.
TEST_F(MplaySessionTest, MalformedDatagramsAreRefusedAndCounted) {
  HostAndJoin();
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const std::vector<std::vector<uint8_t>> bad = {
      {0xD7, 6, 1, 2, 3},                      // a discovery cut short
      {0xD7, 7, 0, 0},                         // an announce cut short
  };
  for (const auto& b : bad)
    ASSERT_EQ(sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(b.size()));
  close(fd);
  EXPECT_TRUE(Until([&] { return host.Refused() == bad.size(); }));
  ASSERT_TRUE(joiner.Send(0, 1, RValue(1.0), true));
  EXPECT_TRUE(Until([&] { return host.Count(0) == 1; }));
}

// With host migration, the first player in line hosts when the host
// leaves; the others rejoin it with their ids, and the session goes on,
// found again on its port by a newcomer.
TEST_F(MplaySessionTest, HostMigrationHandsTheSessionToTheFirstInLine) {
  host.SetMigration(true);
  ThreePlayers();
  uint32_t bob = joiner.OwnId(), cy = third.OwnId();
  ASSERT_TRUE(host.DataWrite(3, RValue(7.0)));
  ASSERT_TRUE(Until([&] { return third.DataRead(3).real == 7.0; }));

  host.EndSession();
  ASSERT_TRUE(Until([&] { return joiner.State() == MplaySessionState::Created; }));
  ASSERT_TRUE(Until([&] { return !third.Migrating() && third.State() == MplaySessionState::Joined; }));
  EXPECT_EQ(joiner.OwnId(), bob);
  EXPECT_EQ(third.OwnId(), cy);
  EXPECT_EQ(Names(joiner), (std::set<std::string>{"Bob", "Cy"}));
  EXPECT_EQ(Names(third), (std::set<std::string>{"Bob", "Cy"}));
  EXPECT_EQ(third.DataRead(3).real, 7.0);  // what each player saw stays

  // Messages go both ways through the new host.
  ASSERT_TRUE(third.Send(bob, 4, RValue("to Bob"), true));
  ASSERT_TRUE(Until([&] { return joiner.Count(cy) == 1; }));
  ASSERT_TRUE(joiner.Send(0, 5, RValue(1.0), true));
  ASSERT_TRUE(Until([&] { return third.Count(bob) == 1; }));

  // A newcomer finds it where the old host was, and everybody sees it.
  ASSERT_TRUE(Until([&] { return late.Find() == 1; }));
  ASSERT_TRUE(late.Join(0, "Dee"));
  EXPECT_TRUE(Until([&] { return third.Players().size() == 3 && joiner.Players().size() == 3; }));
  EXPECT_NE(late.OwnId(), bob);
  EXPECT_NE(late.OwnId(), cy);
}

// A next host that does not answer is passed over; without migration the
// session simply ends when the host leaves.
TEST_F(MplaySessionTest, ASilentNextHostIsPassedOver) {
  for (CMplaySession* s : {&host, &joiner, &third}) s->Config().joinWaitMs = 400;
  host.SetMigration(true);
  ThreePlayers();
  uint32_t cy = third.OwnId();
  frozen.insert(&joiner);
  host.EndSession();
  ASSERT_TRUE(Until([&] { return third.State() == MplaySessionState::Created; }));
  EXPECT_EQ(third.OwnId(), cy);
  EXPECT_EQ(Names(third), (std::set<std::string>{"Cy"}));

  // Ending it, with the mode off, ends it for the player who joined.
  frozen.clear();
  third.EndSession();
  third.SetMigration(false);
  ASSERT_TRUE(third.Create("Plain", 0, "Cy"));
  ASSERT_TRUE(Until([&] { return late.Find() == 1; }));
  ASSERT_TRUE(late.Join(0, "Dee"));
  third.EndSession();
  EXPECT_TRUE(Until([&] { return late.State() == MplaySessionState::None; }));
}

// A player that comes back after the new host stopped waiting for it is
// refused and out of the session; the others go on without it.
TEST_F(MplaySessionTest, APlayerBackTooLateIsRefused) {
  joiner.Config().joinWaitMs = 300;  // the new host waits twice this
  host.SetMigration(true);
  ThreePlayers();
  frozen.insert(&third);
  host.EndSession();
  ASSERT_TRUE(Until([&] { return joiner.State() == MplaySessionState::Created && joiner.Players().size() == 1; }));
  frozen.clear();
  ASSERT_TRUE(Until([&] { return third.State() == MplaySessionState::None; }));
  EXPECT_EQ(Names(joiner), (std::set<std::string>{"Bob"}));
}

// A host that vanishes without a word is lost after the silence allowed,
// and the session moves on as when it leaves.
TEST_F(MplaySessionTest, AVanishedHostIsReplacedToo) {
  for (CMplaySession* s : {&host, &joiner, &third}) s->Config().lostAfterMs = 600;
  host.SetMigration(true);
  ThreePlayers();
  frozen.insert(&host);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end && joiner.State() != MplaySessionState::Created)
    Until([&] { return joiner.State() == MplaySessionState::Created; });
  ASSERT_EQ(joiner.State(), MplaySessionState::Created);
  ASSERT_TRUE(Until([&] { return !third.Migrating() && third.Players().size() == 2; }));
  EXPECT_EQ(Names(third), (std::set<std::string>{"Bob", "Cy"}));
  ASSERT_TRUE(third.Send(joiner.OwnId(), 1, RValue(1.0), true));
  EXPECT_TRUE(Until([&] { return joiner.Count(0) == 1; }));
}

// Connections that never ask to join are dropped, so they cannot hold
// the host's slots.
TEST_F(MplaySessionTest, ConnectionsThatNeverAskToJoinAreDropped) {
  host.Config().joinWaitMs = 300;
  ASSERT_TRUE(host.Create("Arena", 2, "Ann"));  // two slots: one player, one to refuse
  std::vector<ENetHost*> strangers;
  ENetAddress at{};
  enet_address_set_host_ip(&at, "127.0.0.1");
  at.port = port;
  for (int i = 0; i < 2; ++i) {
    ENetHost* h = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(enet_host_connect(h, &at, 2, 0), nullptr);
    strangers.push_back(h);
  }
  // Both connect and then say nothing.
  int connected = 0;
  EXPECT_TRUE(Until([&] {
    ENetEvent e;
    for (ENetHost* h : strangers)
      while (enet_host_service(h, &e, 0) > 0) connected += e.type == ENET_EVENT_TYPE_CONNECT;
    return connected == 2;
  }));
  // Once they are dropped the slots are free again.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  bool joined = false;
  while (!joined && std::chrono::steady_clock::now() < end) {
    if (joiner.Find() == 1) joined = joiner.Join(0, "Bob");
  }
  EXPECT_TRUE(joined);
  for (ENetHost* h : strangers) enet_host_destroy(h);
}

}  // namespace
