/*
 * Runs one of the runner's own windows: an SDL window with its own GL context and its own Dear
 * ImGui context, apart from the game's. Open builds the window (shaped when asked and possible), a
 * context that shares textures with the game's context, and the ImGui backends. Close tears them
 * down, restores the earlier ImGui context and makes the game's context current again. Each frame
 * is BeginFrame, ImGui calls, then EndFrame. Textures made by UploadTexture live until Close.
 */
#include "platform/Platform_Gui.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <SDL_opengl.h>
#include <SDL_shape.h>

#include <string>

#include "platform/Platform.h"
#include "platform/Platform_Internal.h"

namespace Platform::Internal {

bool GuiWindow::Open(std::string_view title, int width, int height, Uint32 extraFlags, int left,
                     int top, bool shaped) {
  // Reopening first releases the previous window, context and textures; Close returns at once when
  // nothing is open.
  Close();
  SetGLAttributes();
  // A negative left or top means centred on screen.
  int x = left < 0 ? SDL_WINDOWPOS_CENTERED : left;
  int y = top < 0 ? SDL_WINDOWPOS_CENTERED : top;
  const std::string utf8 = Text8ToUtf8(title);
  shaped_ = false;
  if (shaped) {
    // Shaped windows cannot be placed at creation; they are moved after.
    window_ = SDL_CreateShapedWindow(utf8.c_str(), 0, 0, width, height, SDL_WINDOW_OPENGL | extraFlags);
    if (window_) {
      shaped_ = true;
      SDL_SetWindowPosition(window_, x, y);
    }
  }
  // Falls back to an ordinary window when no shape was asked or shaped creation failed.
  if (!window_)
    window_ = SDL_CreateWindow(utf8.c_str(), x, y, width, height, SDL_WINDOW_OPENGL | extraFlags);
  if (!window_) return false;
  // Shares textures with the game's context, so the runner's windows can
  // show the game's pictures.
  if (GameContext()) {
    // Sharing applies to the context current at creation time, so the game's context must be
    // current here.
    SDL_GL_MakeCurrent(GameWindow(), GameContext());
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  }
  gl_ = SDL_GL_CreateContext(window_);
  // Reset so that later contexts do not share by accident.
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  if (!gl_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  SDL_GL_MakeCurrent(window_, gl_);
  id_ = SDL_GetWindowID(window_);
  width_ = width;
  height_ = height;
  // Kept so Close can restore whichever ImGui context was active before.
  previous_ = ImGui::GetCurrentContext();
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  // No ImGui settings file is read or written.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsLight();
  ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  return true;
}

void GuiWindow::Close() {
  if (!window_) return;
  MakeCurrent();
  if (textureCount_) glDeleteTextures(textureCount_, textures_);
  textureCount_ = 0;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(imgui_);
  ImGui::SetCurrentContext(previous_);
  SDL_GL_DeleteContext(gl_);
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  gl_ = nullptr;
  imgui_ = nullptr;
  MakeGameContextCurrent();
}

void GuiWindow::Resize(int width, int height, int left, int top) {
  // An unchanged size also leaves the position untouched.
  if (!window_ || (width == width_ && height == height_)) return;
  SDL_SetWindowSize(window_, width, height);
  SDL_SetWindowPosition(window_, left < 0 ? SDL_WINDOWPOS_CENTERED : left,
                        top < 0 ? SDL_WINDOWPOS_CENTERED : top);
  width_ = width;
  height_ = height;
}

void GuiWindow::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, gl_);
  ImGui::SetCurrentContext(imgui_);
}

void GuiWindow::ProcessEvent(const SDL_Event& e) {
  ImGui::SetCurrentContext(imgui_);
  ImGui_ImplSDL2_ProcessEvent(&e);
}

void GuiWindow::BeginFrame() {
  MakeCurrent();
  SyncGuiFonts();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width_), static_cast<float>(height_)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  // One panel fills the whole window, without border, padding or background, so EndFrame's clear
  // colour shows behind it.
  ImGui::Begin("##panel", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoBackground);
  // The style values only need to hold while Begin runs; both pushes are popped here.
  ImGui::PopStyleVar(2);
}

// Ends the panel that BeginFrame opened. r, g and b (0..1) become the clear colour behind the GUI.
void GuiWindow::EndFrame(float r, float g, float b) {
  ImGui::End();
  ImGui::Render();
  glViewport(0, 0, width_, height_);
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  SDL_GL_SwapWindow(window_);
}

bool GuiWindow::SetShape(const unsigned char* bgra, int width, int height,
                         const unsigned char key[4]) {
  if (!window_ || !shaped_ || width <= 0 || height <= 0) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(bgra), width, height, 32, width * 4, SDL_PIXELFORMAT_BGRA32);
  if (!surface) return false;
  SDL_WindowShapeMode mode;
  mode.mode = ShapeModeColorKey;
  // The key comes as B, G, R bytes like the bitmap, so it is reordered into SDL_Color's red,
  // green, blue.
  mode.parameters.colorKey = SDL_Color{key[2], key[1], key[0], 255};
  const bool ok = SDL_SetWindowShape(window_, surface, &mode) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

unsigned GuiWindow::UploadTexture(const unsigned char* bgra, int width, int height) {
  // At most 8 textures per window; a full table or an empty size gives 0.
  if (!window_ || textureCount_ >= 8 || width <= 0 || height <= 0) return 0;
  MakeCurrent();
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Byte alignment lets rows of any width be read without padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
  textures_[textureCount_++] = tex;
  return tex;
}

}  // namespace Platform::Internal
