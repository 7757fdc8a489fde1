// The error window: a memo that keeps every message of the run, with Abort,
// Ignore, Ignore from now on, Copy and Clear.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "code/Code_Error.h"

class ErrorWindow {
 public:
  static constexpr const char* kCaption = kErrorWindowCaption;
  static constexpr int kWidth = 499;
  static constexpr int kHeight = 361;

  // Adds a message to the memo: an empty line, a rule of underscores, then
  // the text split at CR with every LF dropped.
  void AddMessage(const std::string& text);
  // Shows the window modally; true when the player pressed Ignore. Headless:
  // the text goes to stderr and the default answer (Abort) is taken. A
  // text the player chose to ignore from now on is ignored at once, for the
  // rest of the run (an error in a Step event would otherwise bring the
  // window back every step).
  bool Show(const std::string& text, bool mayIgnore);
  // Whether the text is one the player chose to ignore from now on.
  bool Silenced(const std::string& text) const { return silenced_.count(text) > 0; }
  void Silence(const std::string& text) { silenced_.insert(text); }

  void Clear() { lines_.clear(); }
  std::string MemoText() const;  // all lines joined with CR LF (what Copy puts on the clipboard)
  void CopyToClipboard() const;
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  static bool Frame(void* self);
  std::vector<std::string> lines_;
  bool mayIgnore_ = false;
  bool ignored_ = false;
  bool silence_ = false;
  bool scrollToEnd_ = false;
  std::set<std::string> silenced_;
};

// The report hook: shows the run's one error window.
bool ShowErrorWindow(const std::string& text, bool mayIgnore);
