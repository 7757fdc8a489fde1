// Fuzzes the section readers directly on an unscrambled payload, so the
// fuzzer reaches the records without having to learn the scrambling.
#include <cstddef>
#include <cstdint>
#include <string>

#include "loader/Game_Load.h"
#include "gamefile/Gamefile_Hooks.h"
#include "gamefile/Data_Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    StreamInflateLimit = 64 << 20;
    GamefileHooks.loadMessage = [](const std::string&) {};
    return true;
  }();
  (void)once;
  ClearGameData();
  CStream payload(std::vector<uint8_t>(data, data + size));
  try {
    ReadPayload(payload);
  } catch (const StreamError&) {
  }
  return 0;
}
