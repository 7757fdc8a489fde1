// A small window of the runner's own with an ImGui context and its own GL
// context: the host of modal windows and of the loading window.
#pragma once

#include <SDL.h>

#include <string_view>

struct ImGuiContext;

namespace Platform::Internal {

class GuiWindow {
 public:
  GuiWindow() = default;
  GuiWindow(const GuiWindow&) = delete;
  GuiWindow& operator=(const GuiWindow&) = delete;
  ~GuiWindow() { Close(); }

  // Centred when left/top are negative.
  // `shaped`: made as a shaped window (SetShape may then cut it).
  bool Open(std::string_view title8bit, int width, int height, Uint32 extraFlags, int left = -1,
            int top = -1, bool shaped = false);
  // Cuts the window to the pixels that differ from the key colour (BGRA
  // pixels of the window's size); false where the window system cannot.
  bool SetShape(const unsigned char* bgra, int width, int height, const unsigned char keyBgra[4]);
  void Close();
  // New client size; centred again on each axis given as negative.
  void Resize(int width, int height, int left, int top);
  bool IsOpen() const { return window_ != nullptr; }
  SDL_Window* Window() const { return window_; }
  Uint32 Id() const { return id_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Makes the window's contexts current and starts an ImGui frame with one
  // full-window panel; EndFrame renders it with the given background.
  void BeginFrame();
  void EndFrame(float r, float g, float b);
  // Passes an event to ImGui (call for events of this window only).
  void ProcessEvent(const SDL_Event& e);

  // A texture of BGRA pixels for ImGui::Image (0 on failure); freed by Close.
  unsigned UploadTexture(const unsigned char* bgra, int width, int height);

 private:
  void MakeCurrent();
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  ImGuiContext* imgui_ = nullptr;
  ImGuiContext* previous_ = nullptr;
  Uint32 id_ = 0;
  int width_ = 0, height_ = 0;
  unsigned textures_[8] = {};
  int textureCount_ = 0;
  bool shaped_ = false;
};

}  // namespace Platform::Internal
