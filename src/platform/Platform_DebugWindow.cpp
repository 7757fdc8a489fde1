// The debug window: a second top-level window with its own GL and ImGui
// contexts, drawn by the shell between steps. Its events are taken out of
// the stream before the game's listener sees them.
#include <imgui.h>

#include <SDL_opengl.h>

#include <memory>

#include "platform/Platform.h"
#include "platform/Platform_Gui.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Internal.h"

namespace Platform {

namespace {

std::unique_ptr<Internal::GuiWindow> g_window;
bool g_shown = false;
bool g_closeRequested = false;
std::vector<DebugWindowKey> g_keys;
// ImGui sees a key only as held at a frame's start: a release that comes
// before the next frame after its press waits until that frame is drawn, so
// a short tap is never lost.
std::vector<SDL_Scancode> g_pressedThisFrame;
std::vector<SDL_Event> g_heldReleases;

bool PressedThisFrame(SDL_Scancode code) {
  for (SDL_Scancode c : g_pressedThisFrame)
    if (c == code) return true;
  return false;
}

// The window an event belongs to; 0 for events of no window.
Uint32 EventWindowId(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
  }
}

}  // namespace

namespace Internal {

bool RouteDebugWindowEvent(const SDL_Event& e) {
  if (!g_window || !g_window->IsOpen()) return false;
  const Uint32 id = EventWindowId(e);
  if (id == 0 || id != g_window->Id()) return false;
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) g_closeRequested = true;
  if (e.type == SDL_KEYUP && PressedThisFrame(e.key.keysym.scancode)) {
    g_heldReleases.push_back(e);
    return true;
  }
  if (e.type == SDL_KEYDOWN) {
    g_pressedThisFrame.push_back(e.key.keysym.scancode);
    const int mod = e.key.keysym.mod;
    g_keys.push_back({VirtualKeyOf(e.key.keysym.sym, e.key.keysym.scancode, mod), (mod & KMOD_CTRL) != 0,
                      (mod & KMOD_ALT) != 0, (mod & KMOD_SHIFT) != 0});
  }
  g_window->ProcessEvent(e);
  return true;
}

}  // namespace Internal

bool OpenDebugWindow(std::string_view title, int left, int top, int width, int height) {
  if (!ModalAvailable()) return false;
  CloseDebugWindow();
  auto window = std::make_unique<Internal::GuiWindow>();
  if (!window->Open(title, width, height, SDL_WINDOW_HIDDEN, left, top)) {
    MakeGameContextCurrent();
    return false;
  }
  // Two windows waiting for the screen at every pass would halve the game's speed.
  SDL_GL_SetSwapInterval(0);
  MakeGameContextCurrent();
  g_window = std::move(window);
  g_shown = false;
  g_closeRequested = false;
  g_keys.clear();
  return true;
}

void CloseDebugWindow() {
  if (!g_window) return;
  g_window.reset();  // closes it and makes the game's context current
  g_shown = false;
  g_keys.clear();
  g_pressedThisFrame.clear();
  g_heldReleases.clear();
}

bool DebugWindowOpen() { return g_window && g_window->IsOpen(); }

void ShowDebugWindow(bool visible) {
  if (!DebugWindowOpen()) return;
  if (visible) {
    SDL_ShowWindow(g_window->Window());
  } else {
    SDL_HideWindow(g_window->Window());
  }
  g_shown = visible;
}

bool DebugWindowShown() { return DebugWindowOpen() && g_shown; }

void DrawDebugWindow(void (*frame)(void* context), void* context) {
  if (!DebugWindowShown()) return;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  g_window->BeginFrame();
  frame(context);
  g_window->EndFrame(0.94f, 0.94f, 0.94f);
  g_pressedThisFrame.clear();
  const std::vector<SDL_Event> releases = std::move(g_heldReleases);
  g_heldReleases.clear();
  for (const SDL_Event& e : releases) g_window->ProcessEvent(e);
  ImGui::SetCurrentContext(previous);
  MakeGameContextCurrent();
}

std::vector<DebugWindowKey> TakeDebugWindowKeys() {
  std::vector<DebugWindowKey> keys;
  keys.swap(g_keys);
  return keys;
}

bool TakeDebugWindowCloseRequest() {
  const bool requested = g_closeRequested;
  g_closeRequested = false;
  return requested;
}

}  // namespace Platform
