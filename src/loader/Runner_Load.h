// The loading window's logic: what it shows (size, bar widths, label and
// its visibility) as plain state, and the progress updates of loading and
// preparation. The window itself is drawn by the platform through hooks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RLoadWindow {
  bool shown = false;
  int clientWidth = 332;  // the size of the loading image, 332 x 92 without one
  int clientHeight = 92;
  int left = 0, top = 0;  // centred on the screen
  bool transparent = false;  // transparent where the image has its bottom-left colour
  bool alphaBlended = false;
  int alpha = 255;
  bool barsVisible = true;
  bool labelVisible = false;
  bool stretchFront = true;  // otherwise the front picture is clipped
  int barLeft = 24;
  int barTop = 60;
  int barHeight = 16;
  int emptyWidth = 284;  // client width less twice the left offset
  int fullWidth = 0;
  int percent = 0;
  std::string label;
  // The pictures as stored BMP files (empty when absent).
  std::vector<uint8_t> image, backImage, frontImage;
};

extern RLoadWindow LoadWindow;

struct LoadWindowHooks {
  void (*show)(const RLoadWindow&) = nullptr;    // the window appears
  void (*update)(const RLoadWindow&) = nullptr;  // repaint and process pending messages
  void (*close)() = nullptr;                     // hide it and drop its pictures
  bool (*screenSize)(int& width, int& height) = nullptr;
};

// Width and height of a BMP file; false when it is not one.
bool BmpSize(const std::vector<uint8_t>& bmp, int& width, int& height);

// Sets the window up from the settings and shows it at 0 "Loading".
void SetupLoadWindow(bool debugMode);
// Sets the bar to percent (round(percent * empty width / 100)) and the label.
void SetLoadProgress(int percent, const std::string& text);
// Hides the window and frees its pictures.
void CloseLoadWindow();
