// What the debug window shows and does, apart from its drawing: the value
// and line formats, the watch list, the local-variable window slots, the
// texts of the information windows, the status bar and the rules that enable
// the game-control actions. Everything here runs without a window.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "code/Code_Value.h"

class CCode;

// ---- formats --------------------------------------------------------------------

// A string unchanged; a real as an integer when it is one within 1e-12,
// else with the fewest of 2, 4, 6, 8 decimals that hold it exactly, else 10.
std::string DebugValueText(const RValue& value);
// "name:" padded with blanks to 20 characters, the value without zero bytes,
// a line end.
std::string DebugVariableLine(std::string_view name, const RValue& value);
inline const std::string kDebugSeparator(32, '_');
inline const std::string kInstancesHeader = "   Id     Object Name    Sprite Name";
inline const std::string kInstancesRule(36, '_');
inline const std::string kNoSuchInstance = "NO SUCH INSTANCE EXISTS";
// The name a local window gets for an id answer: no object is named so.
inline const std::string kNoObjectName = "##########";

// A whole integer answer (blanks around it allowed); false for anything else.
bool ParseDebugInteger(std::string_view text, int& out);

// ---- information window texts (the current room) ---------------------------------

std::string GlobalVariablesText();
// The first instance of the room (not destroyed) with this id or whose
// object has this name.
std::string LocalVariablesText(int id, const std::string& name);
std::string AllInstancesText();

// ---- status bar ---------------------------------------------------------------------

// The id of the last instance in room order under the mouse (precise test),
// or 0 when there is none.
int DebugMouseInstance();
// "<fps> fps", "<count> inst", "mouse id: <id>" (empty after it when 0).
std::array<std::string, 3> DebugStatusTexts(int mouseId);

// ---- actions ------------------------------------------------------------------------

enum class DebugAction {
  Run, Pause, Step, Stop, Restart,
  WatchAdd, WatchDelete, WatchChange, WatchClear, WatchLoad, WatchSave,
  Execute, Speed, ShowGlobal, ShowLocal, ShowInstances, ShowMessages,
};
constexpr int kDebugActionCount = 17;

enum class DebugMenu { Run, Watch, Tools };

struct RDebugActionInfo {
  DebugAction action;
  DebugMenu menu;
  const char* caption;   // with '&' before the access letter
  const char* shortcut;  // as shown; empty when none
  int virtualKey;        // 0: no shortcut
  bool control, alt;
  bool toolBar;
};
extern const std::array<RDebugActionInfo, kDebugActionCount> kDebugActions;

// Caption without the access-letter marks.
std::string PlainCaption(const char* caption);
// The game-control actions need a running game; Run and Step a paused one,
// Pause one that is not. The rest are always enabled.
bool DebugActionEnabled(DebugAction action, bool running, bool paused);
// The action whose shortcut is this key with these modifiers (Shift does
// not matter); false when none.
bool DebugActionForKey(int virtualKey, bool control, bool alt, DebugAction& out);

// ---- code run from the debug window ------------------------------------------------

// Runs a program in a fresh temporary instance; errors while running are
// reported as any game code's. False when it does not compile.
bool ExecuteDebugCode(const std::string& text);
// Sets the room speed from an answer; an answer that is not an integer keeps
// the speed (false).
bool ApplyDebugSpeed(std::string_view answer);

// ---- the watch list --------------------------------------------------------------------

// Expressions with their last values. The grid shows them followed by one
// empty row: row Count() is that row.
class CWatchList {
 public:
  CWatchList();
  ~CWatchList();
  CWatchList(CWatchList&&) noexcept;
  CWatchList& operator=(CWatchList&&) noexcept;
  int Count() const { return static_cast<int>(rows_.size()); }
  int RowCount() const { return Count() + 1; }
  // Row texts; the empty last row reads "".
  const std::string& Expression(int row) const;
  const std::string& Value(int row) const;

  // A non-empty text becomes a new row; false otherwise.
  bool Add(const std::string& text);
  // Removes a row; the empty last row (or any row past it) stays.
  bool Delete(int row);
  // Replaces a row's text; on the empty last row it adds. An empty text
  // changes nothing.
  bool Change(int row, const std::string& text);
  void Clear();
  // One row per non-blank line (CR LF, LF or CR); the rows appended.
  int Load(std::string_view fileText);
  // The expressions, one per line.
  std::string SaveText() const;

  // Evaluates every expression in a fresh temporary instance: the value
  // text, "COMPILE ERROR", or "ERROR: " and the message when it failed
  // while running. Failing watches show no error window, write no log and
  // leave the game's error state and input as they were.
  void Update();
  // Each distinct text is compiled once.
  int CompiledCount() const { return static_cast<int>(cache_.size()); }

 private:
  struct RRow {
    std::string expression;
    std::string value;
  };
  std::string Evaluate(const std::string& text);
  std::vector<RRow> rows_;
  std::unordered_map<std::string, std::unique_ptr<CCode>> cache_;
};

// Evaluates one expression as a watch does (compiling it each time).
std::string EvaluateWatchOnce(const std::string& text);

// ---- local-variable windows ---------------------------------------------------------------

struct RInfoRec {
  bool open = false;
  int id = -1;
  std::string name;
  std::string caption;
  std::string text;
};

class CLocalWindows {
 public:
  static constexpr int kSlots = 101;
  static constexpr int kMaxOpen = 100;
  // An integer answer is an instance id (name "##########"), anything else an
  // object name (id -1). The slot used (a closed one first), or -1 when 100
  // are open.
  int Open(std::string_view answer);
  void Close(int slot);
  int OpenCount() const;
  RInfoRec& Slot(int slot) { return slots_[static_cast<size_t>(slot)]; }
  const RInfoRec& Slot(int slot) const { return slots_[static_cast<size_t>(slot)]; }

 private:
  std::array<RInfoRec, kSlots> slots_{};
};

// ---- everything the windows show ------------------------------------------------------

class CDebugInfo {
 public:
  CWatchList watches;
  CLocalWindows locals;
  bool globalOpen = false;
  bool instancesOpen = false;
  bool messagesOpen = false;
  std::string globalText;
  std::string instancesText;
  // Lines of the messages window.
  std::vector<std::string> messages;

  // UpdateDebugWindows: the watches and the texts of the open windows.
  void Update();
  // Opens the messages window and appends the text and an empty line.
  void AddMessage(const std::string& text);
  std::string MessagesText() const;
  void Reset() { *this = CDebugInfo(); }
};

// Writes a text window's or the watch list's text to a file with CR LF line
// ends; false when it cannot be written.
bool WriteDebugFile(const std::string& path, const std::string& text);
// Reads a whole file; false when it cannot be read.
bool ReadDebugFile(const std::string& path, std::string& text);
