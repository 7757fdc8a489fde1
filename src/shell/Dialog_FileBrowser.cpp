/*
 * Draws the open, save and folder dialogs as a modal form over a CFileBrowser, which holds the
 * folder, entries, highlight, name, filter and replace question. Each frame the form reads that
 * state and forwards clicks and keys to it. Each action returns an Outcome: Act turns Chosen into
 * closing with a result and Stay into refocusing the name field. The public functions turn the
 * game's 8-bit texts into UTF-8 host paths, build the browser, run the form through
 * Platform::RunModal and convert the chosen path back.
 */
#include "shell/Dialog_FileBrowser.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/Platform.h"
#include "shell/Dialog_Folder.h"
#include "system/System_Path.h"

namespace {

constexpr int kWidth = 560, kHeight = 400;
constexpr float kLabelWidth = 108, kButtonWidth = 84, kRowHeight = 26;

// The highlighted entry stands out; the row under the pointer only a little.
void PushListColors() {
  ImGui::PushStyleColor(ImGuiCol_Header, ImVec4(0.26f, 0.59f, 0.98f, 0.85f));
  ImGui::PushStyleColor(ImGuiCol_HeaderHovered, ImVec4(0.26f, 0.59f, 0.98f, 0.25f));
  ImGui::PushStyleColor(ImGuiCol_HeaderActive, ImVec4(0.26f, 0.59f, 0.98f, 0.85f));
}
void PopListColors() { ImGui::PopStyleColor(3); }

bool KeyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key)); }
bool EnterPressed() { return KeyPressed(ImGuiKey_Enter) || KeyPressed(ImGuiKey_KeyPadEnter); }

// A one-line text field whose text the program may replace while the player
// is typing in it (ImGui keeps its own copy of an active field's text).
class CTextField {
 public:
  // Shows `text` when it differs from what the program last gave; what the
  // player typed since stays until then.
  void Set(const std::string& text) {
    // The same text is given every frame, so returning here keeps the player's edits until the
    // program supplies something new.
    if (text == given_) return;
    given_ = text;
    // No replace is needed when the field already shows the new text, as when the browser echoes
    // back what was just typed.
    replace_ = text != shown_;
  }
  // Draws the field; true when Enter was pressed in it.
  bool Draw(const char* id, float width, bool focus) {
    // Writing the buffer covers an inactive field; an active field keeps ImGui's copy, which
    // Replace overwrites through the callback.
    if (replace_) CopyIn(given_);
    if (focus) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(width);
    const bool enter = ImGui::InputText(
        id, buffer_, sizeof buffer_, ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackAlways,
        &CTextField::Replace, this);
    active_ = ImGui::IsItemActive();
    // Cleared after one draw so the replacement happens once and later typing is kept.
    replace_ = false;
    shown_ = buffer_;
    return enter;
  }
  const std::string& Text() const { return shown_; }
  bool Active() const { return active_; }

 private:
  static int Replace(ImGuiInputTextCallbackData* data) {
    auto* self = static_cast<CTextField*>(data->UserData);
    if (self->replace_) {
      data->DeleteChars(0, data->BufTextLen);
      const std::string& t = self->given_;
      // Insertion is cut to BufSize - 1 bytes to leave room for the terminator.
      data->InsertChars(0, t.c_str(), t.c_str() + std::min<size_t>(t.size(), data->BufSize - 1));
    }
    return 0;
  }
  void CopyIn(const std::string& text) {
    // Longer text is cut to 1023 bytes plus the terminating zero.
    const size_t n = std::min(text.size(), sizeof buffer_ - 1);
    std::memcpy(buffer_, text.data(), n);
    buffer_[n] = 0;
  }
  char buffer_[1024] = {};
  std::string given_, shown_;
  bool replace_ = false, active_ = false;
};

class TFileBrowserForm {
 public:
  // title8_ goes to RunModal as the window title; title_ is the UTF-8 copy drawn as the heading.
  TFileBrowserForm(CFileBrowser& browser, std::string title8)
      : b_(browser), title8_(std::move(title8)), title_(Platform::Text8ToUtf8(title8_)) {}

  // The chosen path (UTF-8), or "" when cancelled.
  std::string Run() {
    Platform::RunModal(title8_, kWidth, kHeight, &TFileBrowserForm::Frame, this);
    // chosen_ is set only by Act on a Chosen outcome, so Cancel, Escape or closing the window
    // returns "".
    return chosen_ ? b_.Chosen() : std::string();
  }

 private:
  static bool Frame(void* self) { return static_cast<TFileBrowserForm*>(self)->DrawFrame(); }

  bool Files() const { return b_.Kind() != BrowseKind::Folder; }

  bool DrawFrame() {
    // Taken before any widget runs, because HandleKeys must know whether the name was empty before
    // this frame's typing.
    const bool nameWasEmpty = b_.Name().empty();
    const int highlightBefore = b_.HighlightIndex();
    ImGui::TextUnformatted(title_.c_str());
    // While the replace question is open, the path row, list and name widgets are disabled,
    // leaving Yes, No and the keys.
    ImGui::BeginDisabled(b_.AskingReplace());
    DrawPathRow();
    DrawList();
    if (Files()) DrawNameAndType();
    ImGui::EndDisabled();
    DrawStatusAndButtons();
    HandleKeys(nameWasEmpty);
    // A highlight moved this frame by keys or Up is scrolled to on the next frame, since the list
    // has already been drawn.
    scrollToHighlight_ = b_.HighlightIndex() != highlightBefore;
    first_ = false;
    return open_;
  }

  void DrawPathRow() {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(Files() ? "Look in:" : "Folder:");
    ImGui::SameLine(kLabelWidth);
    path_.Set(b_.Folder());
    // Enter in the path field opens the typed folder; enterTaken_ stops HandleKeys from treating
    // the same press as Accept.
    if (path_.Draw("##path", kWidth - kLabelWidth - kButtonWidth - 24, false)) {
      enterTaken_ = true;
      b_.Open(path_.Text());
    }
    ImGui::SameLine();
    if (ImGui::Button("Up", ImVec2(kButtonWidth, 0))) b_.Up();
  }

  void DrawList() {
    // A negative child height leaves room below the list: 4 * 26 + 8 = 112 pixels in file mode, 86
    // in folder mode.
    const float below = (Files() ? 4 : 3) * kRowHeight + 8;
    ImGui::BeginChild("##entries", ImVec2(0, -below), true);
    PushListColors();
    const auto& entries = b_.Entries();
    for (int i = 0; i < int(entries.size()); ++i) {
      const RFolderEntry& e = entries[size_t(i)];
      // Folders get a trailing slash, except the parent entry "..".
      const std::string label = e.folder && e.name != ".." ? e.name + "/" : e.name;
      ImGui::PushID(i);
      if (ImGui::Selectable(label.c_str(), i == b_.HighlightIndex(), ImGuiSelectableFlags_AllowDoubleClick)) {
        // A double click hands the entry to Activate, whose outcome may close the dialog; a single
        // click only highlights it.
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
          Act(b_.Activate(i));
        else
          b_.Highlight(i);
      }
      if (scrollToHighlight_ && i == b_.HighlightIndex()) ImGui::SetScrollHereY();
      ImGui::PopID();
    }
    PopListColors();
    if (entries.empty()) ImGui::TextDisabled("(empty)");
    ImGui::EndChild();
  }

  void DrawNameAndType() {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("File name:");
    ImGui::SameLine(kLabelWidth);
    name_.Set(b_.Name());
    // Focus goes to the name field on the first frame and after a Stay outcome.
    const bool enter = name_.Draw("##name", kWidth - kLabelWidth - kButtonWidth - 24, focusName_ || first_);
    focusName_ = false;
    // Typing is forwarded only when it changed; the browser's version comes back through Set on
    // the next frame.
    if (name_.Text() != b_.Name()) b_.EditName(name_.Text());
    if (enter) {
      enterTaken_ = true;
      Act(b_.Accept());
    }
    ImGui::SameLine();
    if (ImGui::Button(b_.Kind() == BrowseKind::Open ? "Open" : "Save", ImVec2(kButtonWidth, 0)))
      Act(b_.Accept());
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Files of type:");
    ImGui::SameLine(kLabelWidth);
    ImGui::SetNextItemWidth(kWidth - kLabelWidth - kButtonWidth - 24);
    const auto& filters = b_.Filters();
    const std::string current =
        filters.empty() ? "All files" : Platform::Text8ToUtf8(filters[size_t(b_.FilterIndex())].description);
    if (ImGui::BeginCombo("##type", current.c_str())) {
      for (int i = 0; i < int(filters.size()); ++i) {
        ImGui::PushID(i);
        if (ImGui::Selectable(Platform::Text8ToUtf8(filters[size_t(i)].description).c_str(),
                              i == b_.FilterIndex()))
          b_.SelectFilter(i);
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(kButtonWidth, 0))) open_ = false;
  }

  void DrawStatusAndButtons() {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.75f, 0.1f, 0.1f, 1));
    ImGui::TextUnformatted(b_.Status().empty() ? " " : b_.Status().c_str());
    ImGui::PopStyleColor();
    // Left edge of two buttons right-aligned 8 pixels from the window edge: 560 - 8 - 168 -
    // spacing.
    const float right = kWidth - 8 - 2 * kButtonWidth - ImGui::GetStyle().ItemSpacing.x;
    if (b_.AskingReplace()) {
      ImGui::SetCursorPosX(right);
      if (ImGui::Button("Yes", ImVec2(kButtonWidth, 0))) Act(b_.AnswerReplace(true));
      ImGui::SameLine();
      if (ImGui::Button("No", ImVec2(kButtonWidth, 0))) Act(b_.AnswerReplace(false));
    } else if (!Files()) {
      ImGui::TextDisabled("Enter opens the highlighted folder; with none highlighted it chooses this one.");
      ImGui::SetCursorPosX(right);
      if (ImGui::Button("OK", ImVec2(kButtonWidth, 0))) Act(b_.Accept());
      ImGui::SameLine();
      if (ImGui::Button("Cancel", ImVec2(kButtonWidth, 0))) open_ = false;
    }
  }

  void HandleKeys(bool nameWasEmpty) {
    // An Enter a text field took this frame has done its work already.
    const bool enter = EnterPressed() && !enterTaken_;
    enterTaken_ = false;
    // Escape first answers No to an open replace question, and only otherwise closes the dialog.
    if (KeyPressed(ImGuiKey_Escape)) {
      if (b_.AskingReplace())
        Act(b_.AnswerReplace(false));
      else
        open_ = false;
      return;
    }
    // While the question is open, Enter means Yes and every other key is ignored.
    if (b_.AskingReplace()) {
      if (enter) Act(b_.AnswerReplace(true));
      return;
    }
    // While the path field is being edited, arrows and Backspace belong to its text.
    if (path_.Active()) return;
    static const struct { ImGuiKey key; int delta; } kMoves[] = {
        {ImGuiKey_DownArrow, 1}, {ImGuiKey_UpArrow, -1}, {ImGuiKey_PageDown, 10}, {ImGuiKey_PageUp, -10}};
    for (const auto& m : kMoves)
      if (KeyPressed(m.key)) b_.MoveHighlight(m.delta);
    // Enter pressed in the name field was already handled by its Draw, so it is skipped here.
    if (enter && !ImGui::GetIO().WantTextInput) Act(b_.Accept());
    // In the name field only a fresh press on an empty name goes up: holding
    // Backspace to clear a name must not climb folders.
    const int backspace = ImGui::GetKeyIndex(ImGuiKey_Backspace);
    // Outside the name field Backspace repeats while held, climbing one folder per repeat.
    if (name_.Active() ? nameWasEmpty && ImGui::IsKeyPressed(backspace, false) : ImGui::IsKeyPressed(backspace))
      b_.Up();
  }

  void Act(CFileBrowser::Outcome outcome) {
    // Other outcomes leave the form as it is.
    if (outcome == CFileBrowser::Outcome::Chosen) {
      chosen_ = true;
      open_ = false;
    } else if (outcome == CFileBrowser::Outcome::Stay) {
      focusName_ = true;
    }
  }

  CFileBrowser& b_;
  std::string title8_, title_;
  CTextField path_, name_;
  bool open_ = true, chosen_ = false, first_ = true, focusName_ = false, enterTaken_ = false;
  bool scrollToHighlight_ = false;
};

// A game path (UTF-8 by now; Windows spelling allowed) as an absolute host
// path; "" for an empty path.
std::string HostFolder(const std::string& path) { return path.empty() ? "" : CleanPath(HostPath(path)); }

bool IsHostFolder(const std::string& path) {
  std::error_code ec;
  // The error_code overload keeps a missing or unreadable path from throwing; such a path counts
  // as no folder.
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

std::string FileDialog(BrowseKind kind, std::string_view filter8, std::string_view name8) {
  // A preset name with a path starts the dialog in that folder.
  const std::string name = NormalisePath(Platform::Text8ToUtf8(name8));
  const size_t slash = name.rfind('/');
  // For example "saves/slot1.sav" starts in the host folder for "saves/" with "slot1.sav" in the
  // name field; a bare name starts in the working directory.
  const std::string start = slash == std::string::npos ? CleanPath(".") : HostFolder(name.substr(0, slash + 1));
  CFileBrowser browser(kind, start, "", ParseFileFilter(filter8),
                       slash == std::string::npos ? name : name.substr(slash + 1));
  TFileBrowserForm form(browser, kind == BrowseKind::Open ? "Open" : "Save As");
  return Platform::Utf8ToText8(form.Run());
}

std::string FolderDialog(const std::string& title8, const std::string& start, const std::string& root) {
  // Folder mode has no filters or preset name.
  CFileBrowser browser(BrowseKind::Folder, start, root);
  TFileBrowserForm form(browser, title8);
  return Platform::Utf8ToText8(form.Run());
}

}  // namespace

std::string ShowOpenFileDialog(std::string_view filter8, std::string_view name8) {
  return FileDialog(BrowseKind::Open, filter8, name8);
}

std::string ShowSaveFileDialog(std::string_view filter8, std::string_view name8) {
  return FileDialog(BrowseKind::Save, filter8, name8);
}

std::string ShowFolderDialog(std::string_view start8) {
  return FolderDialog("Select Directory", HostFolder(Platform::Text8ToUtf8(start8)), "");
}

std::string ShowFolderBrowser(std::string_view caption8, std::string_view root8) {
  std::string root = HostFolder(Platform::Text8ToUtf8(root8));
  if (!IsHostFolder(root)) root.clear();  // a missing root leaves the whole file system
  // An empty caption falls back to a default title; the root is both the starting folder and the
  // limit.
  return FolderDialog(caption8.empty() ? "Browse for Folder" : std::string(caption8), root, root);
}
