// One runner's multiplayer state: the connection, the session it created
// or joined, the players, the shared data and the message queue, over ENet.
// The host relays: players talk only to it, and it passes messages on.
// With host migration, the players wait in a line (their join order); when
// the host leaves, the first in line hosts on its own connection's address
// and the others rejoin it keeping their ids. Every wait is bounded.
// Incoming game messages reach the queue only when the game asks (Receive),
// as they always have; shared values are kept as they arrive, within caps
// on what other players may make this runner hold.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "code/Code_Value.h"
#include "multiplayer/Mplay_Data.h"
#include "multiplayer/Mplay_Packet.h"
#include "multiplayer/Mplay_Queue.h"

struct RMplayConfig {
  uint16_t port = 6510;  // when the address names none
  // Where an empty address looks for sessions (dotted addresses).
  std::vector<std::string> broadcast = {"255.255.255.255", "127.255.255.255"};
  int findWaitMs = 200;
  int joinWaitMs = 3000;
  int leaveWaitMs = 500;
  // A connection silent this long is lost (0: ENet's own, 5 to 30 s).
  int lostAfterMs = 0;
  // What arrived and waits for the game beyond this is dropped, so a
  // flooding peer cannot grow memory while the game does not read.
  size_t inboxMessages = 100000;
  size_t inboxTextBytes = 64u << 20;
  // Shared data other players wrote is held within these; a write past
  // them is dropped (the host passes it on to no one), and the host
  // disconnects a player after this many of its writes were dropped.
  RMplayDataCaps data;
  int dataDropsBeforeDisconnect = 100;
  // Runs between the slices of every wait (tests keep a second engine in
  // the same process answering).
  std::function<void()> whileWaiting;
};

enum class MplayConnection { None = 0, Ipx = 1, Tcpip = 2, Modem = 3, Serial = 4 };
enum class MplaySessionState { None = 0, Created = 1, Joined = 2 };

struct RMplayFound {
  uint32_t sessionId = 0;
  std::string name;
  uint32_t address = 0;  // network order
  uint16_t port = 0;
  uint32_t maxPlayers = 0;
  bool migration = false;
};

struct RMplayCurrent {
  uint32_t sender = 0;
  uint32_t id = 0;
  RValue value;
};

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

class CMplaySession {
 public:
  explicit CMplaySession(RMplayConfig config = {});
  ~CMplaySession();
  CMplaySession(const CMplaySession&) = delete;
  CMplaySession& operator=(const CMplaySession&) = delete;

  // The game these sessions belong to; only its sessions are seen and joined.
  void SetGuid(const MplayGuid& guid) { guid_ = guid; }
  RMplayConfig& Config() { return config_; }

  bool InitTcpip(std::string_view address);
  MplayConnection Connection() const { return connection_; }
  // Closes any session and the connection.
  void End();

  // Host migration for the sessions this runner creates.
  void SetMigration(bool on) { migration_ = on; }
  void SetGuaranteedData(bool on) { guaranteedData_ = on; }

  bool Create(std::string_view sessionName, int maxPlayers, std::string_view playerName);
  int Find();
  const RMplayFound* Found(int n) const;
  bool Join(int n, std::string_view playerName);
  MplaySessionState State() const { return state_; }
  void EndSession();

  // The players now: the own player first. Empty without a session.
  std::vector<RMplayPlayer> Players() const;
  uint32_t OwnId() const { return ownId_; }
  // The id of the player of that name, or 0.
  uint32_t PlayerIdByName(std::string_view name) const;

  bool DataWrite(int64_t index, const RValue& value);
  RValue DataRead(int64_t index);

  // to: 0 all players, else a player id.
  bool Send(uint32_t to, uint32_t id, const RValue& value, bool guaranteed);
  bool Receive(uint32_t sender);
  int Count(uint32_t sender);
  void Clear(uint32_t sender);
  const RMplayCurrent& Current() const { return current_; }

  // Keeps the connection alive and collects what arrived; called from the
  // event pump and by every operation.
  void Service();

  // True while a joined player looks for the session's next host.
  bool Migrating() const { return migrating_; }
  uint64_t Refused() const { return refused_; }
  uint64_t Dropped() const { return dropped_; }
  // What one other player's shared values hold here.
  RMplayHeld DataHeld(uint32_t player) const { return data_.Held(player); }
  // Called by ENet for every datagram: answers and collects discovery.
  int Intercept(_ENetHost* host);

 private:
  bool HaveSession() const { return state_ != MplaySessionState::None; }
  bool EnsureClient();
  void DestroyHost(_ENetHost*& host);
  void ServiceHost(_ENetHost* host, int waitMs);
  void HandleEvent(_ENetEvent& e);
  void HandlePacket(_ENetPeer* peer, const RMplayPacket& p, int channel);
  void HostJoin(_ENetPeer* peer, const RMplayPacket& p);
  void HostGame(_ENetPeer* peer, RMplayPacket p, int channel);
  void HostData(_ENetPeer* peer, RMplayPacket& p, bool reliable);
  // Disconnects a joined player at once and tells the others it left.
  void Expel(_ENetPeer* peer);
  void PeerGone(_ENetPeer* peer);
  void HostLost();
  void LoseSession();
  // Host migration: the next in line hosts, the others rejoin it.
  void TryNextHost();
  void BecomeHost();
  void DriveMigration();
  bool HostRejoin(_ENetPeer* peer, const RMplayPacket& p, RMplayPacket& answer);
  void AdoptRoster(const RMplayPacket& answer);
  void Forget(uint32_t id);
  void ExpireWaits();
  void TryOpenDiscovery();
  size_t Capacity() const;
  bool SendTo(_ENetPeer* peer, const RMplayPacket& p, bool reliable);
  bool Relay(const RMplayPacket& p, uint32_t except, bool reliable);
  void Deliver(uint32_t sender, RMplayPayload payload);
  // Keeps another player's shared value when it fits the caps.
  bool Share(uint32_t sender, const RMplayPayload& payload);
  void MoveInbox();
  // Services the client until done or the time (steady clock, ms) is up.
  bool WaitUntil(int64_t end, const std::function<bool()>& done);
  // One slice of a wait on that host, at most until end.
  void WaitSlice(_ENetHost* host, int64_t end);

  RMplayConfig config_;
  MplayGuid guid_{};
  MplayConnection connection_ = MplayConnection::None;
  std::string address_;  // host text of the connection, "" = broadcast
  uint32_t addressHost_ = 0;  // its address, network order
  uint16_t port_ = 0;
  MplaySessionState state_ = MplaySessionState::None;
  bool migration_ = false;        // the mode for sessions created here
  bool sessionMigrates_ = false;  // the session this runner is in
  bool guaranteedData_ = false;

  _ENetHost* server_ = nullptr;  // while hosting, on the session's port
  _ENetHost* client_ = nullptr;  // finding, joined, and hosting after a migration
  _ENetPeer* hostPeer_ = nullptr;
  std::string sessionName_;
  uint32_t sessionId_ = 0;
  int maxPlayers_ = 0;
  uint32_t nextId_ = 0;

  uint32_t ownId_ = 0;
  uint32_t hostId_ = 0;
  std::string ownName_;
  std::vector<uint32_t> line_;  // players other than the host, in join order
  std::vector<RMplayPlayer> others_;                   // roster without the own player
  std::unordered_map<_ENetPeer*, uint32_t> peerIds_;   // host: joined peers
  std::vector<RMplayFound> found_;

  // Join in progress.
  bool joinAnswered_ = false;
  RMplayPacket joinAnswer_;
  // Connections that have not asked to join yet, and until when they may.
  std::unordered_map<_ENetPeer*, int64_t> strangers_;
  // Migration: the candidate asked, until when, when to ask again.
  bool migrating_ = false;
  uint32_t candidate_ = 0;
  int64_t candidateEnd_ = 0, nextAsk_ = 0;
  // The new host: players expected back, until when; the next try for the port.
  std::unordered_map<uint32_t, int64_t> awaited_;
  int64_t nextPortTry_ = 0;

  std::deque<std::pair<uint32_t, RMplayPayload>> inbox_;
  size_t inboxText_ = 0;
  CMplayData data_;
  std::unordered_map<uint32_t, int> dataDrops_;  // host: by player
  CMplayQueue queue_;
  RMplayCurrent current_;
  uint64_t refused_ = 0, dropped_ = 0;
};

// The runner's one session, used by the built-in functions.
extern CMplaySession Mplay;
