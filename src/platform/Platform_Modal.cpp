// Host of the runner's own modal windows. Each modal gets a small window of
// its own with an ImGui context; the game does not advance while it is open.
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <SDL_opengl.h>

#include "platform/Platform.h"
#include "platform/Platform_Internal.h"

namespace Platform {

bool ModalAvailable() { return IsInitialised() && !IsHeadless(); }

bool RunModal(std::string_view title, int width, int height, bool (*frame)(void*), void* context) {
  if (!ModalAvailable()) return false;
  Internal::SetGLAttributes();
  SDL_Window* window = SDL_CreateWindow(Text8ToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_ALWAYS_ON_TOP);
  if (!window) return false;
  SDL_GLContext gl = SDL_GL_CreateContext(window);
  if (!gl) {
    SDL_DestroyWindow(window);
    return false;
  }
  SDL_GL_MakeCurrent(window, gl);
  SDL_GL_SetSwapInterval(1);

  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* imgui = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui);
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsLight();
  ImGui_ImplSDL2_InitForOpenGL(window, gl);
  ImGui_ImplOpenGL3_Init("#version 330 core");

  const Uint32 windowId = SDL_GetWindowID(window);
  bool open = true, closedByTitle = false;
  while (open) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) {
        // Keep the request for the game, and close the modal.
        SDL_PushEvent(&e);
        open = false;
        closedByTitle = true;
        break;
      }
      if (e.type == SDL_WINDOWEVENT && e.window.windowID == windowId &&
          e.window.event == SDL_WINDOWEVENT_CLOSE) {
        open = false;
        closedByTitle = true;
      }
      // Events of other windows are dropped: the game is suspended.
      ImGui_ImplSDL2_ProcessEvent(&e);
    }
    if (!open) break;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
    ImGui::Begin("##modal", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    open = frame(context);
    ImGui::End();
    ImGui::Render();
    glViewport(0, 0, width, height);
    glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window);
  }

  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(imgui);
  ImGui::SetCurrentContext(previous);
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  MakeGameContextCurrent();
  return !closedByTitle;
}

}  // namespace Platform
