// The mplay_ functions of game code: connection, sessions, players, shared
// data and messages.
#pragma once

// Registers the handlers.
void RegisterMultiplayerFunctions();
