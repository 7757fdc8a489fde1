/*
 * Binds the script's display, window, mouse and screen functions to handlers that read arguments
 * as reals (Int rounds to int32, B tests truth), call the display, window, platform and renderer
 * layers, and put any result in r. Getters mostly read the shared WindowState that setters store
 * into, so a value set is the value read back. kEntries pairs each script name with its handler,
 * and RegisterGraphicsWindowFunctions hands the whole table over at once.
 */
#include "graphics/Function_Graphics.h"
#include "graphics/Graphics_Hooks.h"

#include <algorithm>

#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "graphics/Graphics_Renderer.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Window.h"
#include "platform/Platform.h"

namespace {

// Gives every handler one signature so each fits in kEntries; self and other are marked unused
// because no handler here reads them.
#define HANDLER(name) \
  void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, int argc, RValue* a, RValue& r)

// Only the real part of the argument is read and rounded.
int32_t Int(const RValue& v) { return RoundToInt32(v.real); }
bool B(const RValue& v) { return IsTrue(v.real); }

// ---- display ----------------------------------------------------------------------------

HANDLER(DisplayGetWidthFn) { r.SetReal(DisplayWidth()); }
HANDLER(DisplayGetHeightFn) { r.SetReal(DisplayHeight()); }
HANDLER(DisplayGetColorDepthFn) { r.SetReal(DisplayColorDepth()); }
HANDLER(DisplayGetFrequencyFn) { r.SetReal(DisplayFrequency()); }
// DisplaySetMode takes width, height, frequency and colour depth; each single setter passes 0 for
// the parts it does not name.
HANDLER(DisplaySetSizeFn) { r.SetReal(DisplaySetMode(Int(a[0]), Int(a[1]), 0, 0)); }
HANDLER(DisplaySetColorDepthFn) { r.SetReal(DisplaySetMode(0, 0, 0, Int(a[0]))); }
HANDLER(DisplaySetFrequencyFn) { r.SetReal(DisplaySetMode(0, 0, Int(a[0]), 0)); }
HANDLER(DisplaySetAllFn) { r.SetReal(DisplaySetMode(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3]))); }
HANDLER(DisplayTestAllFn) { r.SetReal(DisplayTestMode(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3]))); }
HANDLER(DisplayResetFn) { DisplayReset(); }
HANDLER(DisplayMouseGetXFn) {
  int x, y;
  // Desktop coordinates, unlike the window_mouse functions below.
  Platform::GetDesktopMouse(x, y);
  r.SetReal(x);
}
HANDLER(DisplayMouseGetYFn) {
  int x, y;
  Platform::GetDesktopMouse(x, y);
  r.SetReal(y);
}
HANDLER(DisplayMouseSetFn) { Platform::SetDesktopMouse(Int(a[0]), Int(a[1])); }

// ---- window style ---------------------------------------------------------------------------

HANDLER(SetVisibleFn) { Platform::ShowGameWindow(B(a[0])); }
HANDLER(GetVisibleFn) { r.SetReal(Platform::GameWindowVisible()); }
HANDLER(SetFullscreenFn) { WindowSetFullScreen(B(a[0])); }
HANDLER(GetFullscreenFn) { r.SetReal(WindowState.fullScreen); }

// The style setters save the geometry, store and apply.
void SetStyle(bool RWindowState::*field, bool value) {
  WindowSaveGeometry();
  WindowState.*field = value;
  WindowApplyGeometry();
}
HANDLER(SetShowBorderFn) { SetStyle(&RWindowState::showBorder, B(a[0])); }
HANDLER(GetShowBorderFn) { r.SetReal(WindowState.showBorder); }
HANDLER(SetShowIconsFn) { SetStyle(&RWindowState::showIcons, B(a[0])); }
HANDLER(GetShowIconsFn) { r.SetReal(WindowState.showIcons); }
HANDLER(SetStayOnTopFn) { SetStyle(&RWindowState::stayOnTop, B(a[0])); }
HANDLER(GetStayOnTopFn) { r.SetReal(WindowState.stayOnTop); }
HANDLER(SetSizeableFn) { SetStyle(&RWindowState::sizeable, B(a[0])); }
HANDLER(GetSizeableFn) { r.SetReal(WindowState.sizeable); }
HANDLER(SetCaptionFn) {
  // A string is kept as it is, any other value is turned into text; window_get_caption returns
  // this stored caption.
  WindowState.caption = a[0].IsString() ? a[0].str.str() : ValueToText(a[0]);
  Platform::SetGameWindowTitle(WindowState.caption);
}
HANDLER(GetCaptionFn) { r.SetString(RString(WindowState.caption)); }
HANDLER(SetCursorFn) {
  // A cursor of -1 also marks the cursor as hidden.
  WindowState.cursor = Int(a[0]);
  WindowState.cursorVisible = WindowState.cursor != -1;
  Platform::SetGameCursor(WindowState.cursor);
}
HANDLER(GetCursorFn) { r.SetReal(WindowState.cursor); }
// Only stored here; nothing is sent to the platform.
HANDLER(SetColorFn) { WindowState.color = RoundToInt64(a[0].real); }
HANDLER(GetColorFn) { r.SetReal(double(WindowState.color)); }

// ---- window geometry ------------------------------------------------------------------------

HANDLER(SetPositionFn) {
  // Saving first keeps the current size while only the saved position is replaced.
  WindowSaveGeometry();
  WindowState.savedX = Int(a[0]);
  WindowState.savedY = Int(a[1]);
  WindowApplyGeometry();
}
HANDLER(SetSizeFn) {
  // The saved position is reused, so only the size changes.
  WindowSaveGeometry();
  WindowSetClientRect(WindowState.savedX, WindowState.savedY, Int(a[0]), Int(a[1]));
}
HANDLER(SetRectangleFn) { WindowSetClientRect(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3])); }
HANDLER(CenterFn) { WindowCenter(); }
HANDLER(DefaultFn) { WindowDefault(); }
HANDLER(GetXFn) {
  int x = 0, y = 0;
  // In full screen both coordinates read 0.
  if (!WindowState.fullScreen) Platform::GetGameWindowPosition(x, y);
  r.SetReal(x);
}
HANDLER(GetYFn) {
  int x = 0, y = 0;
  if (!WindowState.fullScreen) Platform::GetGameWindowPosition(x, y);
  r.SetReal(y);
}
HANDLER(GetWidthFn) {
  int w, h;
  ClientSize(w, h);
  r.SetReal(w);
}
HANDLER(GetHeightFn) {
  int w, h;
  ClientSize(w, h);
  r.SetReal(h);
}
HANDLER(SetRegionSizeFn) { WindowSetRegionSize(Int(a[0]), Int(a[1]), B(a[2])); }
HANDLER(GetRegionWidthFn) { r.SetReal(WindowState.regionWidth); }
HANDLER(GetRegionHeightFn) { r.SetReal(WindowState.regionHeight); }
HANDLER(SetRegionScaleFn) { WindowSetRegionScale(a[0].real, B(a[1])); }
HANDLER(GetRegionScaleFn) { r.SetReal(WindowState.regionScale); }

// ---- mouse -----------------------------------------------------------------------------------

HANDLER(MouseGetXFn) {
  int x, y;
  Platform::GetWindowMouse(x, y);
  r.SetReal(x);
}
HANDLER(MouseGetYFn) {
  int x, y;
  Platform::GetWindowMouse(x, y);
  r.SetReal(y);
}
HANDLER(MouseSetFn) { Platform::SetWindowMouse(Int(a[0]), Int(a[1])); }

// The cursor through view i in room coordinates (the region point when the
// entry cannot map).
void ViewMouse(int view, int& x, int& y) {
  int rx, ry;
  MouseRegionPosition(rx, ry);
  if (!RegionToRoom(view, rx, ry, x, y)) {
    x = rx;
    y = ry;
  }
}
HANDLER(ViewMouseGetXFn) {
  int x, y;
  ViewMouse(Int(a[0]), x, y);
  r.SetReal(x);
}
HANDLER(ViewMouseGetYFn) {
  int x, y;
  ViewMouse(Int(a[0]), x, y);
  r.SetReal(y);
}
// Maps a region point to window coordinates for the current client size, then moves the cursor
// there.
void PutRegionPoint(int rx, int ry) {
  int cw, ch, x, y;
  ClientSize(cw, ch);
  RegionToWindow(cw, ch, rx, ry, x, y);
  Platform::SetWindowMouse(x, y);
}
HANDLER(ViewMouseSetFn) {
  int rx, ry;
  // When the view cannot map the room point the cursor stays where it is.
  if (RoomToRegion(Int(a[0]), a[1].real, a[2].real, rx, ry)) PutRegionPoint(rx, ry);
}
HANDLER(ViewsMouseGetXFn) {
  int x, y;
  MouseRoomPosition(x, y);
  r.SetReal(x);
}
HANDLER(ViewsMouseGetYFn) {
  int x, y;
  MouseRoomPosition(x, y);
  r.SetReal(y);
}
HANDLER(ViewsMouseSetFn) {
  // The first active view of kMouseViews maps the room point; with no active view the arguments
  // are used unchanged as the region point.
  int rx = Int(a[0]), ry = Int(a[1]);
  for (int i = 0; i < kMouseViews; ++i)
    if (MouseView(i).active) {
      RoomToRegion(i, a[0].real, a[1].real, rx, ry);
      break;
    }
  PutRegionPoint(rx, ry);
}

// ---- screen -----------------------------------------------------------------------------------

HANDLER(SetSynchronizationFn) {
  // Swap interval 1 waits for one refresh per present, 0 does not wait.
  Synchronization = B(a[0]);
  Platform::SetSwapInterval(Synchronization ? 1 : 0);
}
HANDLER(SetAutomaticDrawFn) { AutomaticDraw = B(a[0]); }
HANDLER(ScreenRedrawFn) {
  // Runs the redraw hook when one is set, then presents; screen_refresh only presents.
  if (GraphicsHooks.screenRedraw) GraphicsHooks.screenRedraw();
  ScreenPresent();
}
HANDLER(ScreenRefreshFn) { ScreenPresent(); }
// No portable wait for the blank: finish drawing, then sleep to the next
// refresh boundary of the clock.
HANDLER(ScreenWaitVsyncFn) {
  // Flushing first sends all queued drawing before the wait.
  Graphics::Flush();
  // Example: at 60 Hz the period is 16666 microseconds; at now = 1000000 the remainder is 40, so
  // the wait ends at 1016626. A rate below 1 counts as 1, a one-second period.
  int64_t period = 1000000 / std::max(Platform::DisplayRefreshRate(), 1);
  int64_t now = Platform::ClockMicros();
  Platform::WaitUntilMicros(now - now % period + period);
}
// Only the string part is read; unlike the caption, no other value is converted.
std::string Name(const RValue& v) { return v.str.str(); }
// The whole screen passes a zero rectangle and true; screen_save_part passes its rounded rectangle
// and false.
HANDLER(ScreenSaveFn) { ScreenSave(Name(a[0]), 0, 0, 0, 0, true); }
HANDLER(ScreenSavePartFn) {
  ScreenSave(Name(a[0]), RoundToInt64(a[1].real), RoundToInt64(a[2].real), RoundToInt64(a[3].real),
             RoundToInt64(a[4].real), false);
}

#undef HANDLER

// Each script name maps to exactly one handler.
const BuiltinEntry kEntries[] = {
    {"display_get_width", DisplayGetWidthFn},
    {"display_get_height", DisplayGetHeightFn},
    {"display_get_colordepth", DisplayGetColorDepthFn},
    {"display_get_frequency", DisplayGetFrequencyFn},
    {"display_set_size", DisplaySetSizeFn},
    {"display_set_colordepth", DisplaySetColorDepthFn},
    {"display_set_frequency", DisplaySetFrequencyFn},
    {"display_set_all", DisplaySetAllFn},
    {"display_test_all", DisplayTestAllFn},
    {"display_reset", DisplayResetFn},
    {"display_mouse_get_x", DisplayMouseGetXFn},
    {"display_mouse_get_y", DisplayMouseGetYFn},
    {"display_mouse_set", DisplayMouseSetFn},
    {"window_set_visible", SetVisibleFn},
    {"window_get_visible", GetVisibleFn},
    {"window_set_fullscreen", SetFullscreenFn},
    {"window_get_fullscreen", GetFullscreenFn},
    {"window_set_showborder", SetShowBorderFn},
    {"window_get_showborder", GetShowBorderFn},
    {"window_set_showicons", SetShowIconsFn},
    {"window_get_showicons", GetShowIconsFn},
    {"window_set_stayontop", SetStayOnTopFn},
    {"window_get_stayontop", GetStayOnTopFn},
    {"window_set_sizeable", SetSizeableFn},
    {"window_get_sizeable", GetSizeableFn},
    {"window_set_caption", SetCaptionFn},
    {"window_get_caption", GetCaptionFn},
    {"window_set_cursor", SetCursorFn},
    {"window_get_cursor", GetCursorFn},
    {"window_set_color", SetColorFn},
    {"window_get_color", GetColorFn},
    {"window_set_position", SetPositionFn},
    {"window_set_size", SetSizeFn},
    {"window_set_rectangle", SetRectangleFn},
    {"window_center", CenterFn},
    {"window_default", DefaultFn},
    {"window_get_x", GetXFn},
    {"window_get_y", GetYFn},
    {"window_get_width", GetWidthFn},
    {"window_get_height", GetHeightFn},
    {"window_set_region_size", SetRegionSizeFn},
    {"window_get_region_width", GetRegionWidthFn},
    {"window_get_region_height", GetRegionHeightFn},
    {"window_set_region_scale", SetRegionScaleFn},
    {"window_get_region_scale", GetRegionScaleFn},
    {"window_mouse_get_x", MouseGetXFn},
    {"window_mouse_get_y", MouseGetYFn},
    {"window_mouse_set", MouseSetFn},
    {"window_view_mouse_get_x", ViewMouseGetXFn},
    {"window_view_mouse_get_y", ViewMouseGetYFn},
    {"window_view_mouse_set", ViewMouseSetFn},
    {"window_views_mouse_get_x", ViewsMouseGetXFn},
    {"window_views_mouse_get_y", ViewsMouseGetYFn},
    {"window_views_mouse_set", ViewsMouseSetFn},
    {"set_synchronization", SetSynchronizationFn},
    {"set_automatic_draw", SetAutomaticDrawFn},
    {"screen_redraw", ScreenRedrawFn},
    {"screen_refresh", ScreenRefreshFn},
    {"screen_wait_vsync", ScreenWaitVsyncFn},
    {"screen_save", ScreenSaveFn},
    {"screen_save_part", ScreenSavePartFn},
};

}  // namespace

void RegisterGraphicsWindowFunctions() {
  // The count comes from the array size, so it follows the table as entries are added.
  RegisterFunctions(kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0]));
}
