/*
 * Reads the whole executable into memory and looks for the game header at kProbeStart and then
 * every kProbeStep bytes. Behind the magic number it checks the version and then reads the debug
 * flag. Each failure is shown in a message box with an empty title and returns false.
 */
#include "gamefile/Game_Probe.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/Platform.h"
#include "shell/Runner_Control.h"

namespace {

// Copies four bytes in host byte order. The caller must make sure that at + 4 fits in the file.
int32_t ReadInt(const std::vector<uint8_t>& f, int64_t at) {
  uint32_t v = 0;
  std::memcpy(&v, f.data() + at, 4);
  return static_cast<int32_t>(v);
}

void Fail(const char* text) {
  Platform::ShowMessageBox(text, "", Platform::MessageButtons::Ok, Platform::MessageAnswer::Ok);
}

}  // namespace

int64_t FindGameHeader(const std::vector<uint8_t>& file) {
  const int64_t size = static_cast<int64_t>(file.size());
  for (int64_t at = kProbeStart;; at += kProbeStep) {
    // The probe stops before any read that would run past the end. For example, a 2,000,002-byte
    // file returns -1 at the first probe.
    if (size < at + 4) return -1;
    if (ReadInt(file, at) == kGameMagic) return at;
  }
}

bool ProbeGameData(const std::string& exePath) {
  std::ifstream in(exePath, std::ios::binary);
  if (!in) {
    Fail("Error: Cannot read the game file.");
    return false;
  }
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int64_t at = FindGameHeader(file);
  if (at < 0) {
    Fail("Error: Not a valid game file.");
    return false;
  }
  // A header needs 12 bytes: the magic number, the version and the debug flag. A file cut short
  // after the magic number is also reported as a wrong version.
  if (static_cast<int64_t>(file.size()) < at + 12 || ReadInt(file, at + 4) != kGameVersion) {
    Fail("Error: Wrong version number.");
    return false;
  }
  DebugMode = ReadInt(file, at + 8) > 0;
  return true;
}
