// The debug window of a game packaged in debug mode: a window of its own
// beside the game with the game-control commands, the watches, the tools and
// the information windows (as tabs). It is drawn after every step and, while
// the game is paused, from a timer of the message loop; commands chosen in
// it run after its frame, so code never runs in the middle of a step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/Debug_Info.h"

class CDebugWindow {
 public:
  static constexpr const char* kCaption = "Debug Information";
  static constexpr int kLeft = 10, kTop = 10, kWidth = 340, kHeight = 480;

  // Debug mode with a display: opens and shows the window.
  void Show();
  // Otherwise: nothing of the window ever runs.
  void Destroy();
  // At the end of the program, before the graphics go.
  void Release();
  bool Visible() const;
  bool Destroyed() const { return destroyed_; }

  // UpdateDebugWindows and one frame; after every step.
  void RefreshAfterStep();
  // One frame while the main loop is not drawing (paused, ended).
  void IdleFrame();
  // The 50 ms refresh of the action states and the mouse id.
  void RefreshStates();
  void AddDebugMessage(const std::string& text);

  CDebugInfo& Info() { return info_; }

 private:
  struct RQuestion {
    bool pending = false;  // to be opened at the next frame
    std::string title, prompt, answer;
    bool multiLine = false;
    std::function<void(const std::string&)> done;
  };

  struct RCommand {
    bool control;  // game control: runs steps or ends a paused game
    std::function<void()> run;
  };

  static void FrameThunk(void* self) { static_cast<CDebugWindow*>(self)->Frame(); }
  void Frame();
  void DrawMenu();
  void DrawToolBar();
  void DrawTabs(float height);
  void DrawWatchTab();
  void DrawTextTab(const std::string& text, const std::function<std::string()>& saveText);
  void DrawMessagesTab();
  void DrawStatusBar();
  void DrawQuestion();
  void DrawNotice();
  void HandleKeys();

  void Choose(DebugAction action);
  void Ask(const std::string& title, const std::string& prompt, const std::string& answer,
           std::function<void(const std::string&)> done, bool multiLine = false);
  void AskSavePath(std::function<std::string()> text);
  void Later(std::function<void()> command);
  void Control(void (*command)());
  void RunPending(bool insideStep);
  void UpdateWindows();
  void HandleCloseRequest();
  // Draws one frame of the window and runs what it asked for.
  void DrawFrame(bool afterStep);
  bool Enabled(DebugAction action) const;

  CDebugInfo info_;
  bool open_ = false;
  bool destroyed_ = false;
  bool released_ = false;
  bool drawing_ = false;
  int refreshTimer_ = -1;
  int idleTimer_ = -1;
  bool enabled_[kDebugActionCount] = {};
  int mouseId_ = 0;
  int selectedRow_ = 0;
  std::string lastCode_;
  std::string selectTab_;  // the tab to bring forward at the next frame
  std::string notice_;     // a message shown over the window
  bool noticePending_ = false;
  RQuestion question_;
  std::vector<RCommand> pending_;
};

extern CDebugWindow DebugForm;

// The hooks: after every step in debug mode, and show_debug_message.
void DebugRefreshAfterStep();
void AddDebugMessage(const std::string& text);
