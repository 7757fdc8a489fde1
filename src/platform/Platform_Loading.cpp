// The loading window: borderless, centred, with the game's pictures and the
// progress bar. It lives only while the game loads.
#include <imgui.h>

#include "platform/Platform.h"
#include "platform/Platform_Gui.h"
#include "platform/Platform_Internal.h"

namespace Platform {

namespace {

// The loading window, or null when none is open; OpenLoadingWindow replaces any earlier one and
// CloseLoadingWindow deletes it.
Internal::GuiWindow* g_window = nullptr;
// Per slot (0 the picture, 1 the bar's back, 2 its front), the Picture whose pixels were last
// uploaded, compared by address only; CloseLoadingWindow clears it so a new window uploads again.
const Picture* g_uploaded[3] = {};
unsigned g_textures[3] = {};

// Returns 0 for a missing or empty picture, which sends the caller to its drawn fallback;
// otherwise it uploads only when the slot's picture pointer changes, so redrawing the same view
// reuses the texture.
unsigned TextureOf(int slot, const Picture* p) {
  if (!p || p->Empty()) return 0;
  if (g_uploaded[slot] != p) {
    g_uploaded[slot] = p;
    g_textures[slot] = g_window->UploadTexture(p->bgra.data(), p->width, p->height);
  }
  return g_textures[slot];
}

ImTextureID Tex(unsigned id) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)); }

// The back always spans emptyWidth and the front spans fullWidth from the same left edge. Without
// a picture, the back is a grey box with an outline and the front is a blue fill.
void DrawBar(ImDrawList* dl, const LoadingView& v) {
  const float x = static_cast<float>(v.barLeft), y = static_cast<float>(v.barTop);
  const float h = static_cast<float>(v.barHeight);
  const float emptyW = static_cast<float>(v.emptyWidth), fullW = static_cast<float>(v.fullWidth);
  if (unsigned back = TextureOf(1, v.back)) {
    dl->AddImage(Tex(back), ImVec2(x, y), ImVec2(x + emptyW, y + h));
  } else {
    dl->AddRectFilled(ImVec2(x, y), ImVec2(x + emptyW, y + h), IM_COL32(200, 200, 200, 255));
    dl->AddRect(ImVec2(x, y), ImVec2(x + emptyW, y + h), IM_COL32(128, 128, 128, 255));
  }
  // With nothing loaded yet, only the back is drawn.
  if (fullW <= 0) return;
  if (unsigned front = TextureOf(2, v.front)) {
    // Stretched to the bar's width, or clipped to it.
    float u = v.stretchFront ? 1.0f : fullW / static_cast<float>(v.front->width);
    // Unstretched, the front's texture coordinates are cut to the part that fits: a 200-pixel-wide
    // front on a bar filled 50 pixels gives u = 0.25, showing its left quarter at its own scale.
    float vv = v.stretchFront ? 1.0f : h / static_cast<float>(v.front->height);
    dl->AddImage(Tex(front), ImVec2(x, y), ImVec2(x + fullW, y + h), ImVec2(0, 0), ImVec2(u, vv));
  } else {
    // Inset by one pixel so the back's outline stays visible around the fill.
    dl->AddRectFilled(ImVec2(x + 1, y + 1), ImVec2(x + fullW - 1, y + h - 1), IM_COL32(0, 0, 160, 255));
  }
}

}  // namespace

// Returns false when there is no display, no initialised platform or the window cannot open.
// Shaping by colour key is used only when the picture exactly matches the window's size.
bool OpenLoadingWindow(const LoadingView& view) {
  if (IsHeadless() || !IsInitialised()) return false;
  CloseLoadingWindow();
  g_window = new Internal::GuiWindow();
  const bool keyed = view.colorKey && view.image && !view.image->Empty() &&
                     view.image->width == view.width && view.image->height == view.height;
  if (!g_window->Open("", view.width, view.height, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR,
                      view.left, view.top, keyed)) {
    delete g_window;
    g_window = nullptr;
    return false;
  }
  if (keyed) {
    // The key is the picture's bottom-left pixel.
    const Picture& p = *view.image;
    // The start of the last row: for a 100 x 50 picture that is 49 rows of 400 bytes, so the key
    // is at byte 19600.
    const unsigned char* key = p.bgra.data() + size_t(p.height - 1) * size_t(p.width) * 4;
    g_window->SetShape(p.bgra.data(), p.width, p.height, key);
  }
  // Opacity runs from 0 to 1, so an alpha of 128 gives about 0.502; 255 leaves the window opaque.
  if (view.alpha < 255) SDL_SetWindowOpacity(g_window->Window(), view.alpha / 255.0f);
  // The wait cursor stays until CloseLoadingWindow restores the default.
  SDL_SetCursor(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT));
  DrawLoadingWindow(view);
  return true;
}

// Does nothing without an open window. Each call drains the pending events, so calling it often
// also keeps the window responsive.
void DrawLoadingWindow(const LoadingView& view) {
  if (!g_window) return;
  Internal::CheckSignals();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Input while loading goes nowhere; a quit request is kept for the game.
    if (e.type == SDL_QUIT) {
      // The loop stops after pushing the event back, which keeps it from taking the same quit
      // event again.
      SDL_PushEvent(&e);
      break;
    }
  }
  g_window->BeginFrame();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (unsigned image = TextureOf(0, view.image))
    dl->AddImage(Tex(image), ImVec2(0, 0), ImVec2(static_cast<float>(view.image->width),
                                                 static_cast<float>(view.image->height)));
  if (view.barsVisible) DrawBar(dl, view);
  if (view.labelVisible && !view.label.empty()) {
    std::string text = Text8ToUtf8(view.label);
    ImVec2 size = ImGui::CalcTextSize(text.c_str());
    // The label is centred vertically in the bar and horizontally in the window.
    float y = view.barTop + (view.barHeight - size.y) / 2;
    dl->AddText(ImVec2((view.width - size.x) / 2, y), IM_COL32(0, 0, 0, 255), text.c_str());
  }
  g_window->EndFrame(0.83f, 0.82f, 0.78f);
  // Textures are made between two pictures of the bar.
  MakeGameContextCurrent();
}

// Only the pointers are reset; the texture numbers are overwritten on the next upload.
void CloseLoadingWindow() {
  if (!g_window) return;
  delete g_window;
  g_window = nullptr;
  for (auto& p : g_uploaded) p = nullptr;
  SDL_SetCursor(SDL_GetDefaultCursor());
}

}  // namespace Platform
