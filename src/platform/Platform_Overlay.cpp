// Overlays: the runner's windows that place themselves anywhere over the
// game's last frame (a pop-up menu at the mouse), where a modal is one
// centred panel. Each run has an ImGui context of its own, made and freed
// here, so nothing outlives the game window's GL context.
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <vector>

#include "platform/Platform.h"
#include "platform/Platform_GL.h"
#include "platform/Platform_Internal.h"

namespace Platform {

namespace {

class COverlayGui {
 public:
  COverlayGui() : previous_(ImGui::GetCurrentContext()) {
    MakeGameContextCurrent();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsLight();
    ImGui_ImplSDL2_InitForOpenGL(Internal::GameWindow(), Internal::GameContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
  }
  ~COverlayGui() {
    MakeGameContextCurrent();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous_);
    RenderGL::RestoreTarget();
  }
  COverlayGui(const COverlayGui&) = delete;
  COverlayGui& operator=(const COverlayGui&) = delete;

 private:
  ImGuiContext* previous_;
  ImGuiContext* context_ = nullptr;
};

void DrawOverlayFrame(SDL_Window* window, bool (*frame)(void*), void* context, bool& open) {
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
  open = frame(context);
  ImGui::Render();
  RenderGL::BindWindowFramebuffer();
  glViewport(0, 0, cw, ch);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  SDL_GL_SwapWindow(window);
}

}  // namespace

bool RunOverlay(bool (*frame)(void* context), void* context) {
  SDL_Window* window = Internal::GameWindow();
  if (!ModalAvailable() || !window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) return false;
  COverlayGui gui;
  const Uint32 windowId = SDL_GetWindowID(window);
  bool open = true;
  while (open) {
    Internal::CheckSignals();  // a termination signal closes the overlay too
    SDL_WaitEventTimeout(nullptr, 50);  // a frame when something happens or every 50 ms
    if (!Internal::PumpGuiEvents(windowId, nullptr)) break;
    DrawOverlayFrame(window, frame, context, open);
  }
  return true;
}

}  // namespace Platform
