/*
 * Drives the debug window, drawn with Dear ImGui through the platform layer. Show opens the window
 * and starts two repeating timers: one recomputes which actions are enabled and which instance is
 * under the mouse, and the other draws frames while the game is not stepping. While the game runs,
 * the step hook calls RefreshAfterStep instead. Clicks on the menu, tool bar and tabs, shortcut
 * keys and dialog answers go through Choose, which mostly queues commands in pending_. RunPending
 * runs that queue after each frame is drawn, and holds back game-control commands while a paused
 * game is inside a step. Questions share one modal popup whose callback queues the real work.
 * Release stops the timers and closes the window; Destroy also keeps Show from ever opening it
 * again.
 */
#include "shell/Debug_Main.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "platform/Platform.h"
#include "world/Game_State.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "world/Runner_Control.h"
#include "world/World_Input.h"

// The one window that the timers and hooks in this file reach.
CDebugWindow DebugForm;

namespace {

using A = DebugAction;

constexpr int kRefreshMs = 50;  // action states and mouse id
constexpr int kIdleFrameMs = 30;  // frames while the main loop draws none
constexpr float kStatusHeight = 22;

const char* const kMenuNames[] = {"Run", "Watch", "Tools"};

// The timers are given these free functions, which forward to DebugForm.
void RefreshTimer() { DebugForm.RefreshStates(); }
void IdleTimer() { DebugForm.IdleFrame(); }

// Game text is converted to UTF-8 before ImGui shows it; answers come back through Utf8ToText8.
std::string Utf8(const std::string& text) { return Platform::Text8ToUtf8(text); }

}  // namespace

// ---- life ------------------------------------------------------------------------------

void CDebugWindow::Show() {
  // A destroyed window never reopens, and a failure to open counts as destroying it.
  if (destroyed_ || open_) return;
  if (!Platform::OpenDebugWindow(kCaption, kLeft, kTop, kWidth, kHeight)) {
    Destroy();
    return;
  }
  open_ = true;
  Platform::ShowDebugWindow(true);
  // Enabled states are computed before the timers start, so the first frame has valid states.
  RefreshStates();
  refreshTimer_ = Platform::AddTimer(kRefreshMs, true, RefreshTimer);
  idleTimer_ = Platform::AddTimer(kIdleFrameMs, true, IdleTimer);
}

void CDebugWindow::Destroy() {
  destroyed_ = true;
  Release();
}

void CDebugWindow::Release() {
  // Runs only once. Once released_ is set, every refresh, draw and message entry returns early.
  if (released_) return;
  released_ = true;
  Platform::EnableTimer(refreshTimer_, false);
  Platform::EnableTimer(idleTimer_, false);
  // Queued commands are dropped without running.
  pending_.clear();
  if (open_) Platform::CloseDebugWindow();
  open_ = false;
}

bool CDebugWindow::Visible() const { return open_ && !released_ && Platform::DebugWindowShown(); }

// ---- refreshing ------------------------------------------------------------------------

void CDebugWindow::RefreshStates() {
  if (!open_ || released_) return;
  for (const RDebugActionInfo& info : kDebugActions)
    enabled_[static_cast<size_t>(info.action)] = DebugActionEnabled(info.action, Game.running, Game.paused);
  mouseId_ = DebugMouseInstance();
}

bool CDebugWindow::Enabled(DebugAction action) const { return enabled_[static_cast<size_t>(action)]; }

void CDebugWindow::UpdateWindows() { info_.Update(); }

void CDebugWindow::RefreshAfterStep() {
  // drawing_ blocks a second frame from starting while one is still being drawn.
  if (!open_ || released_ || drawing_) return;
  UpdateWindows();
  DrawFrame(true);
}

void CDebugWindow::IdleFrame() {
  if (!open_ || released_ || drawing_) return;
  // While the game runs, every step draws the window.
  if (Game.running && !Game.paused && GameInProgress()) return;
  // Reached only when the game is paused, stopped or not in progress, so the window keeps
  // responding then.
  DrawFrame(false);
}

void CDebugWindow::DrawFrame(bool afterStep) {
  // The close request is handled before drawing. Commands run only after drawing_ is cleared, so a
  // Step they start can draw again through RefreshAfterStep, with insideStep set on that nested
  // run.
  HandleCloseRequest();
  drawing_ = true;
  Platform::DrawDebugWindow(FrameThunk, this);
  drawing_ = false;
  RunPending(afterStep);
}

void CDebugWindow::HandleCloseRequest() {
  if (!Platform::TakeDebugWindowCloseRequest()) return;
  // With a paused game, closing the window queues a stop as game control, and the window stays
  // shown until then.
  if (Game.running && Game.paused) {
    pending_.push_back({true, [] { StopGame(); }});
    return;
  }
  // A running game goes on without the window.
  Platform::ShowDebugWindow(false);
}

void CDebugWindow::AddDebugMessage(const std::string& text) {
  // Messages that arrive before Show or after Release are dropped.
  if (!open_ || released_) return;
  info_.AddMessage(text);
}

// ---- commands ------------------------------------------------------------------------------

void CDebugWindow::Later(std::function<void()> command) { pending_.push_back({false, std::move(command)}); }

// Marked as game control, so RunPending can hold it back; Later queues work without that mark.
void CDebugWindow::Control(void (*command)()) { pending_.push_back({true, command}); }

void CDebugWindow::RunPending(bool insideStep) {
  std::vector<RCommand> commands;
  // Swapped out so that commands queued while this loop runs wait for the next RunPending.
  commands.swap(pending_);
  for (size_t i = 0; i < commands.size(); ++i) {
    // A command may release the window; the rest are then dropped.
    if (released_) return;
    // Game control of a paused game runs steps or ends the game: never from
    // inside the step that a Step command is performing.
    if (insideStep && Game.paused && commands[i].control) {
      // The held command and everything after it go back to the front of the queue, ahead of
      // anything queued meanwhile. A queue of [Step, WatchAdd] inside a paused step is put back
      // whole, in that order.
      pending_.insert(pending_.begin(), commands.begin() + long(i), commands.end());
      return;
    }
    commands[i].run();
  }
}

void CDebugWindow::Choose(DebugAction action) {
  // Checked again here because the states in enabled_ may be up to one refresh old.
  if (!DebugActionEnabled(action, Game.running, Game.paused)) return;
  switch (action) {
    case A::Run:
      Control([] {
        // Rechecked when the command runs, since the game may have been resumed or stopped after
        // it was queued.
        if (Game.running && Game.paused) RunGame();
      });
      break;
    case A::Pause: Control(PauseGame); break;
    case A::Step: Control(StepGame); break;
    case A::Stop: Control(StopGame); break;
    case A::Restart: Control(RestartGame); break;
    case A::WatchAdd:
      Ask("Provide an expression.", "Please type in the expression", "", [this](const std::string& text) {
        Later([this, text] {
          if (info_.watches.Add(text)) UpdateWindows();
        });
      });
      break;
    case A::WatchDelete:
      Later([this] {
        if (info_.watches.Delete(selectedRow_)) UpdateWindows();
        // The selection is clamped to Count(), the empty row. With 3 rows and row 2 selected,
        // deleting it leaves selectedRow_ 2, which is now the empty row.
        selectedRow_ = std::min(selectedRow_, info_.watches.Count());
      });
      break;
    case A::WatchChange: {
      // The row is captured when the question is asked, so a later change of selection does not
      // move the edit.
      const int row = selectedRow_;
      Ask("Provide an expression.", "Please type in the expression", info_.watches.Expression(row),
          [this, row](const std::string& text) {
            Later([this, row, text] {
              if (info_.watches.Change(row, text)) UpdateWindows();
            });
          });
      break;
    }
    case A::WatchClear:
      Later([this] {
        info_.watches.Clear();
        selectedRow_ = 0;
      });
      break;
    case A::WatchLoad:
      Ask("Load watches", "File name (one expression per line)", "", [this](const std::string& path) {
        Later([this, path] {
          std::string text;
          if (!ReadDebugFile(path, text)) {
            notice_ = "Cannot read the file " + path;
            noticePending_ = true;
            return;
          }
          // Loaded rows are appended after the existing ones.
          info_.watches.Load(text);
          UpdateWindows();
        });
      });
      break;
    case A::WatchSave: AskSavePath([this] { return info_.watches.SaveText(); }); break;
    case A::Execute:
      Ask("Execute some code.", "Please type in the code", lastCode_,
          [this](const std::string& code) {
            // Stored before running, so the next Execute offers this code again even if it fails
            // to compile.
            lastCode_ = code;
            Later([this, code] {
              if (!ExecuteDebugCode(code)) {
                notice_ = "COMPILE ERROR";
                noticePending_ = true;
              }
              UpdateWindows();
            });
          },
          true);
      break;
    case A::Speed:
      // The answer box starts with the current room speed.
      Ask("Changing Game Speed.", "Please provide the new speed", std::to_string(CurrentRoomSpeed()),
          [this](const std::string& answer) {
            Later([this, answer] {
              // A non-integer answer keeps the speed and shows no notice.
              ApplyDebugSpeed(answer);
              UpdateWindows();
            });
          });
      break;
    case A::ShowGlobal:
      info_.globalOpen = true;
      selectTab_ = "global";
      Later([this] { UpdateWindows(); });
      break;
    case A::ShowInstances:
      info_.instancesOpen = true;
      selectTab_ = "instances";
      Later([this] { UpdateWindows(); });
      break;
    case A::ShowMessages:
      // No update is queued, since messages are added to the list as they arrive.
      info_.messagesOpen = true;
      selectTab_ = "messages";
      break;
    case A::ShowLocal:
      Ask("Showing Local Variables.", "Please provide the instance id or object name.", "",
          [this](const std::string& answer) {
            Later([this, answer] {
              const int slot = info_.locals.Open(answer);
              if (slot < 0) return;  // 100 windows are open
              selectTab_ = "local" + std::to_string(slot);
              UpdateWindows();
            });
          });
      break;
  }
}

void CDebugWindow::Ask(const std::string& title, const std::string& prompt, const std::string& answer,
                     std::function<void(const std::string&)> done, bool multiLine) {
  // Only one question exists at a time; asking again replaces the pending question and its
  // callback.
  question_ = RQuestion{true, title, prompt, answer, multiLine, std::move(done)};
}

void CDebugWindow::AskSavePath(std::function<std::string()> text) {
  Ask("Save", "File name", "", [this, text](const std::string& path) {
    // The file is written from inside the callback, not queued, and its text is taken when the
    // answer is given.
    if (!WriteDebugFile(path, text())) {
      notice_ = "Cannot write the file " + path;
      noticePending_ = true;
    }
  });
}

// ---- drawing -----------------------------------------------------------------------------

void CDebugWindow::Frame() {
  // Drawn inside the window's full-size panel, which takes the mouse itself
  // when another window is laid over it.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 4));
  ImGui::BeginChild("##debug", ImVec2(0, 0), false, ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoScrollbar |
                                                        ImGuiWindowFlags_AlwaysUseWindowPadding);
  DrawMenu();
  DrawToolBar();
  // The tabs take all the remaining height except the status bar's.
  DrawTabs(ImGui::GetContentRegionAvail().y - kStatusHeight);
  DrawStatusBar();
  // Popups are drawn after the content, and keys are handled last, so a popup opened in this frame
  // already blocks shortcuts.
  DrawQuestion();
  DrawNotice();
  HandleKeys();
  ImGui::EndChild();
  ImGui::PopStyleVar();
}

void CDebugWindow::DrawMenu() {
  if (!ImGui::BeginMenuBar()) return;
  // 3 is the number of kMenuNames entries, in DebugMenu order.
  for (int menu = 0; menu < 3; ++menu) {
    if (!ImGui::BeginMenu(kMenuNames[menu])) continue;
    for (const RDebugActionInfo& info : kDebugActions) {
      if (static_cast<int>(info.menu) != menu) continue;
      // Disabled items are still listed but cannot be clicked.
      if (ImGui::MenuItem(PlainCaption(info.caption).c_str(), info.shortcut, false, Enabled(info.action)))
        Choose(info.action);
    }
    ImGui::EndMenu();
  }
  ImGui::EndMenuBar();
}

void CDebugWindow::DrawToolBar() {
  bool first = true;
  for (const RDebugActionInfo& info : kDebugActions) {
    if (!info.toolBar) continue;
    if (!first) ImGui::SameLine(0, 3);
    first = false;
    ImGui::BeginDisabled(!Enabled(info.action));
    if (ImGui::SmallButton(PlainCaption(info.caption).c_str())) Choose(info.action);
    ImGui::EndDisabled();
  }
}

void CDebugWindow::DrawTabs(float height) {
  ImGui::BeginChild("##tabs", ImVec2(0, height), false);
  if (ImGui::BeginTabBar("##windows", ImGuiTabBarFlags_FittingPolicyScroll | ImGuiTabBarFlags_TabListPopupButton)) {
    // Gives SetSelected once, to the tab named in selectTab_, then clears the request so the user
    // can switch tabs again.
    auto flags = [this](const std::string& key) {
      if (selectTab_ != key) return ImGuiTabItemFlags(0);
      selectTab_.clear();
      return ImGuiTabItemFlags(ImGuiTabItemFlags_SetSelected);
    };
    // The Watches tab has no open flag, so it cannot be closed.
    if (ImGui::BeginTabItem("Watches")) {
      DrawWatchTab();
      ImGui::EndTabItem();
    }
    // Closing the tab clears globalOpen, which also stops CDebugInfo::Update from rebuilding the
    // text.
    if (info_.globalOpen && ImGui::BeginTabItem("Global Variables", &info_.globalOpen, flags("global"))) {
      DrawTextTab(info_.globalText, [this] { return info_.globalText; });
      ImGui::EndTabItem();
    }
    if (info_.instancesOpen && ImGui::BeginTabItem("All Instances", &info_.instancesOpen, flags("instances"))) {
      DrawTextTab(info_.instancesText, [this] { return info_.instancesText; });
      ImGui::EndTabItem();
    }
    if (info_.messagesOpen && ImGui::BeginTabItem("Messages", &info_.messagesOpen, flags("messages"))) {
      DrawMessagesTab();
      ImGui::EndTabItem();
    }
    for (int slot = 0; slot < CLocalWindows::kSlots; ++slot) {
      RInfoRec& rec = info_.locals.Slot(slot);
      if (!rec.open) continue;
      bool keep = true;
      // "###local<slot>" makes ImGui identify the tab by its slot, so the caption can change
      // without breaking the tab's identity.
      const std::string label = Utf8(rec.caption) + "###local" + std::to_string(slot);
      if (ImGui::BeginTabItem(label.c_str(), &keep, flags("local" + std::to_string(slot)))) {
        // The save callback reads the slot's text when saving, not the text shown in this frame.
        DrawTextTab(rec.text, [this, slot] { return info_.locals.Slot(slot).text; });
        ImGui::EndTabItem();
      }
      if (!keep) info_.locals.Close(slot);  // the slot can be used again
    }
    ImGui::EndTabBar();
  }
  ImGui::EndChild();
}

void CDebugWindow::DrawWatchTab() {
  const ImGuiTableFlags flags = ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_Resizable |
                                ImGuiTableFlags_ScrollY;
  if (!ImGui::BeginTable("##watches", 2, flags)) return;
  ImGui::TableSetupScrollFreeze(0, 1);
  ImGui::TableSetupColumn("Expression");
  ImGui::TableSetupColumn("Value");
  ImGui::TableHeadersRow();
  // RowCount includes the empty last row, so double-clicking it asks for a new expression through
  // WatchChange.
  for (int row = 0; row < info_.watches.RowCount(); ++row) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    // Rows with the same expression text get distinct IDs.
    ImGui::PushID(row);
    const std::string expression = Utf8(info_.watches.Expression(row));
    if (ImGui::Selectable((expression + "##row").c_str(), selectedRow_ == row,
                          ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick)) {
      selectedRow_ = row;
      if (ImGui::IsMouseDoubleClicked(0)) Choose(A::WatchChange);
    }
    ImGui::TableSetColumnIndex(1);
    ImGui::TextUnformatted(Utf8(info_.watches.Value(row)).c_str());
    ImGui::PopID();
  }
  ImGui::EndTable();
}

void CDebugWindow::DrawTextTab(const std::string& text, const std::function<std::string()>& saveText) {
  if (ImGui::SmallButton("Save")) AskSavePath(saveText);
  // Each tab's text area keeps its own scroll position across refreshes.
  ImGui::BeginChild("##text", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
  const std::string shown = Utf8(text);
  ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
  ImGui::EndChild();
}

void CDebugWindow::DrawMessagesTab() {
  if (ImGui::SmallButton("Save")) AskSavePath([this] { return info_.MessagesText(); });
  ImGui::BeginChild("##text", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
  // Only the visible lines are laid out: a long-running game's messages stay cheap.
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(info_.messages.size()));
  while (clipper.Step())
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
      ImGui::TextUnformatted(Utf8(info_.messages[size_t(i)]).c_str());
  clipper.End();
  ImGui::EndChild();
}

void CDebugWindow::DrawStatusBar() {
  const std::array<std::string, 3> panels = DebugStatusTexts(mouseId_);
  ImGui::Separator();
  // The x positions of the fps, count and mouse-id panels.
  const float widths[] = {0, 80, 160};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) ImGui::SameLine(widths[i]);
    ImGui::TextUnformatted(panels[size_t(i)].c_str());
  }
}

void CDebugWindow::DrawQuestion() {
  if (question_.pending) {
    // ImGui opens popups only during a frame, so Ask sets pending and the popup opens on the next
    // draw.
    ImGui::OpenPopup("##question");
    question_.pending = false;
  }
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(size.x / 2, size.y / 2), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  // Window width minus 20 pixels; the height fits the content.
  ImGui::SetNextWindowSize(ImVec2(size.x - 20, 0));
  if (!ImGui::BeginPopupModal("##question", nullptr, ImGuiWindowFlags_NoDecoration)) return;
  ImGui::TextUnformatted(question_.title.c_str());
  ImGui::Separator();
  ImGui::TextWrapped("%s", question_.prompt.c_str());
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
  bool ok = false;
  // In the multi-line box Enter adds a line break, so only the OK button confirms.
  if (question_.multiLine) {
    ImGui::InputTextMultiline("##answer", &question_.answer, ImVec2(-1, 120));
  } else {
    ImGui::SetNextItemWidth(-1);
    ok = ImGui::InputText("##answer", &question_.answer, ImGuiInputTextFlags_EnterReturnsTrue);
  }
  ImGui::PopStyleVar();
  ok = ImGui::Button("OK", ImVec2(60, 0)) || ok;
  ImGui::SameLine();
  // Escape counts as Cancel.
  const bool cancel = ImGui::Button("Cancel", ImVec2(60, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
  if (ok || cancel) {
    ImGui::CloseCurrentPopup();
    // The answer is converted back to game text. done is then cleared so the callback cannot run
    // twice and its captures are released.
    if (ok && question_.done) question_.done(Platform::Utf8ToText8(question_.answer));
    question_.done = nullptr;
  }
  ImGui::EndPopup();
}

void CDebugWindow::DrawNotice() {
  if (noticePending_) {
    ImGui::OpenPopup("##notice");
    noticePending_ = false;
  }
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(size.x / 2, size.y / 2), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  if (!ImGui::BeginPopupModal("##notice", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize))
    return;
  ImGui::TextUnformatted(Utf8(notice_).c_str());
  if (ImGui::Button("OK", ImVec2(60, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)))
    ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

void CDebugWindow::HandleKeys() {
  // Keys are taken every frame, even when ignored, so they do not pile up for a later frame.
  const std::vector<Platform::DebugWindowKey> keys = Platform::TakeDebugWindowKeys();
  // Keys typed into a question belong to it.
  if (ImGui::GetIO().WantTextInput || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) return;
  for (const Platform::DebugWindowKey& key : keys) {
    DebugAction action;
    // Uses the states from the last refresh; Choose checks them again.
    if (DebugActionForKey(key.virtualKey, key.control, key.alt, action) && Enabled(action)) Choose(action);
  }
}

// ---- hooks ---------------------------------------------------------------------------------

void DebugRefreshAfterStep() { DebugForm.RefreshAfterStep(); }
// Called with game messages; DebugForm drops them unless the window is open.
void AddDebugMessage(const std::string& text) { DebugForm.AddDebugMessage(text); }
