// Fuzzes the whole loader: the input is the game data as it follows the
// runner, placed at the first probe offset of an otherwise empty file.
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
  // One buffer for every run: allocating 2 MB per input would dominate.
  static CStream stream;
  std::vector<uint8_t>& bytes = stream.Bytes();
  bytes.assign(size_t(kFirstProbe), 0);
  bytes.insert(bytes.end(), data, data + size);
  stream.Seek(0);
  LoadGameDataFromStream(stream);
  return 0;
}
