/*
 * Binds the game's display, window, mouse and screen built-ins to the display, window and platform
 * layers. Each BUILTIN reads its arguments with the Arg helpers, calls one of those layers and
 * writes any answer into result. Window getters read the fields of WindowState directly, while the
 * style setters go through SetStyle, so the geometry is saved before a flag changes and applied
 * after it. The mouse functions convert between window, region and room coordinates. kEntries maps
 * each game name to its function, and RegisterGraphicsWindowFunctions hands the whole table to the
 * function registry.
 */
#include "graphics/window/Function_Graphics.h"
#include "graphics/Graphics_Hooks.h"

#include <algorithm>

#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/window/Graphics_Display.h"
#include "graphics/window/Graphics_Window.h"
#include "platform/Platform.h"

namespace {

// ---- display ----------------------------------------------------------------------------

BUILTIN(DisplayGetWidthFn) { result.SetReal(DisplayWidth()); }
BUILTIN(DisplayGetHeightFn) { result.SetReal(DisplayHeight()); }
BUILTIN(DisplayGetColorDepthFn) { result.SetReal(DisplayColorDepth()); }
BUILTIN(DisplayGetFrequencyFn) { result.SetReal(DisplayFrequency()); }
// The single-part setters pass 0 for the parts they leave alone, because DisplaySetMode stores
// only positive values. So display_set_frequency(60) becomes DisplaySetMode(0, 0, 60, 0) and keeps
// the requested size and depth. The boolean from the mode check becomes the result.
BUILTIN(DisplaySetSizeFn) { result.SetReal(DisplaySetMode(ArgInt(args, 0), ArgInt(args, 1), 0, 0)); }
BUILTIN(DisplaySetColorDepthFn) { result.SetReal(DisplaySetMode(0, 0, 0, ArgInt(args, 0))); }
BUILTIN(DisplaySetFrequencyFn) { result.SetReal(DisplaySetMode(0, 0, ArgInt(args, 0), 0)); }
BUILTIN(DisplaySetAllFn) {
  result.SetReal(DisplaySetMode(ArgInt(args, 0), ArgInt(args, 1), ArgInt(args, 2), ArgInt(args, 3)));
}
BUILTIN(DisplayTestAllFn) {
  result.SetReal(DisplayTestMode(ArgInt(args, 0), ArgInt(args, 1), ArgInt(args, 2), ArgInt(args, 3)));
}
BUILTIN(DisplayResetFn) { DisplayReset(); }
BUILTIN(DisplayMouseGetXFn) {
  int x, y;
  Platform::GetDesktopMouse(x, y);
  result.SetReal(x);
}
BUILTIN(DisplayMouseGetYFn) {
  int x, y;
  Platform::GetDesktopMouse(x, y);
  result.SetReal(y);
}
BUILTIN(DisplayMouseSetFn) { Platform::SetDesktopMouse(ArgInt(args, 0), ArgInt(args, 1)); }

// ---- window style ---------------------------------------------------------------------------

BUILTIN(SetVisibleFn) { Platform::ShowGameWindow(ArgBool(args, 0)); }
BUILTIN(GetVisibleFn) { result.SetReal(Platform::GameWindowVisible()); }
BUILTIN(SetFullscreenFn) { WindowSetFullScreen(ArgBool(args, 0)); }
BUILTIN(GetFullscreenFn) { result.SetReal(WindowState.fullScreen); }

// The style setters save the geometry, store and apply.
void SetStyle(bool RWindowState::*field, bool value) {
  WindowSaveGeometry();
  WindowState.*field = value;
  WindowApplyGeometry();
}
BUILTIN(SetShowBorderFn) { SetStyle(&RWindowState::showBorder, ArgBool(args, 0)); }
BUILTIN(GetShowBorderFn) { result.SetReal(WindowState.showBorder); }
BUILTIN(SetShowIconsFn) { SetStyle(&RWindowState::showIcons, ArgBool(args, 0)); }
BUILTIN(GetShowIconsFn) { result.SetReal(WindowState.showIcons); }
BUILTIN(SetStayOnTopFn) { SetStyle(&RWindowState::stayOnTop, ArgBool(args, 0)); }
BUILTIN(GetStayOnTopFn) { result.SetReal(WindowState.stayOnTop); }
BUILTIN(SetSizeableFn) { SetStyle(&RWindowState::sizeable, ArgBool(args, 0)); }
BUILTIN(GetSizeableFn) { result.SetReal(WindowState.sizeable); }
BUILTIN(SetCaptionFn) {
  // The caption is kept in WindowState so that window_get_caption answers from it without asking
  // the platform.
  WindowState.caption = ValueToText(args[0]);
  Platform::SetGameWindowTitle(WindowState.caption);
}
BUILTIN(GetCaptionFn) { result.SetString(RString(WindowState.caption)); }
BUILTIN(SetCursorFn) {
  WindowState.cursor = ArgInt(args, 0);
  // A cursor of -1 means hidden; any other value, including other negatives, counts as visible.
  WindowState.cursorVisible = WindowState.cursor != -1;
  Platform::SetGameCursor(WindowState.cursor);
}
BUILTIN(GetCursorFn) { result.SetReal(WindowState.cursor); }
// The colour is only stored; nothing in this built-in applies it to the window.
BUILTIN(SetColorFn) { WindowState.color = ArgInt64(args, 0); }
BUILTIN(GetColorFn) { result.SetReal(double(WindowState.color)); }

// ---- window geometry ------------------------------------------------------------------------

BUILTIN(SetPositionFn) {
  // The current geometry is saved first so the size stays as it is. Only the saved position is
  // then replaced before the geometry is applied.
  WindowSaveGeometry();
  WindowState.savedX = ArgInt(args, 0);
  WindowState.savedY = ArgInt(args, 1);
  WindowApplyGeometry();
}
BUILTIN(SetSizeFn) {
  // Saving first puts the window's present position into savedX and savedY, so the new client size
  // keeps the window where it is.
  WindowSaveGeometry();
  WindowSetClientRect(WindowState.savedX, WindowState.savedY, ArgInt(args, 0), ArgInt(args, 1));
}
BUILTIN(SetRectangleFn) {
  // Unlike window_set_size, nothing is saved first; all four arguments give the new client
  // rectangle.
  WindowSetClientRect(ArgInt(args, 0), ArgInt(args, 1), ArgInt(args, 2), ArgInt(args, 3));
}
BUILTIN(CenterFn) { WindowCenter(); }
BUILTIN(DefaultFn) { WindowDefault(); }
BUILTIN(GetXFn) {
  int x = 0, y = 0;
  // In full screen the position reads as 0, 0 without asking the platform. In a window the
  // platform fills both values and only one is kept.
  if (!WindowState.fullScreen) Platform::GetGameWindowPosition(x, y);
  result.SetReal(x);
}
BUILTIN(GetYFn) {
  int x = 0, y = 0;
  if (!WindowState.fullScreen) Platform::GetGameWindowPosition(x, y);
  result.SetReal(y);
}
BUILTIN(GetWidthFn) {
  int w, h;
  // Width and height come from ClientSize, not from the stored region size that
  // window_get_region_width reads.
  ClientSize(w, h);
  result.SetReal(w);
}
BUILTIN(GetHeightFn) {
  int w, h;
  ClientSize(w, h);
  result.SetReal(h);
}
BUILTIN(SetRegionSizeFn) { WindowSetRegionSize(ArgInt(args, 0), ArgInt(args, 1), ArgBool(args, 2)); }
BUILTIN(GetRegionWidthFn) { result.SetReal(WindowState.regionWidth); }
BUILTIN(GetRegionHeightFn) { result.SetReal(WindowState.regionHeight); }
BUILTIN(SetRegionScaleFn) { WindowSetRegionScale(ArgReal(args, 0), ArgBool(args, 1)); }
BUILTIN(GetRegionScaleFn) { result.SetReal(WindowState.regionScale); }

// ---- mouse -----------------------------------------------------------------------------------

BUILTIN(MouseGetXFn) {
  int x, y;
  Platform::GetWindowMouse(x, y);
  result.SetReal(x);
}
BUILTIN(MouseGetYFn) {
  int x, y;
  Platform::GetWindowMouse(x, y);
  result.SetReal(y);
}
BUILTIN(MouseSetFn) { Platform::SetWindowMouse(ArgInt(args, 0), ArgInt(args, 1)); }

// The cursor through view i in room coordinates (the region point when the
// entry cannot map).
void ViewMouse(int view, int& x, int& y) {
  int rx, ry;
  // Both getters call this and keep one coordinate, so each of them reads the cursor once.
  MouseRegionPosition(rx, ry);
  if (!RegionToRoom(view, rx, ry, x, y)) {
    x = rx;
    y = ry;
  }
}
BUILTIN(ViewMouseGetXFn) {
  int x, y;
  ViewMouse(ArgInt(args, 0), x, y);
  result.SetReal(x);
}
BUILTIN(ViewMouseGetYFn) {
  int x, y;
  ViewMouse(ArgInt(args, 0), x, y);
  result.SetReal(y);
}
// Moves the cursor to a region point, converted into window coordinates against the current client
// size.
void PutRegionPoint(int rx, int ry) {
  int cw, ch, x, y;
  ClientSize(cw, ch);
  RegionToWindow(cw, ch, rx, ry, x, y);
  Platform::SetWindowMouse(x, y);
}
BUILTIN(ViewMouseSetFn) {
  int rx, ry;
  // When RoomToRegion returns false, the cursor is not moved.
  if (RoomToRegion(ArgInt(args, 0), ArgReal(args, 1), ArgReal(args, 2), rx, ry)) PutRegionPoint(rx, ry);
}
BUILTIN(ViewsMouseGetXFn) {
  int x, y;
  MouseRoomPosition(x, y);
  result.SetReal(x);
}
BUILTIN(ViewsMouseGetYFn) {
  int x, y;
  MouseRoomPosition(x, y);
  result.SetReal(y);
}
BUILTIN(ViewsMouseSetFn) {
  // The arguments start out as the region point. With no active view among the first kMouseViews
  // views, the room point is placed unchanged as a region point. Otherwise the lowest-numbered
  // active view converts it and the loop stops there.
  int rx = ArgInt(args, 0), ry = ArgInt(args, 1);
  for (int i = 0; i < kMouseViews; ++i)
    if (MouseView(i).active) {
      RoomToRegion(i, ArgReal(args, 0), ArgReal(args, 1), rx, ry);
      break;
    }
  PutRegionPoint(rx, ry);
}

// ---- screen -----------------------------------------------------------------------------------

BUILTIN(SetSynchronizationFn) {
  // Synchronization is also read by the room-transition frame pacing. A swap interval of 1 makes
  // each present wait for the display refresh; 0 does not wait.
  Synchronization = ArgBool(args, 0);
  Platform::SetSwapInterval(Synchronization ? 1 : 0);
}
BUILTIN(SetAutomaticDrawFn) { AutomaticDraw = ArgBool(args, 0); }
BUILTIN(ScreenRedrawFn) {
  // screen_redraw draws the frame through the hook when one is set and then presents it;
  // screen_refresh presents whatever the back buffer already holds.
  if (GraphicsHooks.screenRedraw) GraphicsHooks.screenRedraw();
  ScreenPresent();
}
BUILTIN(ScreenRefreshFn) { ScreenPresent(); }
// No portable wait for the blank: finish drawing, then sleep to the next
// refresh boundary of the clock.
BUILTIN(ScreenWaitVsyncFn) {
  Graphics::Flush();
  // The period is in microseconds, and refresh rates below 1 count as 1 so there is no division by
  // zero. The wait ends at the next multiple of the period on the clock: at 60 Hz the period is
  // 16666, and at now = 100000 the remainder is 4, so the wait lasts until 99996 + 16666 = 116662.
  int64_t period = 1000000 / std::max(Platform::DisplayRefreshRate(), 1);
  int64_t now = Platform::ClockMicros();
  Platform::WaitUntilMicros(now - now % period + period);
}
// screen_save passes a zero rectangle with the last flag true; screen_save_part passes the given
// rectangle with the flag false.
BUILTIN(ScreenSaveFn) { ScreenSave(ArgText(args, 0).str(), 0, 0, 0, 0, true); }
BUILTIN(ScreenSavePartFn) {
  ScreenSave(ArgText(args, 0).str(), ArgInt64(args, 1), ArgInt64(args, 2), ArgInt64(args, 3),
             ArgInt64(args, 4), false);
}

// Each game name maps to one BUILTIN above. The count given at registration comes from the array
// size, so adding a row needs no other change.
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
  RegisterFunctions(kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0]));
}
