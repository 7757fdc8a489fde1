/*
 * Shows the ten-place high-score table in a modal window drawn by hand from HighScoreSettings,
 * with the new entry's name typed straight into its row. HighScoreShow first enters the score with
 * an empty name through HighScoreAdd. CScoreWindow then redraws every row from the stored table
 * each frame, showing the typed text and a cursor bar in the new row instead of the stored empty
 * name. When the window closes, Run returns the typed name and HighScoreShow renames that place.
 * Headless, the place gets kHighScoreDefaultName and the table's text goes to stderr.
 */
#include "shell/HighScore_Form.h"

#include <imgui.h>
#include <imgui_internal.h>  // ImTextCharToUtf8

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/text/Font_Find.h"
#include "platform/Platform.h"
#include "shell/Gui_Draw.h"
#include "shell/HighScore_Table.h"
#include "world/World_Input.h"

namespace {

constexpr int kWidth = 360, kHeight = 400;
constexpr int kTitleHeight = 22;
// A typed name stops growing at this many 8-bit characters.
constexpr int kMaxTypedName = 240;

class CScoreWindow {
 public:
  explicit CScoreWindow(int newPlace) : newPlace_(newPlace) {
    const RHighScoreSettings& s = HighScoreSettings;
    // Style bits 0 and 1 go to FontFileFor's two flags. The caption font sets the first flag and
    // is one and a half times the row size, so 12 points give 16-pixel rows and a 24-pixel
    // caption.
    const std::string file = FontFileFor(s.font, s.style & 1, s.style & 2);
    rowFont_ = Platform::GuiFont(file, float(GuiFontPixels(s.size)));
    captionFont_ = Platform::GuiFont(FontFileFor(s.font, true, s.style & 2), float(GuiFontPixels(s.size) * 3 / 2));
    background_ = GuiPictureOfBackground(s.background);
    place_.width = kWidth;
    // With a border the window grows by the title bar's height, and the table is drawn below the
    // bar.
    place_.height = kHeight + (s.border ? kTitleHeight : 0);
    place_.panelBackground = false;
    place_.padding = false;
  }

  // The name typed for the new entry.
  std::string Run() {
    Platform::RunModalAt(HighScoreSettings.caption, place_, &CScoreWindow::Frame, this);
    return typed_;
  }

 private:
  static bool Frame(void* p) { return static_cast<CScoreWindow*>(p)->Draw(); }

  bool Draw() {
    const RHighScoreSettings& s = HighScoreSettings;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 corner = ImGui::GetWindowPos();
    const float top = s.border ? float(kTitleHeight) : 0.0f;
    const ImVec2 o(corner.x, corner.y + top), end(o.x + kWidth, o.y + kHeight);
    if (s.border) GuiDrawTitleBar(dl, corner, float(kWidth), top, s.caption, 1.0f);
    if (background_.Valid())
      GuiDrawPicture(dl, background_, o, end, 1.0f);
    else
      dl->AddRectFilled(o, end, GuiColour(s.backColor));
    if (s.border) dl->AddRect(corner, end, GuiColour(0x808080), 0, 0, 2.0f);

    Platform::PushGuiFont(captionFont_);
    Centred(dl, o.y + 12, s.caption, GuiColour(s.otherColor));
    Platform::PopGuiFont();
    Platform::PushGuiFont(rowFont_);
    // Rows share what is left after 64 pixels at the top and 48 at the bottom: (400 - 112) / 10 =
    // 28.8 pixels each.
    const float rowsTop = o.y + 64, rowHeight = (kHeight - 64 - 48) / float(kHighScorePlaces);
    for (int place = 1; place <= kHighScorePlaces; ++place) {
      RHighScore p = HighScorePlace(place);
      // The new row shows what has been typed so far plus a bar as a cursor, not the stored empty
      // name.
      if (place == newPlace_) p.name = typed_ + "|";
      const ImU32 colour = GuiColour(place == newPlace_ ? s.newColor : s.otherColor);
      const float y = rowsTop + (place - 1) * rowHeight;
      Text(dl, o.x + 24, y, std::to_string(place) + ".", colour);
      Text(dl, o.x + 64, y, p.name, colour);
      const std::string score = Platform::Text8ToUtf8(std::to_string(p.score));
      // Scores end 24 pixels from the right edge, measured in the row font that is pushed.
      dl->AddText(ImVec2(o.x + kWidth - 24 - ImGui::CalcTextSize(score.c_str()).x, y), colour, score.c_str());
    }
    Centred(dl, end.y - 32, s.escape, GuiColour(s.otherColor));
    Platform::PopGuiFont();
    return HandleKeys();
  }

  void Text(ImDrawList* dl, float x, float y, const std::string& text8bit, ImU32 colour) {
    dl->AddText(ImVec2(x, y), colour, Platform::Text8ToUtf8(text8bit).c_str());
  }
  void Centred(ImDrawList* dl, float y, const std::string& text8bit, ImU32 colour) {
    const std::string utf8 = Platform::Text8ToUtf8(text8bit);
    // Centring uses the window's own left edge and width, so callers give only y.
    const float x = ImGui::GetWindowPos().x + (kWidth - ImGui::CalcTextSize(utf8.c_str()).x) / 2;
    dl->AddText(ImVec2(x, y), colour, utf8.c_str());
  }

  // False when the window closes.
  bool HandleKeys() {
    // Escape closes the window in both modes. With no new place (newPlace_ 0), nothing else is
    // read and only Escape closes it.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) return false;
    if (!newPlace_) return true;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false))
      return false;
    // Backspace keeps repeat on, so holding it deletes repeatedly, while Enter and Escape react
    // once per press.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Backspace)) && !typed_.empty()) typed_.pop_back();
    ImGuiIO& io = ImGui::GetIO();
    for (int i = 0; i < io.InputQueueCharacters.Size; ++i) {
      const ImWchar c = io.InputQueueCharacters[i];
      // Control characters below 32 are dropped. Once the limit is reached, further characters are
      // ignored rather than replacing earlier ones.
      if (c < 32 || int(typed_.size()) >= kMaxTypedName) continue;
      char utf8[5] = {};
      ImTextCharToUtf8(utf8, c);
      typed_ += Platform::Utf8ToText8(utf8);
    }
    // Emptying the queue keeps these characters from being read again later in the frame.
    io.InputQueueCharacters.resize(0);
    return true;
  }

  int newPlace_ = 0;
  std::string typed_;
  int rowFont_ = -1, captionFont_ = -1;
  RGuiPicture background_;
  Platform::ModalPlacement place_;
};

}  // namespace

std::string HighScoreTableText() {
  const RHighScoreSettings& s = HighScoreSettings;
  std::string text = s.caption + "\n";
  for (int place = 1; place <= kHighScorePlaces; ++place) {
    const RHighScore p = HighScorePlace(place);
    text += std::to_string(place) + ". " + p.name + " " + std::to_string(p.score) + "\n";
  }
  return text + s.escape + "\n";
}

void HighScoreShow(int32_t score) {
  // The new entry holds its place with an empty name while the player types.
  const int place = HighScoreAdd("", score);
  if (!Platform::ModalAvailable()) {
    if (place) HighScoreRename(place, kHighScoreDefaultName);
    std::fprintf(stderr, "%s", HighScoreTableText().c_str());
    std::fflush(stderr);
  } else {
    const std::string name = CScoreWindow(place).Run();
    // A place of 0 means the score earned no row; the window still showed the table, and only
    // Escape could close it.
    if (place) HighScoreRename(place, name);
  }
  IoClear();  // as the window leaves it, headless too
}
