// Splash screens: a picture, a text file, a video or a web page shown
// between the game's steps, in the game window or a window of its own, as
// the splash settings (changed by the game, kept for every later splash)
// say. The game waits until the splash ends.
#pragma once

#include <cstdint>
#include <string>

struct RSplashSettings {
  std::string caption;
  bool fullScreen = false;
  bool border = true;
  int32_t width = 640, height = 480;
  int32_t left = -1, top = -1;  // negative: that coordinate is left as it is (centred)
  bool adapt = true;            // the window takes the picture's or video's size
  bool onTop = true;            // stays on top
  int32_t colour = 0;           // game colour of the background
  bool main = true;             // inside the game window
  double scale = -1;            // 0 or less: the largest that fits
  bool cursor = true;
  bool interrupt = true;
  bool stopKey = true, stopMouse = true, closeButton = true;
  void Reset() { *this = RSplashSettings(); }
};
extern RSplashSettings SplashSettings;

// Each reports its failure as a game error and returns at once; headless
// each prints what it would show on stderr and returns at once.
void SplashShowImage(const std::string& gameFile, int64_t delayMs);
void SplashShowText(const std::string& gameFile, int64_t delayMs);
void SplashShowVideo(const std::string& gameFile, bool loop);
void SplashShowWeb(const std::string& address, int64_t delayMs);

// Opens an http or https address in the user's browser; false when the
// address is of another kind or the browser cannot be started (headless:
// printed, not opened). Secure mode is the caller's to check.
bool OpenWebPage(const std::string& address);

// The picture's or video's size on the splash area: scaled by the set
// factor, or by the largest factor that fits the area when it is 0 or less.
void SplashFit(double scale, int contentW, int contentH, double areaW, double areaH, double& w, double& h);
