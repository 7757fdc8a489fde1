// The game window: its style and geometry, the region (the picture the game
// draws) and where it lands in the client area, the mouse mapped back
// through the region and the views, presentation of each frame, screen
// grabs, and the start-up that turns the main form into the game window.
#pragma once

#include <cstdint>
#include <string>

class CImage;

struct RWindowState {
  bool showBorder = true;
  bool showIcons = true;
  bool fullScreen = false;
  bool sizeable = true;
  bool stayOnTop = false;
  int savedX = 100, savedY = 100;        // client origin while windowed
  int savedWidth = 640, savedHeight = 480;
  int regionWidth = 640, regionHeight = 480;
  double regionScale = 1.0;              // > 0 factor, 0 stretch, < 0 keep aspect
  int64_t color = 0;                     // game colour of the bands
  int cursor = 0;
  bool cursorVisible = true;
  std::string caption;
  bool updating = false;
};
extern RWindowState WindowState;

// Whether the main loop draws and presents each step.
extern bool AutomaticDraw;
// Vertical-blank wait before each presentation.
extern bool Synchronization;

// ---- region placement and mouse mapping (pure: client size given) ------------------

struct RRect {
  int x = 0, y = 0, width = 0, height = 0;
};
// Where the region lands in a client area of the given size.
RRect RegionDestination(int clientWidth, int clientHeight);
// Client (window) point to region point and back.
void WindowToRegion(int clientWidth, int clientHeight, double x, double y, int& rx, int& ry);
void RegionToWindow(int clientWidth, int clientHeight, double rx, double ry, int& x, int& y);

// The view-port table the room drawing fills each frame (one entry per
// visible view); only the mouse mapping reads it.
constexpr int kMouseViews = 32;
struct RMouseView {
  bool active = false;
  double viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
  double portX = 0, portY = 0, portWidth = 0, portHeight = 0;
  double angle = 0;  // degrees
};
void SetMouseView(int index, const RMouseView& entry);
void ClearMouseView(int index);
void ClearMouseViews();
// The view being drawn (view_current).
extern int ViewCurrent;
const RMouseView& MouseView(int index);  // an inactive entry outside 0..31
// Region point to room point through entry i; false when the entry cannot map.
bool RegionToRoom(int index, double x, double y, int& roomX, int& roomY);
bool RoomToRegion(int index, double roomX, double roomY, int& x, int& y);
// Region point to room point through the view under it (the highest entry
// whose view holds the mapped point, else the lowest active entry); the
// region point itself without active entries.
void RegionToRoomViews(int x, int y, int& roomX, int& roomY);

// A window (client pixel) point to room coordinates through the views: the
// input module maps mouse events with this.
void WindowToRoom(double x, double y, int& roomX, int& roomY);
// The cursor in room coordinates through the views (mouse_x / mouse_y).
void MouseRoomPosition(int& x, int& y);
// The cursor in region coordinates.
void MouseRegionPosition(int& x, int& y);

// ---- window geometry -----------------------------------------------------------------

void ClientSize(int& width, int& height);
void WindowSaveGeometry();
void WindowApplyGeometry();
void WindowSetFullScreen(bool on);
void WindowSetClientRect(int x, int y, int width, int height);
void WindowSetRegionSize(int width, int height, bool adapt);
void WindowSetRegionScale(double scale, bool adapt);
void WindowDefault();
// The window's resize event: remember the geometry and repaint.
void WindowResized();
void WindowCenter();

// ---- frames -----------------------------------------------------------------------------

// Presents the used part of the back buffer into the region's place in the
// window, the rest in the window colour (the vertical-blank wait first when on).
void ScreenPresent();
// The game's screen_save: empty names report, otherwise PNG (".png", opaque)
// or a bitmap file, through the write policy. Write errors are ignored.
void ScreenSave(const std::string& name, int64_t x, int64_t y, int64_t width, int64_t height,
                bool whole);

// F4: full screen on or off; F9: "screenshot" + n + ".png" with the first
// free n from 100. The main loop calls these when the settings allow.
void KeyToggleFullScreen();
std::string KeySaveScreenshot();

// The device on the game window, made once: the runner makes it while its
// start timer runs, so that pictures become textures as they are read.
// False without a game window or when no device can be made.
bool MakeGameDevice();
// The start-up of the graphics (a step of the preparation): display
// settings, the window, the device, interpolation and every texture, the
// first scene. False when the game must not run.
bool PrepareGraphics();
// Frees surfaces and the device; nothing without a device. Safe to repeat.
void ReleaseGraphics();
