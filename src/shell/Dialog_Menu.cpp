#include "shell/Dialog_Menu.h"

#include <imgui.h>

#include <algorithm>

#include "platform/Platform.h"

std::vector<RMenuItem> ParseMenuItems(std::string_view items8) {
  std::vector<RMenuItem> items;
  int number = 0;
  size_t start = 0;
  while (true) {
    const size_t bar = items8.find('|', start);
    const std::string_view text = items8.substr(start, bar == std::string_view::npos ? bar : bar - start);
    items.push_back({std::string(text), text == "-" ? -1 : number++});
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return items;
}

int NextMenuItem(const std::vector<RMenuItem>& items, int from, int direction) {
  const int n = int(items.size());
  if (n == 0) return -1;
  int at = from < 0 ? (direction > 0 ? -1 : n) : from;
  for (int step = 0; step < n; ++step) {
    at = ((at + direction) % n + n) % n;
    if (!items[size_t(at)].Separator()) return at;
  }
  return -1;
}

namespace {

class TPopupMenu {
 public:
  TPopupMenu(const std::vector<RMenuItem>& items, int x, int y) : items_(items), x_(x), y_(y) {
    for (const RMenuItem& item : items) texts_.push_back(Platform::Text8ToUtf8(item.text));
  }

  // The index of the chosen item, or -1.
  int Run() {
    if (!Platform::RunOverlay(&TPopupMenu::Frame, this)) {
      // No game window to draw in: the menu gets a small window of its own.
      inPanel_ = true;
      const ImVec2 size = MeasureWithoutContext();
      Platform::RunModal("Menu", int(size.x), int(size.y), &TPopupMenu::Frame, this);
    }
    return chosen_;
  }

 private:
  static bool Frame(void* self) { return static_cast<TPopupMenu*>(self)->Draw(); }

  float RowHeight() const { return ImGui::GetTextLineHeight() + 6; }
  float SeparatorHeight() const { return 7; }

  ImVec2 Measure() const {
    float w = 60, h = 8;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].Separator()) {
        h += SeparatorHeight();
        continue;
      }
      w = std::max(w, ImGui::CalcTextSize(texts_[i].c_str()).x + 40);
      h += RowHeight();
    }
    return ImVec2(w, h);
  }
  // Before any frame there is no font to measure with: a generous guess.
  ImVec2 MeasureWithoutContext() const {
    size_t longest = 0, rows = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (!items_[i].Separator()) ++rows;
      longest = std::max(longest, texts_[i].size());
    }
    return ImVec2(float(std::max<size_t>(longest * 8 + 56, 120)), float(rows * 20 + items_.size() * 8 + 24));
  }

  // Where the menu goes: at the point, or flipped to the left or above it
  // when it would leave the window there.
  ImVec2 Place(ImVec2 size) const {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    float x = float(x_), y = float(y_);
    if (x + size.x > screen.x) x = x - size.x >= 0 ? x - size.x : std::max(0.0f, screen.x - size.x);
    if (y + size.y > screen.y) y = y - size.y >= 0 ? y - size.y : std::max(0.0f, screen.y - size.y);
    return ImVec2(std::max(0.0f, x), std::max(0.0f, y));
  }

  bool Draw() {
    const ImGuiIO& io = ImGui::GetIO();
    // A button held when the menu opened (the click that asked for it) is
    // not a choice: only clicks that start inside the menu's life count.
    if (first_) armed_ = !ImGui::IsAnyMouseDown();
    else if (!armed_ && !ImGui::IsAnyMouseDown()) armed_ = true;
    first_ = false;

    bool hovered = false;
    if (!inPanel_) {
      const ImVec2 size = Measure();
      ImGui::SetNextWindowPos(Place(size));
      ImGui::SetNextWindowSize(size);
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4, 4));
      ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
      ImGui::Begin("##menu", nullptr,
                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                       ImGuiWindowFlags_NoFocusOnAppearing);
    }
    // Only the highlighted item is marked: the pointer moves the highlight
    // when it moves, so a resting pointer does not mark a second item.
    ImGui::PushStyleColor(ImGuiCol_Header, ImVec4(0.26f, 0.59f, 0.98f, 0.85f));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, ImVec4(0.26f, 0.59f, 0.98f, 0.85f));
    DrawItems(io);
    ImGui::PopStyleColor(3);
    hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    if (!inPanel_) {
      ImGui::End();
      ImGui::PopStyleVar(2);
    }
    HandleKeys();
    if (armed_ && !hovered &&
        (ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right)))
      open_ = false;
    return open_;
  }

  void DrawItems(const ImGuiIO& io) {
    const bool mouseMoved = io.MouseDelta.x != 0 || io.MouseDelta.y != 0;
    for (int i = 0; i < int(items_.size()); ++i) {
      if (items_[size_t(i)].Separator()) {
        ImGui::Dummy(ImVec2(1, 1));
        ImGui::Separator();
        continue;
      }
      ImGui::PushID(i);
      const bool pressed = ImGui::Selectable("##item", i == highlight_, 0, ImVec2(0, RowHeight() - 4));
      // The mouse takes the highlight only when it moves, so the keys keep it
      // while the pointer rests over the menu.
      if (ImGui::IsItemHovered() && mouseMoved) highlight_ = i;
      ImGui::SameLine(20);
      ImGui::TextUnformatted(texts_[size_t(i)].c_str());
      if (pressed && armed_) Choose(i);
      ImGui::PopID();
    }
  }

  void HandleKeys() {
    auto pressed = [](ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key)); };
    if (pressed(ImGuiKey_DownArrow)) highlight_ = NextMenuItem(items_, highlight_, +1);
    if (pressed(ImGuiKey_UpArrow)) highlight_ = NextMenuItem(items_, highlight_, -1);
    if (pressed(ImGuiKey_Home)) highlight_ = NextMenuItem(items_, -1, +1);
    if (pressed(ImGuiKey_End)) highlight_ = NextMenuItem(items_, -1, -1);
    if (pressed(ImGuiKey_Enter) || pressed(ImGuiKey_KeyPadEnter)) {
      if (highlight_ >= 0) Choose(highlight_);
      else open_ = false;
    }
    if (pressed(ImGuiKey_Escape)) open_ = false;
  }

  void Choose(int index) {
    chosen_ = index;
    open_ = false;
  }

  const std::vector<RMenuItem>& items_;
  std::vector<std::string> texts_;
  int x_, y_;
  int highlight_ = -1, chosen_ = -1;
  bool open_ = true, first_ = true, armed_ = false, inPanel_ = false;
};

}  // namespace

int ShowPopupMenu(const std::vector<RMenuItem>& items, int x, int y, int defaultAnswer) {
  TPopupMenu menu(items, x, y);
  const int index = menu.Run();
  return index >= 0 ? items[size_t(index)].number : defaultAnswer;
}
