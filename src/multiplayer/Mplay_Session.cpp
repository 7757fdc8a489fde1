/*
 * Runs one multiplayer session over ENet for the global Mplay. A client host finds and joins
 * sessions, and when this runner hosts, a server host bound to the session port takes players. The
 * host routes every Game packet, sets the sender id itself, and keeps the roster and the shared
 * data; a joined player talks only to hostPeer_. Discovery travels as raw datagrams on the same
 * sockets, which the intercept hook catches before ENet parses them. Messages wait in inbox_ until
 * a game call moves them into queue_.
 */
#include "multiplayer/Mplay_Session.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>

namespace {

constexpr int kReliable = 0;    // channel of guaranteed delivery
constexpr int kUnreliable = 1;  // channel of everything else
constexpr int kChannels = 2;
// Peer slots used when the session sets no maximum, and also the cap on any maximum asked for.
constexpr size_t kNoLimitPeers = 1024;
// Most sessions one Find lists; further announces are ignored.
constexpr size_t kMaxFound = 256;
// How often a rejoining player asks the next host again (it may not know
// yet that it hosts) and how often a new host tries for the session's port.
constexpr int64_t kAskAgainMs = 250;
constexpr int64_t kPortAgainMs = 250;

// Maps each ENet host to the session that made it, so the plain intercept callback can reach the
// object; DestroyHost removes the entry before destroying the host.
std::unordered_map<ENetHost*, CMplaySession*> g_owners;

bool StartEnet() {
  static bool started = false;
  if (started) return true;
  // Never deinitialised: the global session may close its hosts during
  // program exit, after any handler registered here would have run.
  if (enet_initialize() != 0) return false;
  started = true;
  return true;
}

// Hosts that no session owns get 0, so ENet handles the datagram itself.
int ENET_CALLBACK InterceptThunk(ENetHost* host, ENetEvent*) {
  auto it = g_owners.find(host);
  return it == g_owners.end() ? 0 : it->second->Intercept(host);
}

ENetHost* MakeHost(const ENetAddress* at, size_t peers, CMplaySession* owner) {
  ENetHost* h = enet_host_create(at, peers, kChannels, 0, 0);
  if (!h) return nullptr;
  // ENet refuses packets larger than ReadMplayPacket would accept anyway.
  h->maximumPacketSize = kMplayMaxPacket;
  h->intercept = InterceptThunk;
  g_owners[h] = owner;
  return h;
}

// Seeded once per process; 0 is skipped because it names the system and never a player.
uint32_t RandomId() {
  static std::mt19937 rng(std::random_device{}());
  uint32_t v;
  do v = rng(); while (v == 0);
  return v;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Texts are cut to kMplayMaxText here, the same limit the writer applies, so the local copy
// DataWrite stores equals what peers receive.
RMplayPayload PayloadOf(uint8_t kind, uint32_t id, const RValue& v) {
  RMplayPayload p;
  p.kind = kind;
  p.id = id;
  p.isText = v.IsString();
  if (p.isText) {
    std::string_view s = v.str;
    p.text = std::string(s.substr(0, kMplayMaxText));
  } else {
    p.real = v.real;
  }
  return p;
}

RValue ValueOf(const RMplayPayload& p) {
  return p.isText ? RValue(std::string_view(p.text)) : RValue(p.real);
}

// Raw datagrams (discovery) beside ENet's own on the same socket. Only our
// packets start with the magic byte and a discovery type: ENet's header
// would need its compression flag for that first byte, which our hosts
// never set.
bool LooksLikeDiscovery(const uint8_t* d, size_t n) {
  return n >= 2 && d[0] == 0xD7 &&
         (d[1] == static_cast<uint8_t>(MplayPacketType::Discover) ||
          d[1] == static_cast<uint8_t>(MplayPacketType::Announce));
}

// Skips ENet's framing and writes straight to the host's socket; send failures are ignored, so a
// lost Discover only means fewer sessions are found.
void SendRaw(ENetHost* h, const ENetAddress& to, const std::vector<uint8_t>& bytes) {
  ENetBuffer b;
  b.data = const_cast<uint8_t*>(bytes.data());
  b.dataLength = bytes.size();
  enet_socket_send(h->socket, &to, &b, 1);
}

}  // namespace

// After the owners map, so it is destroyed first and may still use the map.
CMplaySession Mplay;

CMplaySession::CMplaySession(RMplayConfig config) : config_(std::move(config)) {}

// Ending here means a host still running at exit sends Leave to its players.
CMplaySession::~CMplaySession() { End(); }

// Only readies the connection: it splits an optional trailing :port off the address, checks the
// port, and resolves the host part once; no socket opens here. Example: "name:7000" gives host
// "name" and port 7000, while "name" keeps config_.port. An empty host leaves address_ empty, and
// Find then broadcasts.
bool CMplaySession::InitTcpip(std::string_view address) {
  if (connection_ != MplayConnection::None || !StartEnet()) return false;
  std::string host(address);
  uint16_t port = config_.port;
  if (size_t colon = host.rfind(':'); colon != std::string::npos) {
    std::string digits = host.substr(colon + 1);
    host.resize(colon);
    char* end = nullptr;
    long v = std::strtol(digits.c_str(), &end, 10);
    // Rejects an empty, non-numeric, zero or out-of-range port; if strtol stops early, *end is not
    // the terminator.
    if (digits.empty() || *end != '\0' || v <= 0 || v > 65535) return false;
    port = static_cast<uint16_t>(v);
  }
  // A name is looked up once, here: every search then goes to the address.
  ENetAddress resolved{};
  if (!host.empty() && enet_address_set_host(&resolved, host.c_str()) != 0) return false;
  address_ = host;
  addressHost_ = resolved.host;
  port_ = port;
  connection_ = MplayConnection::Tcpip;
  return true;
}

// Leaves any session, closes the finding socket and forgets the found sessions; InitTcpip may then
// be called again.
void CMplaySession::End() {
  EndSession();
  DestroyHost(client_);
  found_.clear();
  connection_ = MplayConnection::None;
}

void CMplaySession::DestroyHost(ENetHost*& host) {
  if (!host) return;
  // Removed from g_owners first, so ServiceHost can tell after an event that its host is gone.
  g_owners.erase(host);
  enet_host_destroy(host);
  host = nullptr;
}

bool CMplaySession::EnsureClient() {
  // The finding socket has a single peer slot, enough to reach one host; Join replaces it when
  // this player may host later.
  if (!client_) client_ = MakeHost(nullptr, 1, this);
  return client_ != nullptr;
}

// Binds the server socket to the session port on every interface, then picks random session and
// own ids. nextId_ starts at the own id, so joiners count upward from it. Fails if no connection
// is set, a session is already open, or the port cannot be bound.
bool CMplaySession::Create(std::string_view sessionName, int maxPlayers,
                           std::string_view playerName) {
  if (connection_ == MplayConnection::None || HaveSession()) return false;
  ENetAddress at{};
  at.host = ENET_HOST_ANY;
  at.port = port_;
  maxPlayers_ = std::max(0, maxPlayers);
  // The bind comes before any session state is set, so a failed bind leaves the runner without a
  // session.
  server_ = MakeHost(&at, Capacity(), this);
  if (!server_) return false;
  sessionName_ = std::string(sessionName.substr(0, kMplayMaxName));
  sessionId_ = RandomId();
  ownId_ = RandomId();
  hostId_ = ownId_;
  nextId_ = ownId_;
  ownName_ = std::string(playerName.substr(0, kMplayMaxName));
  others_.clear();
  line_.clear();
  // The migration setting is fixed when the session is created; later changes to migration_ do not
  // alter it.
  sessionMigrates_ = migration_;
  state_ = MplaySessionState::Created;
  return true;
}

// Example: maxPlayers_ 8 gives 8 peer slots, while 0 or 5000 gives 1024.
size_t CMplaySession::Capacity() const {
  // One slot more than the other players take, so a joiner of a full
  // session still connects and hears why it was refused.
  size_t peers = maxPlayers_ > 0 ? static_cast<size_t>(maxPlayers_) : kNoLimitPeers;
  return std::min(peers, kNoLimitPeers);
}

// Sends one Discover to the configured address, or to every broadcast address when none was given.
// It then services the client for findWaitMs while Intercept collects announces into found_, and
// returns how many arrived.
int CMplaySession::Find() {
  if (connection_ == MplayConnection::None || !EnsureClient()) return 0;
  found_.clear();
  RMplayPacket ask;
  ask.type = MplayPacketType::Discover;
  ask.guid = guid_;
  std::vector<uint8_t> bytes = WriteMplayPacket(ask);
  std::vector<uint32_t> targets;
  if (!address_.empty()) targets.push_back(addressHost_);
  for (const std::string& b : config_.broadcast) {
    ENetAddress to{};
    // Broadcast entries are used only when no address was given, and each must be a numeric IP.
    if (address_.empty() && enet_address_set_host_ip(&to, b.c_str()) == 0) targets.push_back(to.host);
  }
  for (uint32_t host : targets) {
    ENetAddress to{};
    to.host = host;
    to.port = port_;
    SendRaw(client_, to, bytes);
  }
  // Answers come within a short, fixed time; the first list is complete
  // without a second call.
  int64_t end = NowMs() + config_.findWaitMs;
  while (NowMs() < end && client_) WaitSlice(client_, end);
  return static_cast<int>(found_.size());
}

const RMplayFound* CMplaySession::Found(int n) const {
  return n >= 0 && n < static_cast<int>(found_.size()) ? &found_[n] : nullptr;
}

// Consumes every datagram that looks like discovery and returns 1 so ENet never parses it, even
// when it is malformed or belongs to another game; other datagrams return 0 and go on to ENet.
int CMplaySession::Intercept(ENetHost* host) {
  const uint8_t* d = host->receivedData;
  size_t n = host->receivedDataLength;
  if (!LooksLikeDiscovery(d, n)) return 0;
  std::optional<RMplayPacket> p = ReadMplayPacket(d, n);
  if (!p || p->guid != guid_) {
    if (!p) ++refused_;
    return 1;
  }
  // Only a host answers Discover, from whichever socket the request reached; after a migration the
  // client socket hosts as well.
  if (p->type == MplayPacketType::Discover && state_ == MplaySessionState::Created &&
      (host == server_ || host == client_)) {
    RMplayPacket a;
    a.type = MplayPacketType::Announce;
    a.guid = guid_;
    a.sessionId = sessionId_;
    a.name = sessionName_;
    a.players = static_cast<uint32_t>(others_.size() + 1);
    a.maxPlayers = static_cast<uint32_t>(maxPlayers_);
    a.migration = sessionMigrates_;
    SendRaw(host, host->receivedAddress, WriteMplayPacket(a));
  } else if (p->type == MplayPacketType::Announce && host == client_ && found_.size() < kMaxFound) {
    const ENetAddress& from = host->receivedAddress;
    // A session that answers twice from the same address, as through two broadcast addresses, is
    // listed once.
    bool known = std::any_of(found_.begin(), found_.end(), [&](const RMplayFound& f) {
      return f.sessionId == p->sessionId && f.address == from.host && f.port == from.port;
    });
    if (!known)
      found_.push_back({p->sessionId, p->name, from.host, from.port, p->maxPlayers, p->migration});
  }
  return 1;
}

// Connects to the nth found session, then waits up to joinWaitMs for the connection and the host's
// JoinAnswer; on acceptance it takes its id and the roster. Any failure resets the peer, clears
// the half-made state and returns false.
bool CMplaySession::Join(int n, std::string_view playerName) {
  if (connection_ == MplayConnection::None || HaveSession()) return false;
  const RMplayFound* f = Found(n);
  if (!f) return false;
  sessionName_ = f->name;
  sessionId_ = f->sessionId;
  // Clamped to kNoLimitPeers, so a large announced maximum cannot demand a larger host.
  maxPlayers_ = static_cast<int>(std::min<uint32_t>(f->maxPlayers, kNoLimitPeers));
  // A player that may host later takes connections on the same socket.
  if (f->migration) {
    DestroyHost(client_);
    // Capacity() uses the maxPlayers_ just set, so the rebuilt socket can take the whole session
    // if this runner takes over as host.
    client_ = MakeHost(nullptr, Capacity(), this);
  }
  if (!EnsureClient()) return false;
  ENetAddress at{};
  at.host = f->address;
  at.port = f->port;
  hostPeer_ = enet_host_connect(client_, &at, kChannels, 0);
  if (!hostPeer_) return false;
  // Until the host answers, the own player is not set: a Leave or a lost
  // connection meanwhile ends the wait.
  ownName_ = std::string(playerName.substr(0, kMplayMaxName));
  joinAnswered_ = false;
  state_ = MplaySessionState::Joined;
  RMplayPacket ask;
  ask.type = MplayPacketType::JoinRequest;
  ask.guid = guid_;
  ask.name = ownName_;
  int64_t end = NowMs() + config_.joinWaitMs;
  auto connected = [&] { return hostPeer_ && hostPeer_->state == ENET_PEER_STATE_CONNECTED; };
  // Each step short-circuits: nothing is sent without a connection, there is no wait for an answer
  // if the send fails, and a refusal also fails.
  bool ok = WaitUntil(end, connected) && SendTo(hostPeer_, ask, true) &&
            WaitUntil(end, [&] { return joinAnswered_; }) && joinAnswer_.accepted;
  if (!ok) {
    if (hostPeer_) enet_peer_reset(hostPeer_);
    hostPeer_ = nullptr;
    state_ = MplaySessionState::None;
    ownId_ = 0;
    others_.clear();
    return false;
  }
  ownId_ = joinAnswer_.playerId;
  AdoptRoster(joinAnswer_);
  return true;
}

// Example: roster [7, 3, 9] with own id 9 gives host 7, others [7, 3] and line [3, 9]. The own id
// stays in line_ so that TryNextHost can reach it.
void CMplaySession::AdoptRoster(const RMplayPacket& answer) {
  // The host lists itself first, then the players in join order.
  sessionMigrates_ = answer.migration;
  hostId_ = answer.roster.empty() ? 0 : answer.roster.front().id;
  others_.clear();
  line_.clear();
  for (const RMplayPlayer& pl : answer.roster) {
    if (pl.id != ownId_) others_.push_back(pl);
    if (pl.id != hostId_) line_.push_back(pl.id);
  }
}

// Pumps the client socket in short slices until done holds, time runs out or the session ends,
// then checks done once more so a late success still counts.
bool CMplaySession::WaitUntil(int64_t end, const std::function<bool()>& done) {
  while (!done() && NowMs() < end && HaveSession()) WaitSlice(client_, end);
  return done();
}

// Never waits more than 5 ms at once, and runs the whileWaiting hook after each slice during Find,
// Join and leaving.
void CMplaySession::WaitSlice(ENetHost* host, int64_t end) {
  int64_t left = std::max<int64_t>(0, end - NowMs());
  ServiceHost(host, static_cast<int>(std::min<int64_t>(left, 5)));
  if (config_.whileWaiting) config_.whileWaiting();
}

// A host sends Leave to every player, disconnects them gracefully, and services until they are
// gone or leaveWaitMs passes; a joined player only disconnects from its host. Both paths then
// reset any stray peers on the client socket, close the server socket and clear the session state.
void CMplaySession::EndSession() {
  if (state_ == MplaySessionState::Created) {
    RMplayPacket bye;
    bye.type = MplayPacketType::Leave;
    bye.playerId = ownId_;
    for (auto& [peer, id] : peerIds_) {
      SendTo(peer, bye, true);
      enet_peer_disconnect_later(peer, 0);
    }
    int64_t end = NowMs() + config_.leaveWaitMs;
    while (!peerIds_.empty() && NowMs() < end) {
      // Players may be connected to either socket (after a migration both).
      if (server_ && client_) ServiceHost(server_, 0);
      WaitSlice(client_ ? client_ : server_, end);
    }
  } else if (state_ == MplaySessionState::Joined && hostPeer_) {
    enet_peer_disconnect_later(hostPeer_, 0);
    int64_t end = NowMs() + config_.leaveWaitMs;
    while (hostPeer_ && NowMs() < end) WaitSlice(client_, end);
    // Forced reset if the host did not confirm the disconnect in time.
    if (hostPeer_) enet_peer_reset(hostPeer_);
  }
  // Whatever is still connected to the finding socket goes with the session.
  if (client_)
    for (size_t i = 0; i < client_->peerCount; ++i)
      if (client_->peers[i].state != ENET_PEER_STATE_DISCONNECTED) enet_peer_reset(&client_->peers[i]);
  DestroyHost(server_);
  LoseSession();
}

// Clears the session state but keeps the client socket, data_, inbox_ and queue_.
void CMplaySession::LoseSession() {
  hostPeer_ = nullptr;
  peerIds_.clear();
  strangers_.clear();
  awaited_.clear();
  others_.clear();
  line_.clear();
  migrating_ = false;
  ownId_ = hostId_ = 0;
  dataDrops_.clear();
  state_ = MplaySessionState::None;
}

// Without migration, or before an id was given, the session is simply lost; otherwise the old host
// is forgotten and the walk down line_ begins.
void CMplaySession::HostLost() {
  if (hostPeer_) enet_peer_disconnect_now(hostPeer_, 0);
  hostPeer_ = nullptr;
  if (!sessionMigrates_ || ownId_ == 0) return LoseSession();
  Forget(hostId_);
  migrating_ = true;
  TryNextHost();
}

void CMplaySession::Forget(uint32_t id) {
  std::erase(line_, id);
  std::erase_if(others_, [&](const RMplayPlayer& pl) { return pl.id == id; });
}

void CMplaySession::TryNextHost() {
  // Everyone walks the same line, so they agree on the next host; one that
  // cannot be reached or refuses is passed over.
  while (!line_.empty()) {
    uint32_t next = line_.front();
    if (next == ownId_) return BecomeHost();
    auto it = std::find_if(others_.begin(), others_.end(), [&](const RMplayPlayer& pl) { return pl.id == next; });
    // An entry with no known address cannot be dialled and is passed over like a refusal.
    if (it != others_.end() && it->address != 0) {
      ENetAddress at{};
      at.host = it->address;
      at.port = it->port;
      hostPeer_ = enet_host_connect(client_, &at, kChannels, 0);
      // Only the connect starts here; DriveMigration sends the rejoin request once connected and
      // judges the answer.
      if (hostPeer_) {
        candidate_ = next;
        candidateEnd_ = NowMs() + config_.joinWaitMs;
        nextAsk_ = 0;
        joinAnswered_ = false;
        return;
      }
    }
    Forget(next);
  }
  // No one is left to host, so the session is over for this player.
  LoseSession();
}

// Makes this player the host without a new socket: the others reconnect to its existing client
// socket. Each player still in line_ gets an awaited_ deadline, after which ExpireWaits drops
// them.
void CMplaySession::BecomeHost() {
  migrating_ = false;
  state_ = MplaySessionState::Created;
  hostId_ = ownId_;
  nextId_ = ownId_;
  std::erase(line_, ownId_);
  // The others get time to notice and to pass over a candidate first.
  int64_t until = NowMs() + 2 * static_cast<int64_t>(config_.joinWaitMs);
  for (uint32_t id : line_) awaited_[id] = until;
  nextPortTry_ = 0;
  TryOpenDiscovery();
}

void CMplaySession::TryOpenDiscovery() {
  // New players find the session on its port once the old host has let
  // it go; the players rejoining come to this player's own socket.
  if (state_ != MplaySessionState::Created || server_ || NowMs() < nextPortTry_) return;
  nextPortTry_ = NowMs() + kPortAgainMs;
  ENetAddress at{};
  at.host = ENET_HOST_ANY;
  at.port = port_;
  server_ = MakeHost(&at, Capacity(), this);
}

// Called from Service while migrating. An accepted answer for this id ends the migration with the
// new roster, and NotPlayer ends the session. Any other refusal, or silence past candidateEnd_,
// moves on to the next in line.
void CMplaySession::DriveMigration() {
  if (!migrating_ || !hostPeer_) return;
  if (joinAnswered_) {
    if (joinAnswer_.accepted && joinAnswer_.playerId == ownId_) {
      migrating_ = false;
      AdoptRoster(joinAnswer_);
      return;
    }
    // The new host no longer waits for this player: the session went on without it.
    if (joinAnswer_.refusal == MplayRefusal::NotPlayer) {
      enet_peer_disconnect_now(hostPeer_, 0);
      return LoseSession();
    }
  } else if (NowMs() < candidateEnd_) {
    if (hostPeer_->state == ENET_PEER_STATE_CONNECTED && NowMs() >= nextAsk_) {
      RMplayPacket ask;
      ask.type = MplayPacketType::JoinRequest;
      ask.guid = guid_;
      ask.name = ownName_;
      ask.rejoinId = ownId_;
      SendTo(hostPeer_, ask, true);
      nextAsk_ = NowMs() + kAskAgainMs;
    }
    return;
  }
  // Refused or silent: the next in line.
  enet_peer_disconnect_now(hostPeer_, 0);
  hostPeer_ = nullptr;
  Forget(candidate_);
  TryNextHost();
}

// Handles two kinds of deadline. strangers_ holds peers that connected but sent no JoinRequest
// within joinWaitMs, and each expired one is reset. awaited_ holds players a new host expects
// back, and each one past its deadline is forgotten and announced as removed.
void CMplaySession::ExpireWaits() {
  int64_t now = NowMs();
  for (auto it = strangers_.begin(); it != strangers_.end();) {
    if (now < it->second) {
      ++it;
      continue;
    }
    enet_peer_reset(it->first);  // connected but never asked to join
    it = strangers_.erase(it);
  }
  for (auto it = awaited_.begin(); it != awaited_.end();) {
    if (now < it->second) {
      ++it;
      continue;
    }
    RMplayPacket removed;
    removed.type = MplayPacketType::PlayerRemoved;
    removed.playerId = it->first;
    Forget(it->first);
    it = awaited_.erase(it);
    // The removal reaches only players already back in peerIds_.
    Relay(removed, 0, true);
  }
}

// Puts the own player first, with no address, then the others in roster order; the list is empty
// until an id is given. A host sends this as the roster, which is why the host leads it.
std::vector<RMplayPlayer> CMplaySession::Players() const {
  std::vector<RMplayPlayer> all;
  if (!HaveSession() || ownId_ == 0) return all;
  all.push_back({ownId_, ownName_});
  all.insert(all.end(), others_.begin(), others_.end());
  return all;
}

// The first match wins, since names need not be unique; 0 means no player has that name.
uint32_t CMplaySession::PlayerIdByName(std::string_view name) const {
  for (const RMplayPlayer& p : Players())
    if (p.name == name) return p.id;
  return 0;
}

// Drains both sockets without waiting. If a session survives those events, it then drives
// migration, expires deadlines and retries the port.
void CMplaySession::Service() {
  if (server_) ServiceHost(server_, 0);
  if (client_) ServiceHost(client_, 0);
  if (!HaveSession()) return;
  DriveMigration();
  ExpireWaits();
  TryOpenDiscovery();
}

// Handles at most 10,000 events per call, so a steady stream cannot hold the caller forever.
// enet_host_check_events takes events already queued, and enet_host_service then polls the socket
// again.
void CMplaySession::ServiceHost(ENetHost* host, int waitMs) {
  ENetEvent e;
  int r = enet_host_service(host, &e, static_cast<enet_uint32>(std::max(0, waitMs)));
  // After the first event, take what is already there without waiting.
  for (int taken = 0; r > 0 && taken < 10000; ++taken) {
    HandleEvent(e);
    if (!g_owners.count(host)) return;  // the event ended the session
    r = enet_host_check_events(host, &e);
    if (r <= 0) r = enet_host_service(host, &e, 0);
  }
}

void CMplaySession::HandleEvent(ENetEvent& e) {
  switch (e.type) {
    case ENET_EVENT_TYPE_RECEIVE: {
      std::optional<RMplayPacket> p = ReadMplayPacket(e.packet->data, e.packet->dataLength);
      int channel = e.channelID;
      // The packet is freed right after parsing, so nothing below may use e.packet.
      enet_packet_destroy(e.packet);
      if (!p) {
        ++refused_;
        return;
      }
      HandlePacket(e.peer, *p, channel);
      break;
    }
    case ENET_EVENT_TYPE_CONNECT:
      // Applies the configured loss timeout to every new peer; 0 keeps ENet's defaults.
      if (config_.lostAfterMs > 0) {
        auto ms = static_cast<enet_uint32>(config_.lostAfterMs);
        enet_peer_timeout(e.peer, 0, ms, ms);
      }
      // Every peer except the host being joined must send a JoinRequest before this deadline, or
      // ExpireWaits resets it.
      if (e.peer != hostPeer_) strangers_[e.peer] = NowMs() + config_.joinWaitMs;
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      strangers_.erase(e.peer);
      PeerGone(e.peer);
      break;
    default:
      break;
  }
}

// A host answers joins, game packets and leaves from any peer; a joined player listens only to
// hostPeer_.
void CMplaySession::HandlePacket(ENetPeer* peer, const RMplayPacket& p, int channel) {
  if (state_ == MplaySessionState::Created) {
    if (p.type == MplayPacketType::JoinRequest) return HostJoin(peer, p);
    if (p.type == MplayPacketType::Game) return HostGame(peer, p, channel);
    if (p.type == MplayPacketType::Leave) enet_peer_disconnect_later(peer, 0);
    return;
  }
  if (peer != hostPeer_) return;
  switch (p.type) {
    case MplayPacketType::JoinAnswer:
      joinAnswer_ = p;
      joinAnswered_ = true;
      break;
    case MplayPacketType::PlayerAdded:
      // Capped at kMplayMaxRoster, so others_ stays within what a JoinAnswer may carry.
      if (p.player.id != ownId_ && others_.size() < kMplayMaxRoster) {
        others_.push_back(p.player);
        line_.push_back(p.player.id);
      }
      break;
    case MplayPacketType::PlayerRemoved:
      Forget(p.playerId);
      break;
    case MplayPacketType::Game:
      if (ownId_ != 0) Deliver(p.from, p.payload);
      break;
    case MplayPacketType::Leave:
      HostLost();
      break;
    default:
      break;
  }
}

// A second request on a known peer gets no answer, and rejoins go to HostRejoin; a wrong guid or a
// full session gets a refusal and a graceful disconnect. Otherwise the joiner gets the next free
// id and a roster with itself last. The others hear PlayerAdded before the joiner enters peerIds_,
// so it is not told about itself.
void CMplaySession::HostJoin(ENetPeer* peer, const RMplayPacket& p) {
  RMplayPacket a;
  a.type = MplayPacketType::JoinAnswer;
  a.migration = sessionMigrates_;
  if (peerIds_.count(peer)) return;  // asked twice: the first answer stands
  strangers_.erase(peer);
  if (p.rejoinId != 0 && p.guid == guid_) {
    if (HostRejoin(peer, p, a)) return;
  } else if (p.guid != guid_)
    a.refusal = MplayRefusal::WrongGame;
  else if (maxPlayers_ > 0 && static_cast<int>(others_.size()) + 1 >= maxPlayers_)
    a.refusal = MplayRefusal::Full;
  // Full means the host plus the others reach maxPlayers_: with 4 and 3 others, 3 + 1 >= 4
  // refuses.
  if (a.refusal != MplayRefusal::None) {
    SendTo(peer, a, true);
    enet_peer_disconnect_later(peer, 0);
    return;
  }
  auto taken = [&](uint32_t id) {
    return id == 0 || id == ownId_ ||
           std::any_of(others_.begin(), others_.end(), [&](const RMplayPlayer& pl) { return pl.id == id; });
  };
  // Skips 0, the own id and ids in use; on overflow the counter wraps to 0, which is also skipped.
  do ++nextId_; while (taken(nextId_));
  RMplayPlayer joiner{nextId_, p.name, peer->address.host, peer->address.port};
  a.accepted = true;
  a.playerId = joiner.id;
  a.roster = Players();
  a.roster.push_back(joiner);
  SendTo(peer, a, true);
  RMplayPacket added;
  added.type = MplayPacketType::PlayerAdded;
  added.player = joiner;
  Relay(added, 0, true);
  others_.push_back(joiner);
  line_.push_back(joiner.id);
  peerIds_[peer] = joiner.id;
}

// Accepts only an id that is both awaited and still in others_, updates its address to the new
// connection, and answers with the current roster. Otherwise it sets NotPlayer and returns false,
// and HostJoin sends the refusal.
bool CMplaySession::HostRejoin(ENetPeer* peer, const RMplayPacket& p, RMplayPacket& a) {
  // Only a player of this session the new host still waits for comes back.
  auto waiting = awaited_.find(p.rejoinId);
  auto it = std::find_if(others_.begin(), others_.end(), [&](const RMplayPlayer& pl) { return pl.id == p.rejoinId; });
  if (waiting == awaited_.end() || it == others_.end()) {
    a.refusal = MplayRefusal::NotPlayer;
    return false;
  }
  awaited_.erase(waiting);
  it->address = peer->address.host;
  it->port = peer->address.port;
  a.accepted = true;
  a.playerId = p.rejoinId;
  a.roster = Players();
  SendTo(peer, a, true);
  peerIds_[peer] = p.rejoinId;
  return true;
}

// Ignores peers without an id, overwrites from, and routes by to: shared data goes through
// HostData, 0 goes to everyone including this host, the host's id to this runner only, and any
// other id to that player's peer; unknown targets are dropped. The incoming channel's reliability
// is kept.
void CMplaySession::HostGame(ENetPeer* peer, RMplayPacket p, int channel) {
  auto it = peerIds_.find(peer);
  if (it == peerIds_.end()) return;
  p.from = it->second;  // a player speaks only for itself
  bool reliable = channel == kReliable;
  if (p.payload.kind == 0) return HostData(peer, p, reliable);
  if (p.to == 0) {
    Deliver(p.from, p.payload);
    Relay(p, p.from, reliable);
  } else if (p.to == ownId_) {
    Deliver(p.from, p.payload);
  } else {
    for (auto& [other, id] : peerIds_)
      if (id == p.to) SendTo(other, p, reliable);
  }
}

// Shared data is everyone's: kept here and passed on to all, or, past the
// caps, to no one.
void CMplaySession::HostData(ENetPeer* peer, RMplayPacket& p, bool reliable) {
  p.to = 0;
  if (Share(p.from, p.payload)) {
    Relay(p, p.from, reliable);
    return;
  }
  // Each refused write counts against its sender, who is expelled at dataDropsBeforeDisconnect.
  if (++dataDrops_[p.from] >= config_.dataDropsBeforeDisconnect) Expel(peer);
}

// PeerGone runs before the disconnect, while the peer still maps to an id, so the other players
// hear PlayerRemoved.
void CMplaySession::Expel(ENetPeer* peer) {
  PeerGone(peer);
  strangers_.erase(peer);
  enet_peer_disconnect_now(peer, 0);
}

// For a joined player only the host's loss matters: it starts a migration, or during one drops the
// candidate and tries the next. For a host, the lost player is forgotten, its drop count erased
// and everyone told.
void CMplaySession::PeerGone(ENetPeer* peer) {
  if (state_ == MplaySessionState::Joined) {
    if (peer != hostPeer_) return;
    hostPeer_ = nullptr;  // ENet has let it go already
    if (!migrating_) return HostLost();
    Forget(candidate_);
    return TryNextHost();
  }
  auto it = peerIds_.find(peer);
  if (it == peerIds_.end()) return;
  uint32_t id = it->second;
  peerIds_.erase(it);
  dataDrops_.erase(id);
  Forget(id);
  RMplayPacket removed;
  removed.type = MplayPacketType::PlayerRemoved;
  removed.playerId = id;
  Relay(removed, 0, true);
}

// Reliable packets go on channel 0; the rest go on channel 1 with fragments also unreliable. The
// host is flushed at once, so the send does not wait for the next service.
bool CMplaySession::SendTo(ENetPeer* peer, const RMplayPacket& p, bool reliable) {
  std::vector<uint8_t> bytes = WriteMplayPacket(p);
  ENetPacket* packet = enet_packet_create(
      bytes.data(), bytes.size(),
      reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
  if (!packet) return false;
  // When the send fails ENet has not queued the packet, so it must be freed here.
  if (enet_peer_send(peer, reliable ? kReliable : kUnreliable, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  enet_host_flush(peer->host);
  return true;
}

// Sends to every player with an id except one, and 0 excludes nobody since no player has id 0. It
// keeps going after a failure and reports whether every send succeeded.
bool CMplaySession::Relay(const RMplayPacket& p, uint32_t except, bool reliable) {
  bool ok = true;
  for (auto& [peer, id] : peerIds_)
    if (id != except) ok = SendTo(peer, p, reliable) && ok;
  return ok;
}

// Shared data is applied at once. Messages wait in inbox_ within inboxMessages and inboxTextBytes,
// and any beyond either limit is counted in dropped_.
void CMplaySession::Deliver(uint32_t sender, RMplayPayload payload) {
  if (payload.kind == 0) {
    Share(sender, payload);
    return;
  }
  if (inbox_.size() >= config_.inboxMessages ||
      inboxText_ + payload.text.size() > config_.inboxTextBytes) {
    ++dropped_;
    return;
  }
  inboxText_ += payload.text.size();
  inbox_.emplace_back(sender, std::move(payload));
}

// Shared values are kept as they arrive: only messages wait for the game.
bool CMplaySession::Share(uint32_t sender, const RMplayPayload& payload) {
  if (sender == 0) return false;  // system messages are not the game's
  // A refused value is counted and not stored, and the false result stops HostData from relaying
  // it.
  if (!data_.Admits(sender, payload.id, payload.text.size(), config_.data)) {
    ++dropped_;
    return false;
  }
  data_.Set(payload.id, sender, ValueOf(payload));
  return true;
}

// Services first so the target check sees the latest roster; to must be 0, the own id or a known
// player. A joined player hands everything to its host, while a host delivers to itself, relays to
// everyone, or sends to the one peer.
bool CMplaySession::Send(uint32_t to, uint32_t id, const RValue& value, bool guaranteed) {
  if (connection_ == MplayConnection::None || !HaveSession() || ownId_ == 0) return false;
  Service();
  if (!HaveSession()) return false;
  if (to != 0 && to != ownId_ &&
      std::none_of(others_.begin(), others_.end(), [&](const RMplayPlayer& p) { return p.id == to; }))
    return false;
  RMplayPacket p;
  p.type = MplayPacketType::Game;
  p.from = ownId_;
  p.to = to;
  p.payload = PayloadOf(1, id, value);
  if (state_ == MplaySessionState::Joined) return SendTo(hostPeer_, p, guaranteed);
  if (to == ownId_) {
    Deliver(ownId_, p.payload);
    return true;
  }
  if (to == 0) return Relay(p, 0, guaranteed);
  for (auto& [peer, pid] : peerIds_)
    if (pid == to) return SendTo(peer, p, guaranteed);
  return false;
}

// The local copy is stored as kOwn, outside the caps, only once the send succeeded. The host
// relays a joined player's write to the others but never echoes it back.
bool CMplaySession::DataWrite(int64_t index, const RValue& value) {
  if (connection_ == MplayConnection::None || !HaveSession() || ownId_ == 0) return false;
  if (index < 0 || index > kMplayMaxDataIndex) return false;
  RMplayPacket p;
  p.type = MplayPacketType::Game;
  p.from = ownId_;
  p.to = 0;
  p.payload = PayloadOf(0, static_cast<uint32_t>(index), value);
  bool sent = state_ == MplaySessionState::Joined ? SendTo(hostPeer_, p, guaranteedData_)
                                                  : Relay(p, 0, guaranteedData_);
  if (sent) data_.Set(static_cast<uint32_t>(index), CMplayData::kOwn, ValueOf(p.payload));
  return sent;
}

// Moving the inbox services the sockets first, so the value read includes data that just arrived;
// out-of-range indices give the undefined value.
RValue CMplaySession::DataRead(int64_t index) {
  MoveInbox();
  if (index < 0 || index > kMplayMaxDataIndex) return RValue();
  return data_.Get(static_cast<uint32_t>(index));
}

// Services the sockets, then moves each inbox message into queue_; messages the full queue refuses
// are counted in dropped_. The inbox and its text tally are emptied either way.
void CMplaySession::MoveInbox() {
  if (connection_ == MplayConnection::None) return;
  Service();
  for (auto& [sender, payload] : inbox_) {
    if (sender == 0) continue;  // system messages are not the game's
    if (!queue_.Append({sender, 1, payload.id, ValueOf(payload)})) ++dropped_;
  }
  inbox_.clear();
  inboxText_ = 0;
}

// Takes the oldest matching message into current_, where the game reads its sender, id and value.
bool CMplaySession::Receive(uint32_t sender) {
  if (connection_ == MplayConnection::None) return false;
  MoveInbox();
  std::optional<RMplayMessage> m = queue_.Take(sender);
  if (!m) return false;
  current_ = {m->sender, m->id, m->value};
  return true;
}

int CMplaySession::Count(uint32_t sender) {
  if (connection_ == MplayConnection::None) return 0;
  MoveInbox();
  return queue_.Count(sender);
}

// The inbox is moved first, so messages that have already arrived are cleared too.
void CMplaySession::Clear(uint32_t sender) {
  if (connection_ == MplayConnection::None) return;
  MoveInbox();
  queue_.Clear(sender);
}
