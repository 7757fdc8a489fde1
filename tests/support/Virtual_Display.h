// A private X display (Xvfb) for tests that show the runner in a real
// window, with xdotool to send keys and clicks and the screen's pixels read
// back from the XWD file Xvfb keeps with -fbdir.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class VirtualDisplay {
 public:
  // With `fbdir`, the screen's pixels are kept in fbdir/Xvfb_screen0.
  explicit VirtualDisplay(const std::string& fbdir = "");
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  // ":N", or empty when Xvfb cannot start here.
  const std::string& name() const { return name_; }
  // "DISPLAY=:N" for RunProcess's environment.
  std::string Env() const { return "DISPLAY=" + name_; }

 private:
  void Stop();
  pid_t pid_ = -1;
  std::string name_;
};

// Runs xdotool on the display with the arguments; its standard output.
std::string Xdotool(const std::string& display, std::vector<std::string> args);

struct RWindowBox {
  int x = 0, y = 0, w = 0, h = 0;
};
// Where a window lies on the screen.
RWindowBox WindowBox(const std::string& display, const std::string& id);
// The first visible window whose name matches the pattern, waiting up to
// `seconds` for it; empty when none appears.
std::string WaitForWindow(const std::string& display, const std::string& namePattern, double seconds = 10);

// The screen as Xvfb last wrote it (an XWD file of 32-bit pixels).
struct RScreen {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top first
  bool Empty() const { return pixels.empty(); }
  uint32_t At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height ? pixels[size_t(y) * width + x] : 0xFF000000u;
  }
};
RScreen ReadScreen(const std::string& xwdFile);
std::set<uint32_t> ScreenColours(const RScreen& screen);
