// Writing the game data from the loaded tables: the packer's side of the
// loader (ReadPayload, in Game_Load.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class CStream;

// Told after each resource block written: the kind, how many of how many.
using WriteStepFn = std::function<void(const char* kind, size_t done, size_t total)>;

// The unscrambled payload: fillers, game id, GUID and every section. The
// blocks of a resource section are compressed on two threads.
void WritePayload(CStream& payload, const WriteStepFn& step = nullptr);
// The whole game data as it follows the probe offset: magic, version, debug
// flag, settings, the (empty) graphics helper library and the scrambled body.
void WriteGameData(CStream& out, uint32_t seed, const WriteStepFn& step = nullptr);
