/*
 * Keeps the display mode the game asked for and answers display queries from it, falling back to
 * the desktop size and refresh rate; it also builds the game window and rendering device at
 * start-up. g_requested holds only the parts that were set to positive values. DisplaySetMode
 * checks a mode, merges it in and resets a ready device, which loses every surface.
 * PrepareGraphics works in a fixed order: the requested mode from the settings, the window and its
 * style, the device and used size, synchronisation, then the textures of backgrounds, sprites and
 * fonts, and only then it shows the window.
 */
#include "graphics/window/Graphics_Display.h"
#include "graphics/text/Font_Main.h"

#include <algorithm>

#include "graphics/render/Graphics_Renderer.h"
#include "graphics/render/Graphics_Surface.h"
#include "graphics/render/Graphics_Texture.h"
#include "graphics/window/Graphics_Window.h"
#include "graphics/sprite/Sprite_Main.h"
#include "platform/Platform.h"
#include "gamefile/Option_Main.h"

namespace {

RDisplayMode g_requested;

int DesktopWidth() {
  int w, h;
  // A failed query or a non-positive answer falls back to 1024 × 768.
  return Platform::GetDisplaySize(w, h) && w > 0 ? w : 1024;
}
int DesktopHeight() {
  int w, h;
  return Platform::GetDisplaySize(w, h) && h > 0 ? h : 768;
}

// Surfaces do not survive a mode change, as on the original device.
void ResetAfterModeChange() {
  // Without a ready device only the request changes; with one, the device is reset and keeps its
  // depth-buffer choice.
  if (Graphics::DeviceReady()) Graphics::ResetDevice(Graphics::HasDepthBuffer());
}

bool ModeValid(int width, int height, int frequency, int depth) {
  // Sizes beyond what a back buffer could hold are refused as a system would.
  if (width > 16384 || height > 16384) return false;
  // A depth of 0 or below means unchanged; any other depth must be 16, 24 or 32. The frequency is
  // accepted as it is.
  if (depth > 0 && depth != 16 && depth != 24 && depth != 32) return false;
  (void)frequency;
  return true;
}

}  // namespace

void ReleaseGraphics() {
  if (!Graphics::DeviceReady()) return;
  SurfaceFreeAll();
  Graphics::ReleaseDevice();
}

int DisplayWidth() { return g_requested.width > 0 ? g_requested.width : DesktopWidth(); }
int DisplayHeight() { return g_requested.height > 0 ? g_requested.height : DesktopHeight(); }
// Always 32, whatever depth was requested.
int DisplayColorDepth() { return 32; }
int DisplayFrequency() {
  return g_requested.frequency > 0 ? g_requested.frequency : Platform::DisplayRefreshRate();
}

bool DisplayTestMode(int width, int height, int frequency, int depth) {
  return ModeValid(width, height, frequency, depth);
}

bool DisplaySetMode(int width, int height, int frequency, int depth) {
  if (!ModeValid(width, height, frequency, depth)) return false;
  // Non-positive parts keep the earlier request, and the device is reset even when nothing
  // changed.
  if (width > 0) g_requested.width = width;
  if (height > 0) g_requested.height = height;
  if (frequency > 0) g_requested.frequency = frequency;
  if (depth > 0) g_requested.depth = depth;
  ResetAfterModeChange();
  return true;
}

void DisplayReset() {
  g_requested = {};
  ResetAfterModeChange();
}

const RDisplayMode& DisplayRequested() { return g_requested; }

namespace {

// A software renderer compiles its drawing code at the first drawing: one
// transparent pixel drawn at once moves that work out of the first step,
// into the time the runner waits anyway.
void WarmUpDrawing() {
  const uint32_t clear = 0;
  // Makes one transparent 1 × 1 pixel, which is drawn and flushed before its texture is freed so
  // that the drawing really runs.
  const int t = TextureCreateFromPixels(1, 1, reinterpret_cast<const uint8_t*>(&clear));
  TextureDrawPlain(t, 0, 0);
  Graphics::Flush();
  TextureFree(t);
}

}  // namespace

bool MakeGameDevice() {
  if (!Platform::HasGameWindow()) return false;
  // The back buffer is desktop-sized; the region is drawn in its top-left
  // corner and stretched by presentation.
  int bw = std::max(DesktopWidth(), 640), bh = std::max(DesktopHeight(), 480);
  // An existing device is kept only when its back buffer already has this size and no depth
  // buffer. A 1920 × 1080 desktop gives 1920 × 1080; a 600 × 400 one is raised to 640 × 480.
  if (Graphics::DeviceReady() && Graphics::BackBufferWidth() == bw && Graphics::BackBufferHeight() == bh &&
      !Graphics::HasDepthBuffer())
    return true;
  if (!Graphics::CreateDevice(bw, bh, false)) return false;
  Graphics::SetUsedSize(std::min(640, bw), std::min(480, bh));
  WarmUpDrawing();
  return true;
}

bool PrepareGraphics() {
  const GameSettings& s = Settings;
  if (s.SetResolution) {
    static const int kSizes[][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    static const int kFrequencies[] = {60, 70, 85, 100, 120};
    // Settings codes map to values: ColorDepth 1 is 16 bits, 2 is 32, and any other code is 0
    // (unchanged). Resolution 1..6 and Frequency 1..5 index the tables, so Resolution 3 with
    // Frequency 2 asks for 800 × 600 at 70 Hz; codes outside those ranges leave their parts at 0.
    int depth = s.ColorDepth == 1 ? 16 : s.ColorDepth == 2 ? 32 : 0;
    int w = 0, h = 0, f = 0;
    if (s.Resolution >= 1 && s.Resolution <= 6) {
      w = kSizes[s.Resolution - 1][0];
      h = kSizes[s.Resolution - 1][1];
    }
    if (s.Frequency >= 1 && s.Frequency <= 5) f = kFrequencies[s.Frequency - 1];
    DisplaySetMode(w, h, f, depth);
  }
  if (!Platform::HasGameWindow() && !Platform::CreateGameWindow("", 1, 1)) return false;
  RWindowState& win = WindowState;
  WindowSetRegionSize(8, 8, true);
  // Scaling is a percentage, so 100 becomes a scale of 1.
  WindowSetRegionScale(s.Scaling / 100.0, true);
  win.sizeable = s.AllowResize;
  win.stayOnTop = s.StayOnTop;
  win.color = s.OutsideColor;
  win.showBorder = !s.NoBorder;
  win.showIcons = !s.NoButtons;
  // The style fields are set directly and applied once, not through the save-and-apply of the
  // window_set_ built-ins.
  WindowApplyGeometry();
  WindowSetFullScreen(s.FullScreen);
  win.cursorVisible = s.ShowCursor;
  if (!s.ShowCursor) Platform::SetGameCursor(-1);

  if (!MakeGameDevice()) return false;
  // The used size is set again here because MakeGameDevice returns early without setting it when
  // it keeps an existing device.
  Graphics::SetUsedSize(std::min(640, Graphics::BackBufferWidth()), std::min(480, Graphics::BackBufferHeight()));
  Synchronization = s.VSync;
  Platform::SetSwapInterval(s.VSync ? 1 : 0);

  // Interpolation is chosen after the device exists and before any textures are created.
  TextureSetInterpolation(s.Interpolate);
  CreateAllBackgroundTextures();
  CreateAllSpriteTextures();
  PrepareFontTextures();
  // The window is shown only when every step before it has succeeded.
  Platform::ShowGameWindow(true);
  return true;
}
