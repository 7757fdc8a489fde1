/*
 * Encodes and decodes the session protocol. WriteMplayPacket emits the magic byte, then the type
 * byte, then a body that PutBody lays out for each type. ReadMplayPacket checks the size and the
 * magic byte, then GetBody reads the same fields in the same order through a Reader that fails
 * softly. A packet is returned only if the reader never failed and used every byte; otherwise
 * g_refused counts it. Payloads and roster players each have a put/get pair that both directions
 * share.
 */
#include "multiplayer/Mplay_Packet.h"

#include <algorithm>
#include <cstring>

namespace {

// Every packet starts with this byte, so stray datagrams on the port are
// refused before anything else is read.
constexpr uint8_t kMagic = 0xD7;

// Counts every packet ReadMplayPacket refuses, whether at the header check or after parsing;
// nothing resets it.
uint64_t g_refused = 0;

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  void U32(uint32_t v) { Bytes(&v, 4); }
  void F64(double v) { Bytes(&v, 8); }
  void Raw(const void* p, size_t n) { Bytes(p, n); }
  // Cuts the text to limit bytes and writes the cut length, so a reader using the same limit
  // accepts what this wrote.
  void Str(const std::string& s, uint32_t limit) {
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(s.size(), limit));
    U32(n);
    Raw(s.data(), n);
  }

 private:
  // The machines this runs on are little-endian, as the format is.
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  std::vector<uint8_t>& out_;
};

// Reads fields in order; the first read past the end or past a limit marks
// the reader failed and every later read gives zero.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), left_(size) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return left_ == 0; }
  void Fail() { ok_ = false; }
  // A value as the writer put it (memory order, see Writer).
  template <class T>
  T Get() {
    T v{};
    Bytes(&v, sizeof v);
    return v;
  }
  uint8_t U8() { return Get<uint8_t>(); }
  uint32_t U32() { return Get<uint32_t>(); }
  double F64() { return Get<double>(); }
  // Only 0 and 1 are valid flags; any other byte fails the reader, so each flag has one encoding.
  bool Flag() {
    uint8_t v = U8();
    if (v > 1) Fail();
    return v == 1;
  }
  std::string Str(uint32_t limit) {
    uint32_t n = U32();
    // The length is checked against the limit and against the bytes left before anything is
    // copied, so a forged length cannot allocate a huge string or read past the buffer.
    if (!ok_ || n > limit || n > left_) {
      Fail();
      return {};
    }
    std::string s(reinterpret_cast<const char*>(p_), n);
    Skip(n);
    return s;
  }
  void Raw(void* out, size_t n) { Bytes(out, n); }
  const uint8_t* Here() const { return p_; }
  size_t Left() const { return left_; }
  void Skip(size_t n) {
    p_ += n;
    left_ -= n;
  }

 private:
  // Once failed, the reader stays failed and leaves out untouched, which is why Get starts from a
  // value-initialised T and returns zero.
  void Bytes(void* out, size_t n) {
    if (!ok_ || n > left_) {
      ok_ = false;
      return;
    }
    std::memcpy(out, p_, n);
    Skip(n);
  }
  const uint8_t* p_;
  size_t left_;
  bool ok_ = true;
};

void PutPayload(Writer& w, const RMplayPayload& p) {
  w.U8(p.kind);
  w.U32(p.id);
  w.U8(p.isText ? 1 : 0);
  if (p.isText)
    w.Str(p.text, kMplayMaxText);
  else
    w.F64(p.real);
}

RMplayPayload GetPayload(Reader& r) {
  RMplayPayload p;
  p.kind = r.U8();
  // Kind 0 is shared data and kind 1 is a message; any other kind fails. Only data indices are
  // range-checked, and message ids may take any value.
  if (p.kind > 1) r.Fail();
  p.id = r.U32();
  if (p.kind == 0 && p.id > kMplayMaxDataIndex) r.Fail();
  p.isText = r.Flag();
  if (p.isText)
    p.text = r.Str(kMplayMaxText);
  else
    p.real = r.F64();
  return p;
}

void PutPlayer(Writer& w, const RMplayPlayer& pl) {
  w.U32(pl.id);
  w.Raw(&pl.address, 4);  // network order as it stands
  w.Raw(&pl.port, 2);
  w.Str(pl.name, kMplayMaxName);
}

RMplayPlayer GetPlayer(Reader& r) {
  RMplayPlayer pl;
  pl.id = r.U32();
  if (pl.id == 0) r.Fail();  // 0 names the system, never a player
  r.Raw(&pl.address, 4);
  r.Raw(&pl.port, 2);
  pl.name = r.Str(kMplayMaxName);
  return pl;
}

// Each case writes exactly what GetBody reads, in the same order; changing one side without the
// other breaks every packet of that type.
void PutBody(Writer& w, const RMplayPacket& p) {
  switch (p.type) {
    case MplayPacketType::JoinRequest:
      w.Raw(p.guid.data(), p.guid.size());
      w.Str(p.name, kMplayMaxName);
      w.U32(p.rejoinId);
      break;
    case MplayPacketType::JoinAnswer:
      w.U8(p.accepted ? 1 : 0);
      w.U8(static_cast<uint8_t>(p.refusal));
      w.U32(p.playerId);
      w.U8(p.migration ? 1 : 0);
      w.U32(static_cast<uint32_t>(p.roster.size()));
      for (const RMplayPlayer& pl : p.roster) PutPlayer(w, pl);
      break;
    case MplayPacketType::PlayerAdded:
      PutPlayer(w, p.player);
      break;
    case MplayPacketType::PlayerRemoved:
    case MplayPacketType::Leave:
      w.U32(p.playerId);
      break;
    case MplayPacketType::Game:
      w.U32(p.from);
      w.U32(p.to);
      PutPayload(w, p.payload);
      break;
    case MplayPacketType::Discover:
      w.Raw(p.guid.data(), p.guid.size());
      break;
    case MplayPacketType::Announce:
      w.Raw(p.guid.data(), p.guid.size());
      w.U32(p.sessionId);
      w.Str(p.name, kMplayMaxName);
      w.U32(p.players);
      w.U32(p.maxPlayers);
      w.U8(p.migration ? 1 : 0);
      break;
  }
}

void GetBody(Reader& r, RMplayPacket& p) {
  switch (p.type) {
    case MplayPacketType::JoinRequest:
      r.Raw(p.guid.data(), p.guid.size());
      p.name = r.Str(kMplayMaxName);
      p.rejoinId = r.U32();
      break;
    case MplayPacketType::JoinAnswer: {
      p.accepted = r.Flag();
      uint8_t refusal = r.U8();
      // Refusal bytes above the last enumerator fail, so the cast below only yields named
      // MplayRefusal values.
      if (refusal > static_cast<uint8_t>(MplayRefusal::NotPlayer)) r.Fail();
      p.refusal = static_cast<MplayRefusal>(refusal);
      p.playerId = r.U32();
      p.migration = r.Flag();
      uint32_t n = r.U32();
      // Each entry takes its fixed bytes at least: a count beyond what remains is a lie.
      if (n > kMplayMaxRoster || n > r.Left() / kMplayPlayerFixed) r.Fail();
      // Example: with 140 bytes left, 140 / 14 = 10 entries fit, so a count of 11 fails before any
      // entry is read. The loop also stops at the first bad entry.
      for (uint32_t i = 0; r.ok() && i < n; ++i) p.roster.push_back(GetPlayer(r));
      // An accepted answer must carry the joiner's id, and 0 is never a player.
      if (p.accepted && p.playerId == 0) r.Fail();
      break;
    }
    case MplayPacketType::PlayerAdded:
      p.player = GetPlayer(r);
      break;
    case MplayPacketType::PlayerRemoved:
    case MplayPacketType::Leave:
      p.playerId = r.U32();
      break;
    case MplayPacketType::Game:
      p.from = r.U32();
      p.to = r.U32();
      p.payload = GetPayload(r);
      break;
    case MplayPacketType::Discover:
      r.Raw(p.guid.data(), p.guid.size());
      break;
    case MplayPacketType::Announce:
      r.Raw(p.guid.data(), p.guid.size());
      p.sessionId = r.U32();
      p.name = r.Str(kMplayMaxName);
      p.players = r.U32();
      p.maxPlayers = r.U32();
      p.migration = r.Flag();
      break;
    // Type bytes outside the enum land here and fail the whole packet.
    default:
      r.Fail();
  }
}

}  // namespace

void WriteMplayPayload(const RMplayPayload& p, std::vector<uint8_t>& out) {
  Writer w(out);
  PutPayload(w, p);
}

std::optional<RMplayPayload> ReadMplayPayload(const uint8_t* data, size_t size) {
  Reader r(data, size);
  RMplayPayload p = GetPayload(r);
  // Trailing bytes refuse the payload just as a short read does.
  if (!r.ok() || !r.AtEnd()) return std::nullopt;
  return p;
}

std::vector<uint8_t> WriteMplayPacket(const RMplayPacket& p) {
  std::vector<uint8_t> out;
  Writer w(out);
  w.U8(kMagic);
  w.U8(static_cast<uint8_t>(p.type));
  PutBody(w, p);
  return out;
}

std::optional<RMplayPacket> ReadMplayPacket(const uint8_t* data, size_t size) {
  // The size, the magic byte and the 2-byte header are checked before a Reader is built. The type
  // byte is cast without a check because GetBody's default case rejects unknown values.
  if (data == nullptr || size < 2 || size > kMplayMaxPacket || data[0] != kMagic) {
    ++g_refused;
    return std::nullopt;
  }
  Reader r(data + 2, size - 2);
  RMplayPacket p;
  p.type = static_cast<MplayPacketType>(data[1]);
  GetBody(r, p);
  if (!r.ok() || !r.AtEnd()) {
    ++g_refused;
    return std::nullopt;
  }
  return p;
}

uint64_t MplayRefusedPackets() { return g_refused; }
