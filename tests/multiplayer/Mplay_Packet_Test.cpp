// The wire format: the payload's exact bytes, round trips of every packet
// type, and a table of malformed packets that must be refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "multiplayer/Mplay_Packet.h"

namespace {

// Each int is cut to its low eight bits, so the tables can be written as plain numbers and
// characters.
std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
  std::vector<uint8_t> v;
  for (int x : b) v.push_back(static_cast<uint8_t>(x));
  return v;
}

// A payload is a kind byte, a four-byte little-endian id and a text flag byte, then either the
// eight bytes of the double, also little-endian, or a four-byte length and the text: 1 + 4 + 1 + 8
// = 14 bytes for the real, 1 + 4 + 1 + 4 + 2 = 12 for "hi".
TEST(MplayPayload, ExactBytesOfARealAndAText) {
  std::vector<uint8_t> out;
  RMplayPayload real;
  real.kind = 1;
  real.id = 0x01020304;
  real.real = 1.0;  // 0x3FF0000000000000
  WriteMplayPayload(real, out);
  EXPECT_EQ(out, Bytes({1, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));

  out.clear();
  RMplayPayload text;
  text.kind = 0;
  text.id = 7;
  text.isText = true;
  text.text = "hi";
  WriteMplayPayload(text, out);
  EXPECT_EQ(out, Bytes({0, 7, 0, 0, 0, 1, 2, 0, 0, 0, 'h', 'i'}));
  auto back = ReadMplayPayload(out.data(), out.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text, "hi");
  EXPECT_EQ(back->kind, 0);
  EXPECT_EQ(back->id, 7u);
}

// The header takes 1 + 4 + 1 + 4 = 10 bytes, and anything past 32000 bytes of text is dropped when
// written, not refused.
TEST(MplayPayload, LongTextIsCutTo32000) {
  RMplayPayload p;
  p.isText = true;
  p.text = std::string(40000, 'x');
  std::vector<uint8_t> out;
  WriteMplayPayload(p, out);
  EXPECT_EQ(out.size(), 10u + 32000u);
  auto back = ReadMplayPayload(out.data(), out.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text, std::string(32000, 'x'));
}

// Fills every field with a distinct value, so that whichever fields a type writes, a lost or
// swapped field shows up after the round trip.
RMplayPacket Sample(MplayPacketType t) {
  RMplayPacket p;
  p.type = t;
  for (int i = 0; i < 16; ++i) p.guid[i] = static_cast<uint8_t>(i * 7);
  p.name = "Ann";
  p.playerId = 42;
  p.from = 42;
  p.to = 0;
  p.payload.kind = 1;
  p.payload.id = 9;
  p.payload.isText = true;
  p.payload.text = "hello";
  p.accepted = true;
  p.roster = {{1, "Host"}, {42, "Ann", 0x0100007F, 6510}};
  p.player = p.roster[1];
  p.rejoinId = 42;
  p.migration = true;
  p.sessionId = 77;
  p.players = 2;
  p.maxPlayers = 4;
  return p;
}

// Types 1 to 8 are all the valid ones; 0 and 9 are among the refused cases below.
TEST(MplayPacket, EveryTypeRoundTrips) {
  for (int t = 1; t <= 8; ++t) {
    SCOPED_TRACE(t);
    RMplayPacket p = Sample(static_cast<MplayPacketType>(t));
    std::vector<uint8_t> bytes = WriteMplayPacket(p);
    auto back = ReadMplayPacket(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type, p.type);
    // Each type carries its own fields; compare the ones that type writes.
    switch (p.type) {
      case MplayPacketType::JoinRequest:
        EXPECT_EQ(back->guid, p.guid);
        EXPECT_EQ(back->name, p.name);
        EXPECT_EQ(back->rejoinId, 42u);
        break;
      case MplayPacketType::JoinAnswer:
        EXPECT_TRUE(back->accepted);
        EXPECT_TRUE(back->migration);
        EXPECT_EQ(back->playerId, 42u);
        EXPECT_EQ(back->roster, p.roster);
        break;
      case MplayPacketType::PlayerAdded:
        EXPECT_EQ(back->player, p.player);
        break;
      case MplayPacketType::Game:
        EXPECT_EQ(back->from, 42u);
        EXPECT_EQ(back->payload.text, "hello");
        break;
      case MplayPacketType::Discover:
        EXPECT_EQ(back->guid, p.guid);
        break;
      case MplayPacketType::Announce:
        EXPECT_EQ(back->guid, p.guid);
        EXPECT_EQ(back->sessionId, 77u);
        EXPECT_EQ(back->maxPlayers, 4u);
        EXPECT_TRUE(back->migration);
        break;
      // The two types without a case of their own are checked only by their player id.
      default:
        EXPECT_EQ(back->playerId, 42u);
    }
  }
}

struct BadCase {
  const char* what;
  std::vector<uint8_t> bytes;
};

// Puts the fixed leading bytes of a Game packet (magic 0xD7, type 5) in front of the given
// payload, so each case differs only in the payload.
std::vector<uint8_t> GameWith(std::vector<uint8_t> payload) {
  std::vector<uint8_t> b = Bytes({0xD7, 5, 1, 0, 0, 0, 0, 0, 0, 0});
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

TEST(MplayPacket, MalformedPacketsAreRefusedAndCounted) {
  std::vector<uint8_t> good = WriteMplayPacket(Sample(MplayPacketType::Game));
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
  std::vector<uint8_t> rosterLie = Bytes({0xD7, 2, 1, 0, 42, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
  // Magic and type are valid, so only the length, one byte past kMplayMaxPacket, can cause the
  // refusal.
  std::vector<uint8_t> oversized(kMplayMaxPacket + 1, 0);
  oversized[0] = 0xD7;
  oversized[1] = 5;
  // Lengths and indexes are little-endian: bytes 0x01 0x7D make a text length of 0x7D01 = 32001,
  // one over the cap, and 0x41 0x42 0x0F make index 0x0F4241 = 1000001; the roster lie claims
  // 0x7FFFFFFF entries.
  const BadCase cases[] = {
      {"empty", {}},
      {"one byte", Bytes({0xD7})},
      {"wrong magic", Bytes({0x00, 8, 1, 0, 0, 0})},
      {"unknown type", Bytes({0xD7, 0})},
      {"type beyond the last", Bytes({0xD7, 9, 0, 0, 0, 0})},
      {"trailing byte", trailing},
      {"truncated", truncated},
      {"payload kind 2", GameWith(Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))},
      {"is-text flag 2", GameWith(Bytes({1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}))},
      {"text longer than 32000", GameWith(Bytes({1, 0, 0, 0, 0, 1, 0x01, 0x7D, 0, 0}))},
      {"text length beyond the packet", GameWith(Bytes({1, 0, 0, 0, 0, 1, 5, 0, 0, 0, 'a'}))},
      {"data index above 1000000", GameWith(Bytes({0, 0x41, 0x42, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))},
      {"roster count beyond the packet", rosterLie},
      {"migration flag 2", Bytes({0xD7, 2, 1, 0, 42, 0, 0, 0, 2, 0, 0, 0, 0})},
      {"player id 0 added", Bytes({0xD7, 3, 0, 0, 0, 0, 1, 0, 0, 127, 0x6E, 0x19, 0, 0, 0, 0})},
      {"name longer than the limit", Bytes({0xD7, 3, 1, 0, 0, 0, 1, 0, 0, 127, 0x6E, 0x19, 0x01, 0x04, 0, 0})},
      {"oversized", oversized},
  };
  // Every refusal must raise the refused-packet counter by exactly one, so the count is compared
  // with its value just before each read.
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t before = MplayRefusedPackets();
    EXPECT_FALSE(ReadMplayPacket(c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(MplayRefusedPackets(), before + 1);
  }
  // The largest index is still good.
  EXPECT_TRUE(ReadMplayPacket(good.data(), good.size()));
  // 0x40 0x42 0x0F is index 0x0F4240 = 1000000, the largest one accepted.
  std::vector<uint8_t> top = GameWith(Bytes({0, 0x40, 0x42, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(ReadMplayPacket(top.data(), top.size()));
}

}  // namespace
