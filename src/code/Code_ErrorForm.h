// The error window: a memo that keeps every message of the run, with Abort,
// Ignore, Copy and Clear.
#pragma once

#include <string>
#include <vector>

class TErrorForm {
 public:
  static constexpr const char* kCaption = "Error Messages";
  static constexpr int kWidth = 499;
  static constexpr int kHeight = 361;

  // Adds a message to the memo: an empty line, a rule of underscores, then
  // the text split at CR with every LF dropped.
  void AddMessage(const std::string& text);
  // Shows the window modally; true when the player pressed Ignore. Headless:
  // the text goes to stderr and the default answer (Abort) is taken.
  bool Show(const std::string& text, bool mayIgnore);

  void Clear() { lines_.clear(); }
  std::string MemoText() const;  // all lines joined with CR LF (what Copy puts on the clipboard)
  void CopyToClipboard() const;
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  static bool Frame(void* self);
  std::vector<std::string> lines_;
  bool mayIgnore_ = false;
  bool ignored_ = false;
  bool scrollToEnd_ = false;
};

// The one error window of the run.
extern TErrorForm ErrorForm;

// Writes an error's text to stderr under the window's caption, each CR
// (or CR LF) a line end.
void PrintErrorText(const std::string& text);

// The report hook that shows ErrorForm.
bool ShowErrorWindow(const std::string& text, bool mayIgnore);
