// Fuzzes the multiplayer packet parser: any bytes a peer sends. A packet
// that parses must write back to the same bytes; the game payload reader
// gets the same bytes on its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "multiplayer/Mplay_Packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto p = ReadMplayPacket(data, size)) {
    std::vector<uint8_t> again = WriteMplayPacket(*p);
    if (again != std::vector<uint8_t>(data, data + size)) std::abort();
  }
  if (auto payload = ReadMplayPayload(data, size)) {
    std::vector<uint8_t> again;
    WriteMplayPayload(*payload, again);
    if (again != std::vector<uint8_t>(data, data + size)) std::abort();
  }
  return 0;
}
