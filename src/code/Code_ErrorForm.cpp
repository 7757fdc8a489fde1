/*
 * Keeps every error message of the run as memo lines and shows them in a modal window that Frame
 * draws each frame; its buttons set the answer that Show returns. Show appends the text and echoes
 * it to stderr through PrintErrorText before it runs the modal. Where no modal is available, the
 * answer is Abort. ShowErrorWindow is the plain function form used as the report hook.
 */
#include "code/Code_ErrorForm.h"

#include <imgui.h>

#include <cstdio>

#include "platform/Platform.h"

TErrorForm ErrorForm;

void TErrorForm::AddMessage(const std::string& text) {
  // Each message starts with an empty line and a rule of 43 underscores, so even the first message
  // of the run is preceded by a blank line.
  lines_.emplace_back();
  lines_.emplace_back(43, '_');
  std::string piece;
  // A CR ends a line and every LF is dropped wherever it stands: "a\r\nb" gives the lines "a" and
  // "b", and a trailing CR leaves an empty last line.
  for (char c : text) {
    if (c == '\r') {
      lines_.push_back(piece);
      piece.clear();
    } else if (c != '\n') {
      piece.push_back(c);
    }
  }
  lines_.push_back(piece);
}

std::string TErrorForm::MemoText() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += "\r\n";
    out += lines_[i];
  }
  return out;
}

void TErrorForm::CopyToClipboard() const { Platform::SetClipboardText(MemoText()); }

bool TErrorForm::Frame(void* p) {
  auto* self = static_cast<TErrorForm*>(p);
  const float memoH = 305.0f;
  ImGui::SetCursorPos(ImVec2(8, 8));
  ImGui::BeginChild("ErrorMemo", ImVec2(481, memoH), true, ImGuiWindowFlags_HorizontalScrollbar);
  for (const std::string& line : self->lines_) ImGui::TextUnformatted(Platform::Text8ToUtf8(line).c_str());
  // The window scrolls to the end only on the first frame after Show, which brings the newest
  // message into view. Clearing the flag lets the player scroll back afterwards.
  if (self->scrollToEnd_) {
    ImGui::SetScrollHereY(1.0f);
    self->scrollToEnd_ = false;
  }
  ImGui::EndChild();

  bool open = true;
  const ImVec2 button(75, 25);
  ImGui::SetCursorPos(ImVec2(8, 328));
  // Enter closes the window the way Abort does, never as Ignore.
  if (ImGui::Button("Abort", button) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter))) open = false;
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Abort the execution of the game");
  if (self->mayIgnore_) {
    ImGui::SetCursorPos(ImVec2(96, 328));
    if (ImGui::Button("Ignore", button)) {
      self->ignored_ = true;
      open = false;
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Ignore the error and continue the game");
  }
  ImGui::SetCursorPos(ImVec2(328, 328));
  if (ImGui::Button("Copy", button)) self->CopyToClipboard();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Copy the error messages to the clipboard");
  ImGui::SetCursorPos(ImVec2(416, 328));
  // Clear empties only the memo; the window stays open.
  if (ImGui::Button("Clear", button)) self->Clear();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Clear the list of error messages");
  return open;
}

bool TErrorForm::Show(const std::string& text, bool mayIgnore) {
  AddMessage(text);
  // The text also goes to stderr, in a window as headless, so a player who
  // started the game from a terminal can copy it.
  PrintErrorText(text);
  if (!Platform::ModalAvailable()) return false;  // the default button is Abort
  mayIgnore_ = mayIgnore;
  ignored_ = false;
  scrollToEnd_ = true;
  Platform::RunModal(kCaption, kWidth, kHeight, &TErrorForm::Frame, this);
  return ignored_;
}

void PrintErrorText(const std::string& text) {
  std::string t;  // CR LF and a lone CR both end a line
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      t += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      t += '\n';
    }
  }
  std::fprintf(stderr, "%s:\n%s\n", TErrorForm::kCaption, t.c_str());
  std::fflush(stderr);
}

bool ShowErrorWindow(const std::string& text, bool mayIgnore) { return ErrorForm.Show(text, mayIgnore); }
