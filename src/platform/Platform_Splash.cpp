// Screens that cover a whole window: splash screens and the game
// information. In the game window the screen has an ImGui context of its
// own for its time (the modal windows keep theirs), so its look and cursor
// rules never leak into the dialogs.
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <SDL_opengl.h>

#include <algorithm>

#include "platform/Platform.h"
#include "platform/Platform_GL.h"
#include "platform/Platform_Gui.h"
#include "platform/Platform_Internal.h"

namespace Platform {

namespace {

// Presses are counted only when their release also lands on the screen, so
// a key or button held when the screen opened does not end it, and no
// release reaches the game after it.
class CScreenEvents {
 public:
  explicit CScreenEvents(Uint32 windowId) : id_(windowId) {}

  // Takes the pending events; false when the screen's window was closed
  // (or the session asked the program to end, which is kept for the game).
  template <class ProcessFn>
  bool Poll(ScreenInput& input, ProcessFn process) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      SDL_Event pad;  // gamepad B and Back end the screen as Esc does
      if (Internal::PadAsKey(e, pad)) {
        pad.key.windowID = id_;
        e = pad;
      }
      if (e.type == SDL_QUIT) {
        SDL_PushEvent(&e);
        return false;
      }
      if (e.type == SDL_WINDOWEVENT && e.window.windowID == id_ && e.window.event == SDL_WINDOWEVENT_CLOSE)
        open = false;
      if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.windowID == id_ &&
          e.key.keysym.sym == SDLK_ESCAPE) {
        if (e.type == SDL_KEYDOWN) escapeDown_ = true;
        else if (escapeDown_) input.escape = true;
      }
      if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.windowID == id_) {
        if (e.type == SDL_MOUSEBUTTONDOWN) buttonDown_ = true;
        else if (buttonDown_) input.click = true;
      }
      process(e);  // events of other windows are dropped: the game waits
    }
    return open;
  }

 private:
  Uint32 id_;
  bool escapeDown_ = false, buttonDown_ = false;
};

// The panel every frame draws into.
void BeginPanel(float width, float height) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::Begin("##screen", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::PopStyleVar(3);
}

float Channel(uint32_t rgb, int shift) { return float((rgb >> shift) & 0xFF) / 255.0f; }

void RunInGameWindow(uint32_t rgb, int frameMs, const ScreenCallbacks& cb) {
  SDL_Window* window = Internal::GameWindow();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  MakeGameContextCurrent();
  ImGuiContext* gui = ImGui::CreateContext();
  ImGui::SetCurrentContext(gui);
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  ImGui::StyleColorsLight();
  ImGui_ImplSDL2_InitForOpenGL(window, Internal::GameContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
  CScreenEvents events(SDL_GetWindowID(window));
  for (bool open = true; open;) {
    Internal::WaitForGuiEvents(frameMs);
    ScreenInput input;
    if (!events.Poll(input, [](const SDL_Event& e) { ImGui_ImplSDL2_ProcessEvent(&e); })) break;
    if (cb.update) cb.update(cb.context);
    Internal::SyncGuiFonts();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    BeginPanel(size.x, size.y);
    open = cb.frame(input, cb.context);
    ImGui::End();
    ImGui::Render();
    int cw = 0, ch = 0;
    SDL_GL_GetDrawableSize(window, &cw, &ch);
    RenderGL::BindWindowFramebuffer();
    glViewport(0, 0, cw, ch);
    glClearColor(Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0), 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window);
  }
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(gui);
  ImGui::SetCurrentContext(previous);
  RenderGL::RestoreTarget();
}

bool RunInOwnWindow(const ScreenWindow& w, uint32_t rgb, int frameMs, const ScreenCallbacks& cb) {
  Uint32 flags = w.onTop ? SDL_WINDOW_ALWAYS_ON_TOP : 0;
  int left = w.left, top = w.top, width = w.width, height = w.height;
  if (w.fullScreen && GetDisplaySize(width, height)) {
    left = top = 0;
    flags |= SDL_WINDOW_BORDERLESS;
  } else if (!w.border) {
    flags |= SDL_WINDOW_BORDERLESS;
  }
  Internal::GuiWindow gui;
  if (!gui.Open(w.title, std::max(width, 1), std::max(height, 1), flags, left, top)) return false;
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // Open left its context current
  CScreenEvents events(gui.Id());
  for (bool open = true; open;) {
    Internal::WaitForGuiEvents(frameMs);
    ScreenInput input;
    if (!events.Poll(input, [&gui](const SDL_Event& e) {
          if (e.window.windowID == gui.Id()) gui.ProcessEvent(e);
        }))
      break;
    if (cb.update) {
      MakeGameContextCurrent();
      cb.update(cb.context);
    }
    gui.BeginFrame();  // a panel of its own, which the screen's panel covers
    BeginPanel(float(gui.Width()), float(gui.Height()));
    open = cb.frame(input, cb.context);
    ImGui::End();
    gui.EndFrame(Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0));
  }
  return true;
}

}  // namespace

bool RunScreen(const ScreenWindow* window, uint32_t rgb, int frameMs, bool cursor,
               const ScreenCallbacks& callbacks) {
  if (!ModalAvailable() || !callbacks.frame) return false;
  const int cursorBefore = SDL_ShowCursor(SDL_QUERY);
  SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
  bool shown = true;
  SDL_Window* game = Internal::GameWindow();
  if (!window && game && (SDL_GetWindowFlags(game) & SDL_WINDOW_SHOWN)) {
    RunInGameWindow(rgb, frameMs, callbacks);
  } else {
    ScreenWindow own;
    if (window) {
      own = *window;
    } else {
      own.title = ApplicationTitle();
      if (game) GetGameWindowSize(own.width, own.height);
    }
    shown = RunInOwnWindow(own, rgb, frameMs, callbacks);
  }
  SDL_ShowCursor(cursorBefore);
  MakeGameContextCurrent();
  return shown;
}

}  // namespace Platform
