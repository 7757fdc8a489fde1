// Style, geometry, cursor and mouse of the game window. The offscreen video
// driver ignores most of these; positions set here are remembered so that
// a headless game reads back what it set.
#include "platform/Platform.h"
#include "platform/Platform_Internal.h"

namespace Platform {

namespace {

// Returned by GetGameWindowPosition whenever Real() is false, so a headless game reads back the
// last position it set, or (100, 100) before any. The mouse pair is relative to the window's
// client area and stands in for the real cursor in the same cases.
int g_x = 100, g_y = 100;           // client origin last set (headless fallback)
int g_mouseX = 0, g_mouseY = 0;     // last cursor put by the game
SDL_Cursor* g_cursor = nullptr;

// True only with a game window that is not headless; the getters ask SDL only then and otherwise
// fall back to the remembered values.
bool Real() { return Internal::GameWindow() && !IsHeadless(); }

}  // namespace

void SetGameWindowPosition(int x, int y) {
  // Stored before the SDL call, so the remembered value matches what the game asked for even when
  // a window exists but the driver ignores the move.
  g_x = x;
  g_y = y;
  if (SDL_Window* w = Internal::GameWindow()) SDL_SetWindowPosition(w, x, y);
}

void GetGameWindowPosition(int& x, int& y) {
  x = g_x;
  y = g_y;
  if (Real()) SDL_GetWindowPosition(Internal::GameWindow(), &x, &y);
}

bool GameWindowVisible() {
  SDL_Window* w = Internal::GameWindow();
  return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) != 0;
}

void SetGameWindowBordered(bool bordered) {
  if (SDL_Window* w = Internal::GameWindow()) SDL_SetWindowBordered(w, bordered ? SDL_TRUE : SDL_FALSE);
}

void SetGameWindowResizable(bool resizable) {
  if (SDL_Window* w = Internal::GameWindow())
    SDL_SetWindowResizable(w, resizable ? SDL_TRUE : SDL_FALSE);
}

void SetGameWindowOnTop(bool onTop) {
  if (SDL_Window* w = Internal::GameWindow()) SDL_SetWindowAlwaysOnTop(w, onTop ? SDL_TRUE : SDL_FALSE);
}

// The offscreen driver has no desktop to cover: headless full screen is the
// caller's bookkeeping alone.
void SetGameWindowFullscreen(bool fullscreen) {
  if (SDL_Window* w = Real() ? Internal::GameWindow() : nullptr)
    SDL_SetWindowFullscreen(w, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SetGameWindowMinimumSize(int width, int height) {
  if (SDL_Window* w = Internal::GameWindow())
    SDL_SetWindowMinimumSize(w, width > 0 ? width : 1, height > 0 ? height : 1);
}

// The extra size the frame adds around the client area. It is (0, 0) when headless or when SDL
// reports no border sizes; borders of top 30, left 8, bottom 8 and right 8 give width 16 and
// height 38.
void GetGameWindowFrameExtra(int& width, int& height) {
  width = height = 0;
  if (!Real()) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(Internal::GameWindow(), &top, &left, &bottom, &right) == 0) {
    width = left + right;
    height = top + bottom;
  }
}

// Shape codes are negative numbers: -1 hides the cursor, the listed codes pick system cursors, and
// any other value, including a non-negative one, shows the arrow.
void SetGameCursor(int shape) {
  if (!Internal::GameWindow() || IsHeadless()) return;
  if (shape == -1) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_ShowCursor(SDL_ENABLE);
  SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
  switch (shape) {
    case -3: id = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
    case -4: id = SDL_SYSTEM_CURSOR_IBEAM; break;
    case -6: id = SDL_SYSTEM_CURSOR_SIZENESW; break;
    case -7: case -15: id = SDL_SYSTEM_CURSOR_SIZENS; break;
    case -8: id = SDL_SYSTEM_CURSOR_SIZENWSE; break;
    case -9: case -14: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
    case -11: case -17: id = SDL_SYSTEM_CURSOR_WAIT; break;
    case -13: case -18: id = SDL_SYSTEM_CURSOR_NO; break;
    case -19: id = SDL_SYSTEM_CURSOR_WAITARROW; break;
    case -21: id = SDL_SYSTEM_CURSOR_HAND; break;
    case -22: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
    default: break;
  }
  SDL_Cursor* c = SDL_CreateSystemCursor(id);
  if (!c) return;
  // The new cursor is made active before the old one is freed, and g_cursor owns whichever cursor
  // is active. When creation fails, the previous cursor stays.
  SDL_SetCursor(c);
  if (g_cursor) SDL_FreeCursor(g_cursor);
  g_cursor = c;
}

void GetWindowMouse(int& x, int& y) {
  x = g_mouseX;
  y = g_mouseY;
  if (Real()) SDL_GetMouseState(&x, &y);
}

void SetWindowMouse(int x, int y) {
  g_mouseX = x;
  g_mouseY = y;
  if (Real()) SDL_WarpMouseInWindow(Internal::GameWindow(), x, y);
}

// Headless, this is the window position plus the remembered window mouse: a window at (100, 100)
// with the mouse at (5, 7) gives (105, 107).
void GetDesktopMouse(int& x, int& y) {
  if (Real()) {
    SDL_GetGlobalMouseState(&x, &y);
    return;
  }
  int wx, wy;
  GetGameWindowPosition(wx, wy);
  x = wx + g_mouseX;
  y = wy + g_mouseY;
}

void SetDesktopMouse(int x, int y) {
  int wx, wy;
  GetGameWindowPosition(wx, wy);
  // A desktop point becomes window-relative: (150, 120) with the window at (100, 100) is stored as
  // (50, 20). If the global warp fails (non-zero), the same relative point is warped inside the
  // window.
  g_mouseX = x - wx;
  g_mouseY = y - wy;
  if (Real() && SDL_WarpMouseGlobal(x, y) != 0) SDL_WarpMouseInWindow(Internal::GameWindow(), g_mouseX, g_mouseY);
}

bool SetSwapInterval(int interval) {
  if (!Internal::GameContext()) return false;
  return SDL_GL_SetSwapInterval(interval) == 0;
}

int DisplayRefreshRate() {
  SDL_DisplayMode mode;
  SDL_Window* w = Internal::GameWindow();
  // A negative display index from SDL counts as display 0. When SDL is not initialised, the query
  // fails or the rate is unknown (0), the result is 60.
  int display = w ? SDL_GetWindowDisplayIndex(w) : 0;
  if (IsInitialised() && SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0 &&
      mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

}  // namespace Platform
