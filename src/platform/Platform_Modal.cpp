// Modal windows: the game does not advance while one is open.
#include <imgui.h>

#include "platform/Platform.h"
#include "platform/Platform_Gui.h"
#include "platform/Platform_Internal.h"

namespace Platform {

bool ModalAvailable() { return IsInitialised() && !IsHeadless(); }

bool RunModal(std::string_view title, int width, int height, bool (*frame)(void*), void* context) {
  if (!ModalAvailable()) return false;
  Internal::GuiWindow gui;
  if (!gui.Open(title, width, height, SDL_WINDOW_ALWAYS_ON_TOP)) return false;
  SDL_GL_SetSwapInterval(1);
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
      if (e.type == SDL_WINDOWEVENT && e.window.windowID == gui.Id() &&
          e.window.event == SDL_WINDOWEVENT_CLOSE) {
        open = false;
        closedByTitle = true;
      }
      // Events of other windows are dropped: the game is suspended.
      gui.ProcessEvent(e);
    }
    if (!open) break;
    gui.BeginFrame();
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 8));
    open = frame(context);
    ImGui::PopStyleVar();
    gui.EndFrame(0.94f, 0.94f, 0.94f);
  }
  return !closedByTitle;
}

}  // namespace Platform
