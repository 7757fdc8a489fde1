/*
 * Shows a modal colour picker and converts between game colours and the 0..1 channel floats the
 * picker edits. ShowColorDialog loads the default colour into the form, hands it to
 * Platform::RunModal, which calls Frame every frame until it returns false, and then reads
 * accepted to choose between the picked colour and -1.
 */
#include "shell/Dialog_Color.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/Platform.h"

void ColorToRgb(int32_t color, float rgb[3]) {
  const uint32_t c = static_cast<uint32_t>(color);
  // Byte i becomes channel i, so red comes from the low byte: 0x0000FF gives {1, 0, 0}.
  for (int i = 0; i < 3; ++i) rgb[i] = float((c >> (8 * i)) & 0xFF) / 255.0f;
}

int32_t RgbToColor(const float rgb[3]) {
  int32_t color = 0;
  for (int i = 0; i < 3; ++i)
    color |= int32_t(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * 255.0f)) << (8 * i);
  return color;
}

namespace {

constexpr int kWidth = 460, kHeight = 320;
constexpr float kSwatch = 22, kSwatchStep = 26, kSwatchLeft = 340, kSwatchTop = 150;

// A row of ready colours to pick with one click, as game colours.
const int32_t kBasicColors[] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x0000FF,
                                0x008080, 0x00FFFF, 0x008000, 0x00FF00, 0x808000, 0xFFFF00,
                                0x800000, 0xFF0000, 0x800080, 0xFF00FF};

struct TColorForm {
  // color is what the picker edits; original is its reference swatch. Alpha stays 1 because the
  // picker runs with NoAlpha.
  float color[4] = {0, 0, 0, 1}, original[4] = {0, 0, 0, 1};
  bool accepted = false;

  static bool Frame(void* p) { return static_cast<TColorForm*>(p)->Draw(); }

  bool Draw() {
    ImGui::TextUnformatted("Color");
    ImGui::SetNextItemWidth(240);
    ImGui::ColorPicker4("##picker", color,
                        ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_PickerHueBar |
                            ImGuiColorEditFlags_DisplayRGB | ImGuiColorEditFlags_DisplayHex |
                            ImGuiColorEditFlags_InputRGB | ImGuiColorEditFlags_Uint8,
                        original);
    DrawBasicColors();
    bool open = true;
    ImGui::SetCursorPos(ImVec2(kWidth - 8 - 2 * 84 - ImGui::GetStyle().ItemSpacing.x, kHeight - 8 - 24));
    if (ImGui::Button("OK", ImVec2(84, 24))) accepted = true;
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(84, 24))) open = false;
    const bool typing = ImGui::GetIO().WantTextInput;
    // While a value field of the picker takes typing, Enter does not close the dialog.
    if (!typing && (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                    ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter))))
      accepted = true;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) open = false;
    // False ends the modal loop; accepted and color stay in the form for ShowColorDialog to read.
    return open && !accepted;
  }

  void DrawBasicColors() {
    for (size_t i = 0; i < std::size(kBasicColors); ++i) {
      float rgb[3];
      ColorToRgb(kBasicColors[i], rgb);
      // Four swatches per row: index 5 lands in column 1, row 1, at (366, 176).
      ImGui::SetCursorPos(ImVec2(kSwatchLeft + float(i % 4) * kSwatchStep, kSwatchTop + float(i / 4) * kSwatchStep));
      // The swatches share the label "##basic", so the index keeps their ids apart.
      ImGui::PushID(int(i));
      if (ImGui::ColorButton("##basic", ImVec4(rgb[0], rgb[1], rgb[2], 1),
                             ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoTooltip, ImVec2(kSwatch, kSwatch)))
        std::copy(rgb, rgb + 3, color);
      ImGui::PopID();
    }
  }
};

}  // namespace

int32_t ShowColorDialog(int32_t defaultColor) {
  TColorForm form;
  ColorToRgb(defaultColor, form.color);
  ColorToRgb(defaultColor, form.original);
  Platform::RunModal("Color", kWidth, kHeight, &TColorForm::Frame, &form);
  return form.accepted ? RgbToColor(form.color) : -1;
}
