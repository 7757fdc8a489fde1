/*
 * Computes the loading window's state from the settings and passes it to the shell through
 * LoaderHooks. SetupLoadWindow resets LoadWindow, sizes it from the loading image, centres it and
 * shows it at 0. SetLoadProgress updates the percent, bar width and label, and repaints only while
 * the window is shown. CloseLoadWindow hides the window and frees its pictures and the settings'
 * copies. Every hook is optional, so without hooks the state is kept but nothing is drawn.
 */
#include "loader/Runner_Load.h"
#include "loader/Loader_Hooks.h"

#include <algorithm>
#include <cstdlib>

#include "code/Code_Value.h"

#include "gamefile/Option_Main.h"

RLoadWindow LoadWindow;

namespace {

// Little-endian 32-bit read; the caller must make sure that at + 4 does not pass the end, which
// BmpSize's 26-byte minimum covers for offsets 14 to 25.
int32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                 uint32_t(b[at + 3]) << 24);
}

}  // namespace

bool BmpSize(const std::vector<uint8_t>& bmp, int& width, int& height) {
  if (bmp.size() < 26 || bmp[0] != 'B' || bmp[1] != 'M') return false;
  int32_t header = Le32(bmp, 14);
  // A header size of 12 means 16-bit dimensions at offsets 18 and 20. Any other size means 32-bit
  // ones at 18 and 22, limited to 65535 each way.
  if (header == 12) {
    width = bmp[18] | bmp[19] << 8;
    height = bmp[20] | bmp[21] << 8;
  } else {
    int64_t w = Le32(bmp, 18), h = Le32(bmp, 22);
    if (w <= 0 || w > 65535 || h == 0 || h < -65535 || h > 65535) return false;
    width = int(w);
    height = int(std::llabs(h));  // negative height: rows top to bottom
  }
  return width > 0 && height > 0;
}

void SetupLoadWindow(bool debugMode) {
  RLoadWindow& w = LoadWindow;
  // Starts from the defaults so nothing from an earlier setup carries over.
  w = RLoadWindow{};
  int iw, ih;
  // An image whose size cannot be read is ignored, and the 332 x 92 default stays.
  if (Settings.LoadingImage && BmpSize(*Settings.LoadingImage, iw, ih)) {
    w.image = *Settings.LoadingImage;
    w.clientWidth = iw;
    w.clientHeight = ih;
    w.transparent = Settings.LoadingTransparent;
  }
  if (Settings.LoadingAlpha < 255) {
    w.alphaBlended = true;
    w.alpha = std::max(0, Settings.LoadingAlpha);
  }
  if (Settings.ShowProgressBar) {
    if (Settings.ProgressBackImage) w.backImage = *Settings.ProgressBackImage;
    if (Settings.ProgressFrontImage) w.frontImage = *Settings.ProgressFrontImage;
  }
  w.barsVisible = Settings.ShowProgressBar;
  w.stretchFront = Settings.ScaleProgressBar;
  w.labelVisible = debugMode && Settings.ShowProgressBar;
  int sw, sh;
  // Without the hook, or when it fails, left and top stay 0.
  if (LoaderHooks.loadWindow.screenSize && LoaderHooks.loadWindow.screenSize(sw, sh)) {
    w.left = (sw - w.clientWidth) / 2;
    w.top = (sh - w.clientHeight) / 2;
  }
  // The bar sits 32 pixels above the bottom: 92 gives the default 60, and 332 - 2 * 24 gives the
  // default empty width of 284.
  w.barTop = w.clientHeight - 32;
  w.emptyWidth = std::max(0, w.clientWidth - 2 * w.barLeft);
  // Called while shown is still false, so no update hook runs; show then receives the 0 "Loading"
  // state.
  SetLoadProgress(0, "Loading");
  w.shown = true;
  if (LoaderHooks.loadWindow.show) LoaderHooks.loadWindow.show(w);
}

void SetLoadProgress(int percent, const std::string& text) {
  RLoadWindow& w = LoadWindow;
  w.percent = percent;
  // For example, 50 percent of 284 gives a bar 142 pixels wide.
  w.fullWidth = RoundToInt32(double(percent) * w.emptyWidth / 100.0);
  w.label = text;
  if (w.shown && LoaderHooks.loadWindow.update) LoaderHooks.loadWindow.update(w);
}

void CloseLoadWindow() {
  RLoadWindow& w = LoadWindow;
  bool wasShown = w.shown;
  w.shown = false;
  w.image.clear();
  w.backImage.clear();
  w.frontImage.clear();
  Settings.ProgressBackImage.reset();
  Settings.ProgressFrontImage.reset();
  Settings.LoadingImage.reset();
  // The close hook runs only if the window was shown.
  if (wasShown && LoaderHooks.loadWindow.close) LoaderHooks.loadWindow.close();
}
