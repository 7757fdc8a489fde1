// The bytes runners exchange: the game's payload (a message or a shared
// value) and the packets of the session protocol around it. Everything a
// peer sends is untrusted: the parser checks every length, kind and range
// and refuses the whole packet at the first fault.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using MplayGuid = std::array<uint8_t, 16>;

// Longest text a message or shared value carries; longer texts are cut.
constexpr uint32_t kMplayMaxText = 32000;
// Longest player or session name on the wire.
constexpr uint32_t kMplayMaxName = 1024;
// Most players a roster may list.
constexpr uint32_t kMplayMaxRoster = 4096;
// Bytes of a roster entry besides its name: id, address, port, name length.
constexpr size_t kMplayPlayerFixed = 4 + 4 + 2 + 4;
// Largest packet accepted: a full roster of longest names, with room to spare.
constexpr size_t kMplayMaxPacket = 16 + kMplayMaxRoster * (kMplayPlayerFixed + kMplayMaxName) + 64;
// Shared data indices run 0..1,000,000.
constexpr uint32_t kMplayMaxDataIndex = 1000000;

// The game's payload: kind 1 message (id = message id), kind 0 shared data
// (id = index); the value is a text or a real.
struct RMplayPayload {
  uint8_t kind = 1;
  uint32_t id = 0;
  bool isText = false;
  std::string text;
  double real = 0.0;
};

enum class MplayPacketType : uint8_t {
  JoinRequest = 1,   // guid, player name, the id kept when rejoining a new host (0 = new)
  JoinAnswer = 2,    // accepted, reason, the joiner's id, host migration, roster
  PlayerAdded = 3,   // player
  PlayerRemoved = 4, // player id
  Game = 5,          // from, to (0 = all), payload
  Discover = 6,      // guid: asks hosts of this game to announce
  Announce = 7,      // guid, session id, name, players, maximum, host migration
  Leave = 8,         // player id: a player leaves, or the host closes the session
};

// Why a host refused a join.
enum class MplayRefusal : uint8_t { None = 0, WrongGame = 1, Full = 2, BadName = 3, NotPlayer = 4 };

// A player of the roster. The address is where the host sees the player's
// connection (IPv4 and port, network order): when the host leaves a session
// with host migration, the others find the next host there.
struct RMplayPlayer {
  uint32_t id = 0;
  std::string name;
  uint32_t address = 0;
  uint16_t port = 0;
  bool operator==(const RMplayPlayer&) const = default;
};

struct RMplayPacket {
  MplayPacketType type = MplayPacketType::Game;
  MplayGuid guid{};
  std::string name;                   // player or session name
  uint32_t playerId = 0;              // joiner, added, removed, leaving
  uint32_t rejoinId = 0;              // JoinRequest
  uint32_t from = 0, to = 0;          // Game
  RMplayPayload payload;              // Game
  bool accepted = false;              // JoinAnswer
  MplayRefusal refusal = MplayRefusal::None;
  std::vector<RMplayPlayer> roster;   // JoinAnswer
  uint32_t sessionId = 0;             // Announce
  uint32_t players = 0, maxPlayers = 0;
  bool migration = false;             // JoinAnswer, Announce
  RMplayPlayer player;                // PlayerAdded
};

// The payload's exact bytes, little-endian: kind, id, is text, then the
// length and the text (cut to 32,000) or the double.
void WriteMplayPayload(const RMplayPayload& p, std::vector<uint8_t>& out);
// The payload read from exactly these bytes, or nothing when malformed.
std::optional<RMplayPayload> ReadMplayPayload(const uint8_t* data, size_t size);

std::vector<uint8_t> WriteMplayPacket(const RMplayPacket& p);
// The packet, or nothing when malformed: unknown type, a length beyond what
// remains or beyond its limit, a kind or flag out of range, a data index
// out of range, trailing bytes, or a packet larger than kMplayMaxPacket.
std::optional<RMplayPacket> ReadMplayPacket(const uint8_t* data, size_t size);

// Packets refused by ReadMplayPacket since the start (for diagnostics and tests).
uint64_t MplayRefusedPackets();
