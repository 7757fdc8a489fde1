/*
 * Owns the single game window and its OpenGL 3.3 core context. CreateGameWindow makes both, with
 * the window hidden, and DestroyGameWindow frees them; the rest of the platform code reaches them
 * through GameWindow and GameContext. An empty title falls back to a default that
 * SetDefaultWindowTitle can change, and sizes are raised to at least 1. Queries return zero, and
 * actions do nothing, while there is no window.
 */
#include <SDL_syswm.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Platform.h"
#include "platform/Platform_Internal.h"

namespace Platform {

namespace {
// Both stay null until CreateGameWindow succeeds and are set or cleared together.
SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
}  // namespace

namespace Internal {

SDL_Window* GameWindow() { return g_window; }
SDL_GLContext GameContext() { return g_context; }

// These apply to contexts created afterwards, so they must come before SDL_CreateWindow and
// SDL_GL_CreateContext.
void SetGLAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

}  // namespace Internal

namespace {

std::string g_defaultTitle = "Ludora";

// The runner's own icon, drawn here rather than read from a file: a gem of
// four facets on a transparent 32 x 32 square.
void SetRunnerIcon(SDL_Window* window) {
  constexpr int kSize = 32;
  // Static because the surface made from it uses this buffer instead of a copy.
  static uint32_t pixels[kSize * kSize];
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // The values dx and dy run from -31 to 31 in steps of 2. Pixel (15, 15) gives (-1, -1),
      // which is inside, on the top-left facet. Pixel (0, 0) gives a sum of 62, which is above 30,
      // so it stays transparent.
      const int dx = x * 2 - (kSize - 1), dy = y * 2 - (kSize - 1);
      const bool inside = std::abs(dx) + std::abs(dy) <= kSize - 2;
      const bool left = dx < 0, top = dy < 0;
      const uint32_t facet = top ? (left ? 0xFF7FE0FFu : 0xFF40B0F0u) : (left ? 0xFF2080C8u : 0xFF105090u);
      pixels[y * kSize + x] = inside ? facet : 0u;
    }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, kSize, kSize, 32, kSize * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

void SetDefaultWindowTitle(std::string_view title8bit) {
  g_defaultTitle = title8bit.empty() ? std::string("Ludora") : std::string(title8bit);
}

bool CreateGameWindow(const std::string& title, int width, int height) {
  // A second call keeps the existing window and ignores the new title and size.
  if (g_window) return true;
  if (!Init()) return false;
  Internal::SetGLAttributes();
  // The window stays hidden until ShowGameWindow.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  g_window = SDL_CreateWindow(Text8ToUtf8(title.empty() ? g_defaultTitle : title).c_str(),
                              SDL_WINDOWPOS_CENTERED,
                              SDL_WINDOWPOS_CENTERED, width > 0 ? width : 1, height > 0 ? height : 1,
                              flags);
  if (!g_window) {
    std::fprintf(stderr, "Cannot create the game window: %s\n", SDL_GetError());
    return false;
  }
  g_context = SDL_GL_CreateContext(g_window);
  if (!g_context) {
    std::fprintf(stderr, "Cannot create an OpenGL 3.3 context: %s\n", SDL_GetError());
    // Without a context the window is dropped too, so a later call can try again from scratch.
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
    return false;
  }
  SDL_GL_MakeCurrent(g_window, g_context);
  SetRunnerIcon(g_window);
  return true;
}

void DestroyGameWindow() {
  // This comes first because releasing the game's ImGui needs the context still alive.
  Internal::ReleaseGameGui();
  if (g_context) SDL_GL_DeleteContext(g_context);
  if (g_window) SDL_DestroyWindow(g_window);
  g_context = nullptr;
  g_window = nullptr;
}

bool HasGameWindow() { return g_window != nullptr; }

void ShowGameWindow(bool visible) {
  if (!g_window) return;
  if (visible) {
    // A window placed while hidden may be mapped where it was made: place it
    // again once it is shown.
    const bool wasHidden = (SDL_GetWindowFlags(g_window) & SDL_WINDOW_SHOWN) == 0;
    SDL_ShowWindow(g_window);
    if (wasHidden) {
      int x = 0, y = 0;
      // Re-applies the position that GetGameWindowPosition reports, now that the window is mapped.
      GetGameWindowPosition(x, y);
      SDL_SetWindowPosition(g_window, x, y);
    }
  } else {
    SDL_HideWindow(g_window);
  }
}

void SetGameWindowTitle(std::string_view title) {
  // Never an empty title: the window is found by its name in task lists.
  if (g_window) SDL_SetWindowTitle(g_window, Text8ToUtf8(title.empty() ? g_defaultTitle : title).c_str());
}

void SetGameWindowSize(int width, int height) {
  if (g_window) SDL_SetWindowSize(g_window, width > 0 ? width : 1, height > 0 ? height : 1);
}

void GetGameWindowSize(int& width, int& height) {
  // Both are 0 when there is no window.
  width = height = 0;
  if (g_window) SDL_GetWindowSize(g_window, &width, &height);
}

void SwapGameWindow() {
  if (g_window) SDL_GL_SwapWindow(g_window);
}

bool GetDisplaySize(int& width, int& height) {
  width = height = 0;
  if (!IsInitialised()) return false;
  SDL_DisplayMode mode;
  // Uses the window's display, or display 0 when there is no window or the index lookup fails with
  // a negative value.
  int display = g_window ? SDL_GetWindowDisplayIndex(g_window) : 0;
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return false;
  width = mode.w;
  height = mode.h;
  return true;
}

void MakeGameContextCurrent() {
  if (g_window && g_context) SDL_GL_MakeCurrent(g_window, g_context);
}

int64_t NativeWindowHandle() {
  if (!g_window) return 0;
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo needs the caller's SDL version filled in first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(g_window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  // Only an X11 window gives a handle; any other subsystem or failure gives 0.
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<int64_t>(info.info.x11.window);
#endif
  return 0;
}

}  // namespace Platform
