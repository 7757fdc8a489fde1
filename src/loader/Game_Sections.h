// Writing the game data from the loaded tables: the packer's side of the
// loader (ReadPayload, in Game_Load.h).
#pragma once

#include <cstdint>

class CStream;

// The unscrambled payload: fillers, game id, GUID and every section.
void WritePayload(CStream& payload);
// The whole game data as it follows the probe offset: magic, version, debug
// flag, settings, the (empty) graphics helper library and the scrambled body.
void WriteGameData(CStream& out, uint32_t seed);
