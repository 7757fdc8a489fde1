/*
 * Runs a private Xvfb server for window tests and reads it back. The constructor forks Xvfb on an
 * unused display number and waits for its socket; Stop, also run by the destructor, kills and
 * reaps it. Xdotool runs the tool through RunProcess with DISPLAY set, and WindowBox and
 * WaitForWindow parse its output. ReadScreen decodes the XWD framebuffer file into 0x00RRGGBB
 * pixels.
 */
#include "support/Virtual_Display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/RunProcess.h"

namespace fs = std::filesystem;

VirtualDisplay::VirtualDisplay(const std::string& fbdir) {
  // The start, 90 to 129 by process id, spreads parallel test processes over different numbers;
  // steps of 7 stay below 200, and the loop ends once a display is up.
  for (int n = 90 + (getpid() % 40); n < 200 && name_.empty(); n += 7) {
    const std::string display = ":" + std::to_string(n);
    // A socket already there means another server holds that number.
    if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
    pid_ = fork();
    if (pid_ == 0) {
      if (fbdir.empty())
        execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      else
        execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               "-fbdir", fbdir.c_str(), static_cast<char*>(nullptr));
      // Reached only when exec fails; _exit skips the copied parent's exit handlers and buffers.
      _exit(127);
    }
    // Waits up to 50 × 100 ms = 5 s for the server's socket.
    for (int i = 0; i < 50; ++i) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
        name_ = display;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A server that did not come up is killed before the next number; if none works, name_ stays
    // empty.
    if (name_.empty()) Stop();
  }
}

VirtualDisplay::~VirtualDisplay() { Stop(); }

void VirtualDisplay::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Reaping keeps the stopped server from lingering as a zombie.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string Xdotool(const std::string& display, std::vector<std::string> args) {
  args.insert(args.begin(), "/usr/bin/xdotool");
  return RunProcess(args, {"DISPLAY=" + display}).out;
}

RWindowBox WindowBox(const std::string& display, const std::string& id) {
  RWindowBox box;
  std::istringstream lines(Xdotool(display, {"getwindowgeometry", "--shell", id}));
  for (std::string line; std::getline(lines, line);) {
    // --shell prints KEY=value lines; rfind at 0 is a prefix test.
    if (line.rfind("X=", 0) == 0) box.x = std::stoi(line.substr(2));
    if (line.rfind("Y=", 0) == 0) box.y = std::stoi(line.substr(2));
    if (line.rfind("WIDTH=", 0) == 0) box.w = std::stoi(line.substr(6));
    if (line.rfind("HEIGHT=", 0) == 0) box.h = std::stoi(line.substr(7));
  }
  return box;
}

std::string WaitForWindow(const std::string& display, const std::string& namePattern, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  while (std::chrono::steady_clock::now() < until) {
    const std::string ids = Xdotool(display, {"search", "--onlyvisible", "--name", namePattern});
    // Several matches come one id a line; only the first is returned.
    if (!ids.empty()) return ids.substr(0, ids.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "";
}

RScreen ReadScreen(const std::string& xwd) {
  RScreen screen;
  const std::string d = ReadFile(xwd);
  auto be = [&](size_t at) {
    return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 |
           uint32_t(uint8_t(d[at + 2])) << 8 | uint32_t(uint8_t(d[at + 3]));
  };
  if (d.size() < 100) return screen;
  // XWD header fields are big-endian 32-bit words: header size, width, height, byte order at 28,
  // bytes a line at 48, colour count at 76.
  const size_t header = be(0), width = be(16), height = be(20), bytesPerLine = be(48), ncolours = be(76);
  // Pixels follow the header and a 12-byte entry for each colour.
  const size_t start = header + ncolours * 12;
  const bool lsbFirst = be(28) == 0;
  // The size caps keep start + height * bytesPerLine from overflowing; a file too short for its
  // pixels gives an empty screen.
  if (width > 16384 || height > 16384 || start + height * bytesPerLine > d.size()) return screen;
  screen.width = int(width);
  screen.height = int(height);
  screen.pixels.resize(width * height);
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0; x < width; ++x) {
      // Pixels are words in the file's byte order (0: least significant byte first).
      const size_t at = start + y * bytesPerLine + x * 4;
      const uint32_t word = lsbFirst ? uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 |
                                           uint32_t(uint8_t(d[at + 2])) << 16 | uint32_t(uint8_t(d[at + 3])) << 24
                                     : be(at);
      // The top byte is dropped to keep 0x00RRGGBB.
      screen.pixels[y * width + x] = word & 0xFFFFFFu;
    }
  return screen;
}

std::set<uint32_t> ScreenColours(const RScreen& screen) {
  return std::set<uint32_t>(screen.pixels.begin(), screen.pixels.end());
}
