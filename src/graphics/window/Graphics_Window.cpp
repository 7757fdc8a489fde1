/*
 * Manages the game window's geometry and maps points between the window, the region the game draws
 * and the rooms seen through its views. WindowState is shared by all of it. Geometry changes go
 * through WindowSaveGeometry, then a change to the saved fields, then WindowApplyGeometry, which
 * pushes them to the platform window. Mouse points go from the client area to the region by the
 * region scale (WindowToRegion), then to room coordinates through the g_views table that room
 * drawing fills. ScreenPresent uses the same placement to put each frame into the client area.
 */
#include "graphics/window/Graphics_Window.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "code/Code_Error.h"
#include "code/Code_Value.h"
#include "image/Image_Bitmap.h"
#include "image/Image_Png.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/window/Graphics_Display.h"
#include "platform/Platform.h"
#include "system/System_Path.h"
#include "system/System_Secure.h"

RWindowState WindowState;
int ViewCurrent = 0;
bool AutomaticDraw = true;
bool Synchronization = false;

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

RMouseView g_views[kMouseViews];
int g_activeViews = 0;

// Rounded and saturated (game code may ask for absurd scales).
int R(double v) { return int(std::clamp<int64_t>(RoundToInt64(v), -1000000000, 1000000000)); }

// Sizes from game code reach the window system bounded: a window beyond
// twice the desktop shows nothing more and costs a huge surface.
int Side(int v) {
  // Example: a 1920×1080 desktop gives min(16384, 3840) = 3840, so any requested side is clamped
  // to 1..3840. The 640 floor keeps the bound usable when the display reports zero.
  int most = std::min(16384, 2 * std::max({DisplayWidth(), DisplayHeight(), 640}));
  return std::clamp(v, 1, most);
}

// The factor of region placement for a non-zero scale.
double PlacementFactor(int cw, int ch) {
  // Serves both non-zero scale modes. A positive scale is the factor itself. A negative scale fits
  // the region inside the client area with its aspect kept: a 1280×720 client and a 640×480 region
  // give min(2, 1.5) = 1.5.
  const RWindowState& w = WindowState;
  if (w.regionScale > 0) return w.regionScale;
  return std::min(double(cw) / std::max(w.regionWidth, 1), double(ch) / std::max(w.regionHeight, 1));
}

void CountViews() {
  g_activeViews = 0;
  for (const auto& v : g_views) g_activeViews += v.active ? 1 : 0;
}

}  // namespace

// ---- placement and mapping ---------------------------------------------------------------

RRect RegionDestination(int cw, int ch) {
  const RWindowState& w = WindowState;
  // A scale of 0 stretches the region over the whole client area.
  if (w.regionScale == 0) return {0, 0, cw, ch};
  double f = PlacementFactor(cw, ch);
  RRect r;
  r.width = R(w.regionWidth * f);
  r.height = R(f * w.regionHeight);
  // The region is centred, with equal bands on both sides. Continuing the 1.5 example: 960×720
  // lands at x = (1280 − 960) / 2 = 160, y = 0.
  r.x = (cw - r.width) / 2;
  r.y = (ch - r.height) / 2;
  return r;
}

void WindowToRegion(int cw, int ch, double x, double y, int& rx, int& ry) {
  const RWindowState& w = WindowState;
  // Without a window there is nothing to scale by: its points are the region's.
  if (cw <= 0 || ch <= 0) {
    rx = R(x);
    ry = R(y);
    return;
  }
  // Stretch mode scales each axis on its own. x = 640 in a 1280-wide client with a 640-wide region
  // maps to 320.
  if (w.regionScale == 0) {
    rx = R(x * w.regionWidth / std::max(cw, 1));
    ry = R(y * w.regionHeight / std::max(ch, 1));
    return;
  }
  double f = PlacementFactor(cw, ch);
  // Guards the division below against a zero or non-finite factor, for example one from a zero
  // scale product or an infinite scale.
  if (f == 0 || !std::isfinite(f)) {
    rx = ry = 0;
    return;
  }
  // The offset is recomputed exactly as in RegionDestination, so both mappings agree on where the
  // region sits. In the 1.5 example, window x = 400 gives (400 − 160) / 1.5 = 160.
  int ox = (cw - R(w.regionWidth * f)) / 2;
  int oy = (ch - R(w.regionHeight * f)) / 2;
  rx = R((x - ox) / f);
  ry = R((y - oy) / f);
}

void RegionToWindow(int cw, int ch, double rx, double ry, int& x, int& y) {
  const RWindowState& w = WindowState;
  if (w.regionScale == 0) {
    x = R(rx * std::max(cw, 1) / std::max(w.regionWidth, 1));
    y = R(ry * std::max(ch, 1) / std::max(w.regionHeight, 1));
    return;
  }
  double f = PlacementFactor(cw, ch);
  int ox = (cw - R(w.regionWidth * f)) / 2;
  int oy = (ch - R(w.regionHeight * f)) / 2;
  x = R(rx * f + ox);
  y = R(ry * f + oy);
}

void SetMouseView(int i, const RMouseView& e) {
  if (i < 0 || i >= kMouseViews) return;
  g_views[i] = e;
  // The active count is recounted after each change, so RegionToRoomViews can skip the table when
  // nothing is active.
  CountViews();
}
void ClearMouseView(int i) {
  if (i < 0 || i >= kMouseViews) return;
  g_views[i] = {};
  CountViews();
}
void ClearMouseViews() {
  for (auto& v : g_views) v = {};
  g_activeViews = 0;
}
const RMouseView& MouseView(int i) {
  static const RMouseView kNone;
  // Out-of-range indices get a shared inactive entry, so callers never need a bounds check before
  // reading fields.
  return i >= 0 && i < kMouseViews ? g_views[i] : kNone;
}

bool RegionToRoom(int i, double x, double y, int& roomX, int& roomY) {
  const RMouseView& v = MouseView(i);
  // A zero port size would divide by zero below. In that case the outputs are left untouched.
  if (!v.active || v.portWidth == 0 || v.portHeight == 0) return false;
  // Scales the port offset into view units. Example: a 640-wide port showing a 320-wide view
  // halves x.
  double t = (x - v.portX) * v.viewWidth / v.portWidth;
  double u = (y - v.portY) * v.viewHeight / v.portHeight;
  if (std::fabs(v.angle) < 0.01) {
    roomX = R(t + v.viewX);
    roomY = R(u + v.viewY);
    return true;
  }
  // For a turned view, the point is rotated by the negative angle about the view's centre, then
  // shifted back into room coordinates.
  double a = -v.angle * kDegToRad;
  t -= v.viewWidth / 2;
  u -= v.viewHeight / 2;
  roomX = R(std::cos(a) * t + std::sin(a) * u + v.viewWidth / 2 + v.viewX);
  roomY = R(v.viewHeight / 2 + v.viewY - std::sin(a) * t + std::cos(a) * u);
  return true;
}

bool RoomToRegion(int i, double roomX, double roomY, int& x, int& y) {
  const RMouseView& v = MouseView(i);
  // A zero view size would divide by zero when scaling back to the port.
  if (!v.active || v.viewWidth == 0 || v.viewHeight == 0) return false;
  double t = roomX - v.viewX, u = roomY - v.viewY;
  if (std::fabs(v.angle) >= 0.01) {
    // The inverse turn about the view's centre.
    double a = v.angle * kDegToRad;
    t -= v.viewWidth / 2;
    u -= v.viewHeight / 2;
    double t2 = std::cos(a) * t + std::sin(a) * u;
    double u2 = -std::sin(a) * t + std::cos(a) * u;
    t = t2 + v.viewWidth / 2;
    u = u2 + v.viewHeight / 2;
  }
  x = R(t * v.portWidth / v.viewWidth + v.portX);
  y = R(u * v.portHeight / v.viewHeight + v.portY);
  return true;
}

void RegionToRoomViews(int x, int y, int& roomX, int& roomY) {
  roomX = x;
  roomY = y;
  if (g_activeViews == 0) return;
  // Entries are tried from the highest index down, and the first one whose mapped point falls
  // inside its own view rectangle wins.
  for (int i = kMouseViews - 1; i >= 0; --i) {
    int rx, ry;
    if (!RegionToRoom(i, x, y, rx, ry)) continue;
    const RMouseView& v = g_views[i];
    if (v.viewX <= rx && rx < v.viewX + v.viewWidth && v.viewY <= ry && ry < v.viewY + v.viewHeight) {
      roomX = rx;
      roomY = ry;
      return;
    }
  }
  // If no view holds the point, the first entry that can map it (the lowest active one) is used.
  // If none can, the region point set above stays.
  for (int i = 0; i < kMouseViews; ++i)
    if (RegionToRoom(i, x, y, roomX, roomY)) return;
}

void WindowToRoom(double x, double y, int& roomX, int& roomY) {
  int cw, ch, rx, ry;
  ClientSize(cw, ch);
  WindowToRegion(cw, ch, x, y, rx, ry);
  RegionToRoomViews(rx, ry, roomX, roomY);
}

void MouseRegionPosition(int& x, int& y) {
  int mx, my, cw, ch;
  Platform::GetWindowMouse(mx, my);
  ClientSize(cw, ch);
  WindowToRegion(cw, ch, mx, my, x, y);
}

void MouseRoomPosition(int& x, int& y) {
  int rx, ry;
  MouseRegionPosition(rx, ry);
  RegionToRoomViews(rx, ry, x, y);
}

// ---- geometry ------------------------------------------------------------------------------

void ClientSize(int& width, int& height) {
  Platform::GetGameWindowSize(width, height);
  // A headless platform has no real full-screen window, so the desktop size stands in as the
  // client size.
  if (WindowState.fullScreen && Platform::IsHeadless()) {
    width = DisplayWidth();
    height = DisplayHeight();
  }
}

void WindowSaveGeometry() {
  RWindowState& w = WindowState;
  // Skipped while WindowApplyGeometry is running, so a resize reported mid-change through
  // WindowResized does not overwrite the geometry being applied. Full-screen sizes are never
  // saved, so leaving full screen restores the windowed geometry.
  if (w.fullScreen || w.updating || !Platform::HasGameWindow()) return;
  Platform::GetGameWindowPosition(w.savedX, w.savedY);
  Platform::GetGameWindowSize(w.savedWidth, w.savedHeight);
}

void WindowApplyGeometry() {
  RWindowState& w = WindowState;
  if (!Platform::HasGameWindow()) return;
  w.updating = true;
  // Dragging the frame stops at the scaled region (set before the size, which
  // the minimum would otherwise clamp).
  if (w.regionScale > 0)
    Platform::SetGameWindowMinimumSize(Side(R(w.regionScale * w.regionWidth)),
                                       Side(R(w.regionScale * w.regionHeight)));
  else
    Platform::SetGameWindowMinimumSize(1, 1);
  Platform::SetGameWindowFullscreen(w.fullScreen);
  if (!w.fullScreen) {
    Platform::SetGameWindowBordered(w.showBorder);
    // Resizing is allowed only when the frame is shown, since a borderless window has no edge to
    // drag.
    Platform::SetGameWindowResizable(w.showBorder && w.sizeable);
    // The saved size is clamped into WindowState itself, so later saves and centring use the
    // bounded values.
    w.savedWidth = Side(w.savedWidth);
    w.savedHeight = Side(w.savedHeight);
    Platform::SetGameWindowSize(w.savedWidth, w.savedHeight);
    Platform::SetGameWindowPosition(w.savedX, w.savedY);
  }
  Platform::SetGameWindowOnTop(w.stayOnTop);
  w.updating = false;
}

void WindowSetFullScreen(bool on) {
  if (WindowState.fullScreen == on) return;
  WindowSaveGeometry();
  WindowState.fullScreen = on;
  WindowApplyGeometry();
}

void WindowSetClientRect(int x, int y, int width, int height) {
  RWindowState& w = WindowState;
  WindowSaveGeometry();
  if (w.regionScale > 0) {
    // With a positive scale, the window is never made smaller than the scaled region. Example:
    // scale 2 with a 320×240 region needs at least 640×480.
    width = std::max(width, R(w.regionWidth * w.regionScale));
    height = std::max(height, R(w.regionHeight * w.regionScale));
  }
  w.savedX = x;
  w.savedY = y;
  w.savedWidth = std::max(width, 1);
  w.savedHeight = std::max(height, 1);
  WindowApplyGeometry();
}

namespace {
void AdaptToRegion(bool adapt) {
  RWindowState& w = WindowState;
  WindowSaveGeometry();
  if (w.regionScale > 0) {
    int ww = R(w.regionWidth * w.regionScale), wh = R(w.regionHeight * w.regionScale);
    // With adapt, the window is resized to exactly the scaled region. Without it, the window only
    // grows to fit and a larger window is kept.
    if (adapt) {
      w.savedWidth = ww;
      w.savedHeight = wh;
    } else {
      w.savedWidth = std::max(w.savedWidth, ww);
      w.savedHeight = std::max(w.savedHeight, wh);
    }
  }
  WindowApplyGeometry();
}
}  // namespace

void WindowSetRegionSize(int width, int height, bool adapt) {
  // Non-positive sizes leave that side of the region unchanged.
  if (width > 0) WindowState.regionWidth = width;
  if (height > 0) WindowState.regionHeight = height;
  AdaptToRegion(adapt);
}

void WindowSetRegionScale(double scale, bool adapt) {
  // A NaN or infinite scale falls back to 1 so the placement stays finite. Zero and negative
  // values pass through as the stretch and keep-aspect modes.
  WindowState.regionScale = std::isfinite(scale) ? scale : 1.0;
  AdaptToRegion(adapt);
}

void WindowDefault() {
  const RWindowState& w = WindowState;
  // In the stretch and keep-aspect modes, the default window is the region at one-to-one size,
  // centred on the desktop.
  double s = w.regionScale > 0 ? w.regionScale : 1.0;
  int cw = R(w.regionWidth * s), ch = R(w.regionHeight * s);
  WindowSetClientRect((DisplayWidth() - cw) / 2, (DisplayHeight() - ch) / 2, cw, ch);
}

void WindowResized() {
  WindowSaveGeometry();
  if (Graphics::DeviceReady()) ScreenPresent();
}

void WindowCenter() {
  WindowSaveGeometry();
  const RWindowState& w = WindowState;
  // Centres the current size on the desktop. The size is re-read first so a user resize is
  // honoured.
  WindowSetClientRect((DisplayWidth() - w.savedWidth) / 2, (DisplayHeight() - w.savedHeight) / 2,
                      w.savedWidth, w.savedHeight);
}

// ---- frames --------------------------------------------------------------------------------

void ScreenPresent() {
  int cw, ch;
  ClientSize(cw, ch);
  RRect d = RegionDestination(cw, ch);
  int64_t c = WindowState.color;
  // Game colours hold red in the low byte, and Present takes 0xRRGGBB. For example, game red
  // 0x0000FF becomes 0xFF0000.
  uint32_t rgb = uint32_t(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
  Graphics::Present(d.x, d.y, d.width, d.height, rgb);
}

void ScreenSave(const std::string& name, int64_t x, int64_t y, int64_t width, int64_t height,
                bool whole) {
  if (name.empty()) {
    GameError("Trying to save screen to empty image file name.");
    return;
  }
  // The secure-mode policy can refuse the write, and the call then returns quietly with no error.
  if (!SecureAllows(SecureAction::WriteFile, name)) return;
  if (whole) {
    // A whole-screen save ignores the given rectangle and grabs the used part of the back buffer
    // from its origin.
    x = y = 0;
    width = Graphics::UsedWidth();
    height = Graphics::UsedHeight();
  }
  CImage b;
  if (!Graphics::GrabBackBuffer(x, y, width, height, b)) return;
  // The grab is forced opaque so the saved picture does not keep back-buffer alpha.
  b.SetAlpha(255);
  WritePictureFile(b, HostPath(name));
}

void KeyToggleFullScreen() { WindowSetFullScreen(!WindowState.fullScreen); }

std::string KeySaveScreenshot() {
  // Names are tried from screenshot100.png upwards. The first one that stat reports as missing is
  // written and returned. An empty string comes back if every number up to 999999 is taken.
  for (int n = 100; n < 1000000; ++n) {
    std::string name = "screenshot" + std::to_string(n) + ".png";
    struct stat st;
    if (stat(name.c_str(), &st) != 0) {
      ScreenSave(name, 0, 0, 0, 0, true);
      return name;
    }
  }
  return {};
}
