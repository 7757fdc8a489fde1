// Fuzzes the whole loader: the input is the game data as it follows the
// runner, placed at the first probe offset of an otherwise empty file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gamefile/Game_Load.h"
#include "gamefile/Support_Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    StreamInflateLimit = 64 << 20;
    LoadMessageHook = [](const std::string&) {};
    return true;
  }();
  (void)once;
  std::vector<uint8_t> file(size_t(kFirstProbe), 0);
  file.insert(file.end(), data, data + size);
  CStream stream(std::move(file));
  LoadGameDataFromStream(stream);
  return 0;
}
