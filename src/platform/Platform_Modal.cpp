// Modal windows and overlays: drawn over the game's last frame in the game
// window when it is shown and large enough, otherwise in a small window of
// their own. The game does not advance while one is open.
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <vector>

#include "platform/Platform.h"
#include "platform/Platform_GL.h"
#include "platform/Platform_Gui.h"
#include "platform/Platform_Internal.h"

namespace Platform {

namespace {

ImGuiContext* g_gameGui = nullptr;  // ImGui on the game window, made on first use

bool GameWindowFits(int width, int height) {
  SDL_Window* w = Internal::GameWindow();
  if (!w || !(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN)) return false;
  int cw = 0, ch = 0;
  SDL_GL_GetDrawableSize(w, &cw, &ch);
  return cw >= width && ch >= height;
}

void EnsureGameGui() {
  if (g_gameGui) {
    ImGui::SetCurrentContext(g_gameGui);
    return;
  }
  g_gameGui = ImGui::CreateContext();
  ImGui::SetCurrentContext(g_gameGui);
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsLight();
  ImGui_ImplSDL2_InitForOpenGL(Internal::GameWindow(), Internal::GameContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
}

// The panel's corner in the game window: the desktop position made relative
// to the window, kept inside it; centred on an axis that is negative.
ImVec2 PanelCorner(const ModalPlacement& place, int width, int height, int cw, int ch) {
  int wx = 0, wy = 0;
  GetGameWindowPosition(wx, wy);
  auto axis = [](int want, int origin, int size, int room) {
    if (want < 0) return (room - size) / 2.0f;
    return static_cast<float>(std::clamp(want - origin, 0, std::max(0, room - size)));
  };
  return ImVec2(axis(place.left, wx, width, cw), axis(place.top, wy, height, ch));
}

// Runs a runner window over the game's last frame in the game window: the
// modal's panel where `place` says, or (null) no panel, the frame placing
// its own windows (a pop-up menu). False when closed by the title bar or a
// request to end.
bool RunOverGame(ModalPlacement* place, bool (*frame)(void*), void* context) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  MakeGameContextCurrent();
  EnsureGameGui();
  SDL_Window* window = Internal::GameWindow();
  const Uint32 windowId = SDL_GetWindowID(window);
  bool open = true, closedByTitle = false;
  while (open) {
    // A frame when something happens or every 50 ms: the panel needs no more,
    // and a swap does not wait for the screen everywhere (virtual displays).
    Internal::WaitForGuiEvents(50);
    closedByTitle = !Internal::PumpGuiEvents(windowId, nullptr);
    if (closedByTitle) break;
    int cw = 0, ch = 0;
    SDL_GL_GetDrawableSize(window, &cw, &ch);
    if (!RenderGL::RepaintLastFrame()) {
      RenderGL::BindWindowFramebuffer();
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    Internal::SyncGuiFonts();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (place) {
      ImGui::SetNextWindowPos(PanelCorner(*place, place->width, place->height, cw, ch));
      ImGui::SetNextWindowSize(ImVec2(static_cast<float>(place->width), static_cast<float>(place->height)));
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, place->padding ? ImVec2(8, 8) : ImVec2(0, 0));
      ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, place->panelBackground ? 1.0f : 0.0f);
      ImGui::Begin("##modal", nullptr,
                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                       ImGuiWindowFlags_NoSavedSettings |
                       (place->panelBackground ? 0 : ImGuiWindowFlags_NoBackground));
    }
    open = frame(context);
    if (place) {
      ImGui::End();
      ImGui::PopStyleVar(2);
    }
    ImGui::Render();
    RenderGL::BindWindowFramebuffer();
    glViewport(0, 0, cw, ch);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window);
  }
  RenderGL::RestoreTarget();
  ImGui::SetCurrentContext(previous);
  return !closedByTitle;
}

}  // namespace

namespace Internal {

bool PadAsKey(const SDL_Event& e, SDL_Event& key) {
  if (e.type != SDL_CONTROLLERBUTTONDOWN && e.type != SDL_CONTROLLERBUTTONUP) return false;
  static const struct {
    Uint8 button;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
  } kMap[] = {
      {SDL_CONTROLLER_BUTTON_A, SDL_SCANCODE_RETURN, SDLK_RETURN},
      {SDL_CONTROLLER_BUTTON_START, SDL_SCANCODE_RETURN, SDLK_RETURN},
      {SDL_CONTROLLER_BUTTON_B, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
      {SDL_CONTROLLER_BUTTON_BACK, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_SCANCODE_UP, SDLK_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_SCANCODE_DOWN, SDLK_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_SCANCODE_LEFT, SDLK_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_SCANCODE_RIGHT, SDLK_RIGHT},
  };
  for (const auto& m : kMap) {
    if (m.button != e.cbutton.button) continue;
    key = SDL_Event{};
    key.type = e.type == SDL_CONTROLLERBUTTONDOWN ? SDL_KEYDOWN : SDL_KEYUP;
    key.key.state = e.type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    key.key.keysym.scancode = m.scancode;
    key.key.keysym.sym = m.keycode;
    return true;
  }
  return false;
}

void WaitForGuiEvents(int ms) {
  CheckSignals();  // a termination signal ends the window too
  // Polls rather than blocking in the event queue: a blocking wait names a
  // window to wake, and a window of the runner's own may be gone by then.
  const Uint32 until = SDL_GetTicks() + Uint32(std::max(ms, 1));
  for (;;) {
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || SDL_TICKS_PASSED(SDL_GetTicks(), until)) return;
    SDL_Delay(2);
  }
}

bool PumpGuiEvents(Uint32 windowId, GuiWindow* gui) {
  auto feed = [gui](const SDL_Event& e) {
    if (gui)
      gui->ProcessEvent(e);
    else
      ImGui_ImplSDL2_ProcessEvent(&e);
  };
  SDL_PumpEvents();
  std::vector<SDL_Scancode> pressed;
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    // ImGui reads a key's state once a frame: the release of a key pressed
    // in this batch waits for the next frame, so a quick tap is not lost.
    if (e.type == SDL_KEYUP && std::find(pressed.begin(), pressed.end(), e.key.keysym.scancode) != pressed.end())
      break;
    SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (e.type == SDL_QUIT) {
      SDL_PushEvent(&e);  // kept for the game
      return false;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == windowId && e.window.event == SDL_WINDOWEVENT_CLOSE)
      return false;
    if (e.type == SDL_KEYDOWN) pressed.push_back(e.key.keysym.scancode);
    // Events of other windows go to this one's ImGui too, which ignores
    // what is not its own: the game is suspended meanwhile.
    feed(e);
    SDL_Event key;
    if (PadAsKey(e, key)) feed(key);
  }
  return true;
}

void ReleaseGameGui() {
  if (!g_gameGui) return;
  MakeGameContextCurrent();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(g_gameGui);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(g_gameGui);
  ImGui::SetCurrentContext(previous == g_gameGui ? nullptr : previous);
  g_gameGui = nullptr;
}

}  // namespace Internal

bool ModalAvailable() { return IsInitialised() && !IsHeadless(); }

bool RunModal(std::string_view title, int width, int height, bool (*frame)(void*), void* context) {
  ModalPlacement place;
  place.width = width;
  place.height = height;
  return RunModalAt(title, place, frame, context);
}

bool RunModalAt(std::string_view title, ModalPlacement& place, bool (*frame)(void*), void* context) {
  if (!ModalAvailable()) return false;
  if (GameWindowFits(place.width, place.height)) return RunOverGame(&place, frame, context);
  bool closedByTitle = false;
  Internal::GuiWindow gui;
  if (!gui.Open(title, place.width, place.height, SDL_WINDOW_ALWAYS_ON_TOP, place.left, place.top))
    return false;
  SDL_GL_SetSwapInterval(1);
  bool open = true;
  while (open) {
    // A frame when something happens or every 50 ms: the panel needs no more,
    // and a swap does not wait for the screen everywhere (virtual displays).
    Internal::WaitForGuiEvents(50);
    open = Internal::PumpGuiEvents(gui.Id(), &gui);
    closedByTitle = !open;
    if (!open) break;
    gui.Resize(place.width, place.height, place.left, place.top);
    gui.BeginFrame();
    if (place.padding) ImGui::SetCursorPos(ImVec2(8, 8));
    open = frame(context);
    gui.EndFrame(0.94f, 0.94f, 0.94f);
  }
  return !closedByTitle;
}

char GuiLetterPressed() {
  for (int k = SDL_SCANCODE_A; k <= SDL_SCANCODE_Z; ++k)
    if (ImGui::IsKeyPressed(k, false)) return static_cast<char>('A' + (k - SDL_SCANCODE_A));
  return 0;
}

bool GuiAltHeld() { return ImGui::GetIO().KeyAlt; }

bool RunOverlay(bool (*frame)(void* context), void* context) {
  SDL_Window* window = Internal::GameWindow();
  if (!ModalAvailable() || !window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) return false;
  RunOverGame(nullptr, frame, context);
  return true;
}

}  // namespace Platform
