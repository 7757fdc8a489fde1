// Lays out and draws one frame of a text splash holding one word of N
// characters, wrapped to a line of 600 pixels in the family a text names
// by default, and prints how long that took. No window: the frame's draw
// list is built and never shown. Usage: bench_textlayout [N] [frames]
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/text/Font_Find.h"
#include "shell/RichText_View.h"

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int frames = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 1;
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(640, 480);
  io.DeltaTime = 1.0f / 60;
  // The view falls back to the first font of the atlas.
  const std::string file = FontFileFor("Arial", false, false);
  if (file.empty() || !io.Fonts->AddFontFromFileTTF(file.c_str(), CRichTextView::PixelSize(24)))
    io.Fonts->AddFontDefault();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);

  RRichText text;
  text.paragraphs.emplace_back();
  text.paragraphs.back().runs.emplace_back();
  std::string& word = text.paragraphs.back().runs.back().text;
  for (long i = 0; i < count; ++i) word += char('a' + i % 26);
  const CRichTextView view(std::move(text));

  float height = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("splash", nullptr, ImGuiWindowFlags_NoDecoration);
    const float top = ImGui::GetCursorPosY();
    view.Draw(600, 0);
    height = ImGui::GetCursorPosY() - top;
    ImGui::End();
    ImGui::EndFrame();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("chars=%ld frames=%d height=%.0f ms_per_frame=%.2f\n", count, frames, height, ms / frames);
  ImGui::DestroyContext();
  return 0;
}
