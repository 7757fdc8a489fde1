/*
 * Turns the loader's loading-window state into platform drawing calls. Show decodes the three BMP
 * pictures into module-level pictures and opens the platform window. Update redraws the window
 * from the current state, and Close shuts it and empties the pictures. The view given to the
 * platform points at those globals, so they must stay in place between Show and Close.
 */
#include "shell/Runner_LoadWindow.h"

#include "image/Image_Bitmap.h"
#include "image/Image_Load.h"
#include "platform/Platform.h"
#include "loader/Runner_Load.h"

namespace {

Platform::Picture g_image, g_back, g_front;

// The stored pictures are BMP files; a damaged one is simply not shown.
Platform::Picture Decode(const std::vector<uint8_t>& bmp) {
  Platform::Picture p;
  CImage bitmap;
  // An empty or undecodable bitmap returns a default Picture with no pixels.
  if (bmp.empty() || !DecodeBMP(bmp.data(), bmp.size(), bitmap)) return p;
  p.width = bitmap.Width();
  p.height = bitmap.Height();
  // Copies width × height × 4 bytes; a 100×50 picture copies 20000 bytes.
  p.bgra.assign(bitmap.Bytes(), bitmap.Bytes() + size_t(p.width) * size_t(p.height) * 4);
  return p;
}

Platform::LoadingView ViewOf(const RLoadWindow& w) {
  Platform::LoadingView v;
  v.width = w.clientWidth;
  v.height = w.clientHeight;
  v.left = w.left;
  v.top = w.top;
  // Without alpha blending the window is fully opaque (255).
  v.alpha = w.alphaBlended ? w.alpha : 255;
  v.colorKey = w.transparent;
  v.image = &g_image;
  v.back = &g_back;
  v.front = &g_front;
  v.barsVisible = w.barsVisible;
  v.stretchFront = w.stretchFront;
  v.barLeft = w.barLeft;
  v.barTop = w.barTop;
  v.barHeight = w.barHeight;
  v.emptyWidth = w.emptyWidth;
  v.fullWidth = w.fullWidth;
  v.labelVisible = w.labelVisible;
  v.label = w.label;
  return v;
}

void Show(const RLoadWindow& w) {
  g_image = Decode(w.image);
  g_back = Decode(w.backImage);
  g_front = Decode(w.frontImage);
  Platform::OpenLoadingWindow(ViewOf(w));
}

void Update(const RLoadWindow& w) { Platform::DrawLoadingWindow(ViewOf(w)); }

void Close() {
  Platform::CloseLoadingWindow();
  // Frees the decoded pixels once no window shows them.
  g_image = g_back = g_front = Platform::Picture();
}

bool ScreenSize(int& width, int& height) { return Platform::GetDisplaySize(width, height); }

}  // namespace

LoadWindowHooks LoadWindowDrawing() {
  LoadWindowHooks hooks;
  hooks.show = Show;
  hooks.update = Update;
  hooks.close = Close;
  hooks.screenSize = ScreenSize;
  return hooks;
}
