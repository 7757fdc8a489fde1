/*
 * Binds the mplay_ script functions to the Mplay session object and registers them by name. Most
 * functions first check Connected or InSession and leave the result untouched when the check
 * fails. Player arguments go through ArgPlayer, which accepts an id or a name. mplay_player_find
 * copies the current players into g_players, which mplay_player_name and mplay_player_id index, so
 * both see the list as of the last find. TCP/IP is the only transport; the other init functions
 * return 0.
 */
#include "multiplayer/Function_Multiplayer.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <optional>
#include <string>
#include <vector>

#include "code/Code_Function.h"
#include "gamefile/Game_Data.h"
#include "multiplayer/Mplay_Session.h"

namespace {

// The players of the last mplay_player_find.
std::vector<RMplayPlayer> g_players;

bool Connected() { return Mplay.Connection() != MplayConnection::None; }
bool InSession() { return Connected() && Mplay.State() != MplaySessionState::None; }

// A player argument: a number is a player id (0 = all), a text the player
// of that name. Nothing when the name belongs to no player.
std::optional<uint32_t> ArgPlayer(const RValue* args, int i) {
  if (!args[i].IsString()) return static_cast<uint32_t>(ArgInt(args, i));
  uint32_t id = Mplay.PlayerIdByName(ArgText(args, i));
  // A lookup result of 0 means no player has that name. It is kept apart from a numeric 0, which
  // means all players.
  if (id == 0) return std::nullopt;
  return id;
}

// The transports this platform lacks report failure.
BUILTIN(MplayInitUnavailable) { result.SetReal(0); }

BUILTIN(MplayInitTcpip) {
  // The game's GUID is handed to the session object before the transport starts.
  Mplay.SetGuid(GameGuid);
  result.SetReal(BoolReal(Mplay.InitTcpip(ArgText(args, 0))));
}

BUILTIN(MplayConnectStatus) { result.SetReal(static_cast<int>(Mplay.Connection())); }

BUILTIN(MplayEnd) {
  Mplay.End();
  // Drops the cached players, so later name and id queries return empty and 0.
  g_players.clear();
}

BUILTIN(MplaySessionMode) {
  if (Connected()) Mplay.SetMigration(ArgInt(args, 0) != 0);
}

BUILTIN(MplaySessionCreate) {
  result.SetReal(BoolReal(Mplay.Create(ArgText(args, 0), ArgInt(args, 1), ArgText(args, 2))));
}

BUILTIN(MplaySessionFind) { result.SetReal(Mplay.Find()); }

BUILTIN(MplaySessionName) {
  const RMplayFound* f = Connected() ? Mplay.Found(ArgInt(args, 0)) : nullptr;
  // An empty string when not connected or when Found gives no session.
  result.SetString(f ? RString(f->name) : RString());
}

BUILTIN(MplaySessionJoin) {
  result.SetReal(BoolReal(Mplay.Join(ArgInt(args, 0), ArgText(args, 1))));
}

BUILTIN(MplaySessionStatus) {
  // Pending traffic is serviced before the state is reported.
  if (Connected()) Mplay.Service();
  result.SetReal(static_cast<int>(Mplay.State()));
}

BUILTIN(MplaySessionEnd) {
  if (Connected()) Mplay.EndSession();
}

BUILTIN(MplayPlayerFind) {
  // Outside a session the result is untouched and the previous list is kept.
  if (!InSession()) return;
  Mplay.Service();
  g_players = Mplay.Players();
  result.SetReal(static_cast<double>(g_players.size()));
}

const RMplayPlayer* FoundPlayer(const RValue* args, int i) {
  int n = ArgInt(args, i);
  // Any index outside the last found list, or any call outside a session, yields no player.
  if (!InSession() || n < 0 || n >= static_cast<int>(g_players.size())) return nullptr;
  return &g_players[n];
}

BUILTIN(MplayPlayerName) {
  const RMplayPlayer* p = FoundPlayer(args, 0);
  result.SetString(p ? RString(p->name) : RString());
}

BUILTIN(MplayPlayerId) {
  const RMplayPlayer* p = FoundPlayer(args, 0);
  result.SetReal(p ? p->id : 0);
}

BUILTIN(MplayDataWrite) {
  if (!InSession()) return;
  result.SetReal(BoolReal(Mplay.DataWrite(ArgInt64(args, 0), args[1])));
}

BUILTIN(MplayDataRead) {
  if (Connected()) result = Mplay.DataRead(ArgInt64(args, 0));
}

BUILTIN(MplayDataMode) {
  if (Connected()) Mplay.SetGuaranteedData(ArgInt(args, 0) != 0);
}

// Shared by both send functions. Nothing is sent, and the result stays untouched, when the target
// name matches no player.
void Send(const RValue* args, RValue& result, bool guaranteed) {
  if (!InSession()) return;
  std::optional<uint32_t> to = ArgPlayer(args, 0);
  if (!to) return;
  result.SetReal(BoolReal(Mplay.Send(*to, static_cast<uint32_t>(ArgInt(args, 1)), args[2], guaranteed)));
}

BUILTIN(MplayMessageSend) { Send(args, result, false); }
BUILTIN(MplayMessageSendGuaranteed) { Send(args, result, true); }

BUILTIN(MplayMessageReceive) {
  if (!Connected()) return;
  std::optional<uint32_t> from = ArgPlayer(args, 0);
  if (from) result.SetReal(BoolReal(Mplay.Receive(*from)));
}

// Ids travel as 32 bits; a negative id comes back negative.
BUILTIN(MplayMessageId) { result.SetReal(static_cast<int32_t>(Mplay.Current().id)); }
BUILTIN(MplayMessageValue) { result = Mplay.Current().value; }
BUILTIN(MplayMessagePlayer) { result.SetReal(Mplay.Current().sender); }

BUILTIN(MplayMessageName) {
  // A sender of 0 never matches a player, so it gives "(unknown)"; the players are looked up after
  // servicing.
  uint32_t sender = Mplay.Current().sender;
  if (Connected()) Mplay.Service();
  for (const RMplayPlayer& p : Mplay.Players())
    if (sender != 0 && p.id == sender) return result.SetString(RString(p.name));
  result.SetString("(unknown)");
}

BUILTIN(MplayMessageCount) {
  if (!Connected()) return;
  std::optional<uint32_t> from = ArgPlayer(args, 0);
  if (from) result.SetReal(Mplay.Count(*from));
}

BUILTIN(MplayMessageClear) {
  if (!Connected()) return;
  std::optional<uint32_t> from = ArgPlayer(args, 0);
  if (from) Mplay.Clear(*from);
}

// The first IPv4 address of this computer that is not a loopback one (the
// host name resolves to a loopback address on many systems, which no other
// computer can reach); a loopback address when there is no other.
BUILTIN(MplayIpAddress) {
  ifaddrs* list = nullptr;
  // An empty string when the interfaces cannot be listed.
  if (getifaddrs(&list) != 0) return result.SetString("");
  std::string first, loopback;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
    bool isLoopback = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    if (!isLoopback && first.empty()) first = text;
    if (isLoopback && loopback.empty()) loopback = text;
  }
  // Freed only after both addresses were copied into strings.
  freeifaddrs(list);
  result.SetString(RString(first.empty() ? loopback : first));
}

// The script name of each function and its handler; ipx, modem and serial share the handler that
// reports failure.
const BuiltinEntry kMultiplayerFunctions[] = {
    {"mplay_init_ipx", MplayInitUnavailable},
    {"mplay_init_tcpip", MplayInitTcpip},
    {"mplay_init_modem", MplayInitUnavailable},
    {"mplay_init_serial", MplayInitUnavailable},
    {"mplay_connect_status", MplayConnectStatus},
    {"mplay_end", MplayEnd},
    {"mplay_session_mode", MplaySessionMode},
    {"mplay_session_create", MplaySessionCreate},
    {"mplay_session_find", MplaySessionFind},
    {"mplay_session_name", MplaySessionName},
    {"mplay_session_join", MplaySessionJoin},
    {"mplay_session_status", MplaySessionStatus},
    {"mplay_session_end", MplaySessionEnd},
    {"mplay_player_find", MplayPlayerFind},
    {"mplay_player_name", MplayPlayerName},
    {"mplay_player_id", MplayPlayerId},
    {"mplay_data_write", MplayDataWrite},
    {"mplay_data_read", MplayDataRead},
    {"mplay_data_mode", MplayDataMode},
    {"mplay_message_send", MplayMessageSend},
    {"mplay_message_send_guaranteed", MplayMessageSendGuaranteed},
    {"mplay_message_receive", MplayMessageReceive},
    {"mplay_message_id", MplayMessageId},
    {"mplay_message_value", MplayMessageValue},
    {"mplay_message_player", MplayMessagePlayer},
    {"mplay_message_name", MplayMessageName},
    {"mplay_message_count", MplayMessageCount},
    {"mplay_message_clear", MplayMessageClear},
    {"mplay_ipaddress", MplayIpAddress},
};

}  // namespace

void RegisterMultiplayerFunctions() {
  RegisterFunctions(kMultiplayerFunctions, static_cast<int>(std::size(kMultiplayerFunctions)));
}
