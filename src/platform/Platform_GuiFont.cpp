// Fonts and textures of the runner's own windows. Every ImGui context (the
// game window's, each window of its own) has its own font atlas; the fonts
// asked for are kept in one list and each context loads the ones it lacks
// before a frame, because an atlas cannot change during one.
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Platform.h"
#include "platform/Platform_GL.h"
#include "platform/Platform_Internal.h"

namespace Platform {

namespace {

struct RGuiFont {
  std::string file;
  float pixels = 13;
};
std::vector<RGuiFont> g_fonts;

bool ReadWhole(const std::string& file, std::vector<char>& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return out.size() > 12;
}

// The characters of the game's 8-bit text (Windows-1252) as code points:
// Latin-1 and the letters and signs of 0x80..0x9F (the euro sign, quotes,
// dashes, the ellipsis ...).
const ImWchar kText8Glyphs[] = {0x0020, 0x00FF, 0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x0178,
                                0x017D, 0x017E, 0x0192, 0x0192, 0x02C6, 0x02C6, 0x02DC, 0x02DC,
                                0x2013, 0x2014, 0x2018, 0x201A, 0x201C, 0x201E, 0x2020, 0x2022,
                                0x2026, 0x2026, 0x2030, 0x2030, 0x2039, 0x203A, 0x20AC, 0x20AC,
                                0x2122, 0x2122, 0};

// Adds one font to the current atlas; the default font stands in for a
// file that cannot be read, so the numbers stay in step.
void AddToAtlas(const RGuiFont& f) {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  std::vector<char> data;
  if (ReadWhole(f.file, data)) {
    void* owned = ImGui::MemAlloc(data.size());  // the atlas frees it
    std::copy(data.begin(), data.end(), static_cast<char*>(owned));
    ImFontConfig config;
    config.FontDataOwnedByAtlas = true;
    if (atlas->AddFontFromMemoryTTF(owned, int(data.size()), f.pixels, &config, kText8Glyphs)) return;
  }
  ImFontConfig config;
  config.SizePixels = f.pixels;
  atlas->AddFontDefault(&config);
}

}  // namespace

namespace Internal {

void SyncGuiFonts() {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  if (atlas->Fonts.Size == 0) atlas->AddFontDefault();  // font 0 stays the default
  if (atlas->Fonts.Size >= int(g_fonts.size()) + 1) return;
  for (size_t i = size_t(atlas->Fonts.Size) - 1; i < g_fonts.size(); ++i) AddToAtlas(g_fonts[i]);
  // Before its first frame the backend builds the atlas on its own.
  if (!atlas->TexID) return;
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

}  // namespace Internal

void* GuiTexture(uint32_t rendererHandle) {
  const uint32_t name = RenderGL::NativeTexture(rendererHandle);
  return name ? reinterpret_cast<void*>(static_cast<uintptr_t>(name)) : nullptr;
}

int GuiFont(const std::string& file, float pixels) {
  if (pixels < 1) pixels = 1;
  for (size_t i = 0; i < g_fonts.size(); ++i)
    if (g_fonts[i].file == file && g_fonts[i].pixels == pixels) return int(i);
  std::vector<char> probe;
  if (!ReadWhole(file, probe)) return -1;
  g_fonts.push_back({file, pixels});
  return int(g_fonts.size()) - 1;
}

void PushGuiFont(int number) {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  const int at = number + 1;
  ImGui::PushFont(number >= 0 && at < atlas->Fonts.Size ? atlas->Fonts[at] : nullptr);
}

void PopGuiFont() { ImGui::PopFont(); }

}  // namespace Platform
