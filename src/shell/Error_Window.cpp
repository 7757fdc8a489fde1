/*
 * Keeps every error message of the run in one memo and shows it in a modal window whose buttons
 * decide whether the game goes on. Show appends the message, echoes it to stderr, resets the
 * per-showing flags and runs Frame each frame until a button closes the window. It then reads
 * ignored_ and silence_, which Frame set. Texts silenced earlier skip the window when ignoring is
 * allowed.
 */
#include "shell/Error_Window.h"

#include <imgui.h>

#include <cstdio>

#include "platform/Platform.h"

namespace {
// The one error window of the run.
ErrorWindow g_window;
}  // namespace

// Each CR starts a new memo line and LF is dropped, so "a\r\nb" becomes "a" and "b".
void ErrorWindow::AddMessage(const std::string& text) {
  lines_.emplace_back();
  lines_.emplace_back(43, '_');
  std::string piece;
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

std::string ErrorWindow::MemoText() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    // Separators go only between lines, so the text ends without CR LF.
    if (i) out += "\r\n";
    out += lines_[i];
  }
  return out;
}

void ErrorWindow::CopyToClipboard() const { Platform::SetClipboardText(MemoText()); }

bool ErrorWindow::Frame(void* p) {
  auto* self = static_cast<ErrorWindow*>(p);
  const float memoH = 305.0f;
  ImGui::SetCursorPos(ImVec2(8, 8));
  ImGui::BeginChild("ErrorMemo", ImVec2(481, memoH), true, ImGuiWindowFlags_HorizontalScrollbar);
  for (const std::string& line : self->lines_) ImGui::TextUnformatted(Platform::Text8ToUtf8(line).c_str());
  // Show sets this before each showing; the scroll happens once and is then cleared, so the player
  // can scroll back up.
  if (self->scrollToEnd_) {
    ImGui::SetScrollHereY(1.0f);
    self->scrollToEnd_ = false;
  }
  ImGui::EndChild();

  bool open = true;
  const ImVec2 button(75, 25);
  ImGui::SetCursorPos(ImVec2(8, 328));
  // Enter acts as Abort, closing with ignored_ still false.
  if (ImGui::Button("Abort", button) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter))) open = false;
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Abort the execution of the game");
  if (self->mayIgnore_) {
    ImGui::SetCursorPos(ImVec2(96, 328));
    if (ImGui::Button("Ignore", button)) {
      self->ignored_ = true;
      open = false;
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Ignore the error and continue the game");
    ImGui::SetCursorPos(ImVec2(184, 328));
    if (ImGui::Button("Ignore from now on", ImVec2(136, 25))) {
      self->ignored_ = true;
      self->silence_ = true;
      open = false;
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Ignore this error whenever it happens again in this run");
  }
  ImGui::SetCursorPos(ImVec2(328, 328));
  if (ImGui::Button("Copy", button)) self->CopyToClipboard();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Copy the error messages to the clipboard");
  ImGui::SetCursorPos(ImVec2(416, 328));
  // Clear empties the memo but leaves the window open.
  if (ImGui::Button("Clear", button)) self->Clear();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Clear the list of error messages");
  return open;
}

bool ErrorWindow::Show(const std::string& text, bool mayIgnore) {
  // Only an ignorable error can be silenced; a silenced one is neither added to the memo nor
  // printed.
  if (mayIgnore && Silenced(text)) return true;
  AddMessage(text);
  // The text also goes to stderr, in a window as headless, so a player who
  // started the game from a terminal can copy it.
  PrintErrorText(text);
  // The message is already in the memo and on stderr when false is returned.
  if (!Platform::ModalAvailable()) return false;  // the default button is Abort
  mayIgnore_ = mayIgnore;
  ignored_ = false;
  silence_ = false;
  scrollToEnd_ = true;
  Platform::RunModal(kCaption, kWidth, kHeight, &ErrorWindow::Frame, this);
  // The text joins the silenced set only after the window closes with "Ignore from now on".
  if (silence_) Silence(text);
  return ignored_;
}

bool ShowErrorWindow(const std::string& text, bool mayIgnore) { return g_window.Show(text, mayIgnore); }
