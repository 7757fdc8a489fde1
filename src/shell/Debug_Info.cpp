/*
 * Builds the texts and decisions behind the debug window without drawing anything. DebugValueText
 * formats a value, and DebugVariableLine turns a name and value into a padded line; the
 * global-variable, local-variable and instance texts are built from these lines using the current
 * room. A table of actions gives each action its menu, caption, shortcut and tool-bar place, and
 * free functions decide whether an action is enabled and which action a key chooses. Watches
 * compile each distinct text once into a cache and run in a throwaway instance under CQuietErrors,
 * which swaps out the global error state, error hooks and error settings, then puts them back.
 * CDebugInfo holds the watch list, the local-window slots and the message lines; its Update
 * refreshes the watches and only the windows that are open.
 */
#include "shell/Debug_Info.h"
#include "world/Instance_Setters.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Hooks.h"
#include "code/Code_Main.h"
#include "code/Instance_Class.h"
#include "code/Variable_BuiltIn.h"
#include "code/Variable_Main.h"
#include "gamefile/Option_Main.h"
#include "graphics/sprite/Sprite_Class.h"
#include "system/File_Tables.h"
#include "world/Collision_Main.h"
#include "world/Event_Main.h"
#include "world/Game_State.h"
#include "world/Object_Class.h"
#include "world/Room_Main.h"
#include "world/World_Input.h"

// ---- formats --------------------------------------------------------------------

namespace {

// Absolute tolerance: 3.0000000000001 is off by 1e-13 and counts as 3.
bool Integral(double x) { return std::fabs(x - std::round(x)) < 1e-12; }

std::string IntegerText(double x) {
  const double r = std::round(x);
  // Below 9e18 the rounded value fits a long long, whose limit is about 9.22e18. Above that,
  // "%.0f" prints every digit; 400 bytes hold the 309 digits of the largest double.
  if (std::fabs(r) < 9.0e18) return std::to_string(static_cast<long long>(r));
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", r);
  return buffer;
}

std::string FixedText(double x, int decimals) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
  std::string text = buffer;
  const size_t dot = text.find('.');
  // "%f" writes at most one '.', and that one point is swapped for the game's decimal separator.
  if (dot != std::string::npos) text[dot] = DecimalSeparator();
  return text;
}

std::string WithoutZeroBytes(std::string text) {
  std::erase(text, '\0');
  return text;
}

}  // namespace

std::string DebugValueText(const RValue& value) {
  if (value.kind == RValue::kString) return value.str.str();
  const double x = value.real;
  if (Integral(x)) return IntegerText(x);
  // scale stays equal to 10^decimals. Take 0.25: 25 is integral at scale 100, giving "0.25". Take
  // 0.125: 12.5 fails, 1250 passes at scale 10000, giving "0.1250". For 1/3 nothing passes up to
  // 1e8, so the result is "0.3333333333".
  double scale = 100;
  for (int decimals = 2; decimals <= 8; decimals += 2, scale *= 100)
    if (Integral(x * scale)) return FixedText(x, decimals);
  return FixedText(x, 10);
}

std::string DebugVariableLine(std::string_view name, const RValue& value) {
  std::string line(name);
  line += ':';
  // Names of 19 characters or more get no padding and are never cut. "x:" gets 18 blanks;
  // "gravity_direction:" (18 characters) gets 2.
  if (line.size() < 20) line.resize(20, ' ');
  return line + WithoutZeroBytes(DebugValueText(value)) + "\n";
}

bool ParseDebugInteger(std::string_view text, int& out) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (text.empty()) return false;
  // Only one leading sign is allowed, and a sign with no digits fails. A blank inside the number
  // fails at the digit test, so "1 2" is rejected.
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
    // The limit of 2^31 lets the magnitude of -2147483648 through while stopping the sum before it
    // can overflow. The positive 2147483648 then fails at the later check.
    if (value > 2147483648LL) return false;
  }
  if (text[0] == '-') value = -value;
  if (value > 2147483647LL) return false;
  out = static_cast<int>(value);
  return true;
}

// ---- information window texts --------------------------------------------------------

namespace {

using NameList = std::vector<std::vector<const char*>>;

// Each inner list is one group, printed and then followed by a separator line.
const NameList kGlobalNames = {
    {"mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key", "keyboard_lastkey",
     "keyboard_lastchar", "keyboard_string"},
    {"score", "lives", "health", "room", "room_width", "room_height", "room_speed", "room_persistent",
     "cursor_sprite"},
    {"working_directory", "temp_directory", "program_directory", "secure_mode", "error_occurred",
     "error_last"},
};

const NameList kLocalNames = {
    {"x", "y", "direction", "speed", "hspeed", "vspeed", "friction", "gravity", "gravity_direction"},
    {"id", "object_index", "sprite_index", "image_index", "image_single", "image_speed", "image_xscale",
     "image_yscale", "mask_index", "solid", "visible", "persistent", "depth"},
    {"path_index", "path_position", "path_orientation", "path_scale"},
};

// The built-in variables in groups, each group followed by a separator.
std::string BuiltinLines(const NameList& groups, CInstance* self) {
  std::string text;
  for (const auto& group : groups) {
    for (const char* name : group) {
      RValue value;
      // The built-ins are read through their getter for self on every refresh, so the lines show
      // current values.
      BuiltinVariableGet(FindBuiltinVariable(name), self, 0, value);
      text += DebugVariableLine(name, value);
    }
    text += kDebugSeparator + "\n";
  }
  return text;
}

std::string UserLines(const CVariableList& list) {
  std::string text;
  for (const RVariable& v : list.Items()) text += DebugVariableLine(VariableName(v.id), v.value);
  return text;
}

CInstance* FindShownInstance(int id, const std::string& name) {
  CLiveRoom* room = CurrentRoom();
  if (!room) return nullptr;
  for (const auto& inst : room->instances) {
    if (inst->destroyed) continue;
    // Returns the first live instance in room order that matches either the id or the object name.
    if (inst->id == id || Objects.Name(inst->objectIndex) == name) return inst.get();
  }
  return nullptr;
}

}  // namespace

std::string GlobalVariablesText() {
  // The global built-ins are read through an instance, so a temporary one at (0, 0) is made for
  // them.
  CInstance temp = MakeInstance(0, 0, 0, 0);
  return BuiltinLines(kGlobalNames, &temp) + UserLines(GlobalVariables);
}

std::string LocalVariablesText(int id, const std::string& name) {
  CInstance* inst = FindShownInstance(id, name);
  if (!inst) return kNoSuchInstance;
  return BuiltinLines(kLocalNames, inst) + UserLines(inst->variables);
}

std::string AllInstancesText() {
  // The header and rule are present even when there is no room.
  std::string text = kInstancesHeader + "\n" + kInstancesRule + "\n";
  CLiveRoom* room = CurrentRoom();
  if (!room) return text;
  char line[256];
  for (const auto& inst : room->instances) {
    if (inst->destroyed) continue;
    // The widths 6, 14 and 14 line up with kInstancesHeader. A longer name widens its column
    // instead of being cut, up to the 256-byte line buffer.
    std::snprintf(line, sizeof line, "%6d %14s %14s\n", inst->id, Objects.Name(inst->objectIndex).c_str(),
                  Sprites.Name(inst->spriteIndex).c_str());
    text += line;
  }
  return text;
}

// ---- status bar -----------------------------------------------------------------------

int DebugMouseInstance() {
  CLiveRoom* room = CurrentRoom();
  if (!room) return 0;
  const double mx = MouseRoomX(), my = MouseRoomY();
  int found = 0;
  // Every instance is tested and each hit overwrites found, so the last hit in room order wins.
  for (const auto& inst : room->instances)
    if (InstanceAtPoint(*inst, mx, my, true)) found = inst->id;
  return found;
}

std::array<std::string, 3> DebugStatusTexts(int mouseId) {
  CLiveRoom* room = CurrentRoom();
  const size_t count = room ? room->instances.size() : 0;
  return {std::to_string(Game.fps) + " fps", std::to_string(count) + " inst",
          "mouse id: " + (mouseId > 0 ? std::to_string(mouseId) : std::string())};
}

// ---- actions --------------------------------------------------------------------------

namespace {
// Virtual-key codes for Delete and F4. Letter shortcuts use the uppercase character code as their
// key.
constexpr int kVkDelete = 46, kVkF4 = 115;
using A = DebugAction;
using M = DebugMenu;
}  // namespace

// Menus and the tool bar show actions in this table's order. The last three flags are control, alt
// and toolBar: Step (Ctrl+Alt+S) and WatchSave (Ctrl+S) share 'S' and differ only in alt, and Stop
// needs Alt without Ctrl.
const std::array<RDebugActionInfo, kDebugActionCount> kDebugActions = {{
    {A::Run, M::Run, "&Run", "Ctrl+Alt+R", 'R', true, true, true},
    {A::Pause, M::Run, "&Pause", "Ctrl+Alt+P", 'P', true, true, true},
    {A::Step, M::Run, "&Step", "Ctrl+Alt+S", 'S', true, true, true},
    {A::Stop, M::Run, "Stop", "Alt+F4", kVkF4, false, true, true},
    {A::Restart, M::Run, "R&estart", "Ctrl+Alt+N", 'N', true, true, true},
    {A::WatchAdd, M::Watch, "&Add", "Ctrl+A", 'A', true, false, true},
    {A::WatchDelete, M::Watch, "&Delete", "Del", kVkDelete, false, false, true},
    {A::WatchChange, M::Watch, "C&hange", "Ctrl+H", 'H', true, false, false},
    {A::WatchClear, M::Watch, "&Clear", "Ctrl+C", 'C', true, false, false},
    {A::WatchLoad, M::Watch, "&Load ...", "Ctrl+L", 'L', true, false, false},
    {A::WatchSave, M::Watch, "Sa&ve ...", "Ctrl+S", 'S', true, false, false},
    {A::Execute, M::Tools, "&Execute Code ...", "Ctrl+E", 'E', true, false, false},
    {A::Speed, M::Tools, "&Set Speed ...", "", 0, false, false, false},
    {A::ShowGlobal, M::Tools, "Show &Global Variables", "", 0, false, false, false},
    {A::ShowLocal, M::Tools, "Show &Local Variables", "", 0, false, false, false},
    {A::ShowInstances, M::Tools, "Show &Instances", "", 0, false, false, false},
    {A::ShowMessages, M::Tools, "Show &Messages", "", 0, false, false, false},
}};

std::string PlainCaption(const char* caption) {
  std::string text = caption;
  std::erase(text, '&');
  return text;
}

bool DebugActionEnabled(DebugAction action, bool running, bool paused) {
  switch (action) {
    case A::Run:
    case A::Step: return running && paused;
    case A::Pause: return running && !paused;
    case A::Stop:
    case A::Restart: return running;
    default: return true;
  }
}

bool DebugActionForKey(int virtualKey, bool control, bool alt, DebugAction& out) {
  // Key 0 is the table's mark for "no shortcut", so it never selects the actions that have none.
  if (virtualKey == 0) return false;
  for (const RDebugActionInfo& info : kDebugActions) {
    // Shift is not compared. The first entry in table order that matches wins.
    if (info.virtualKey == virtualKey && info.control == control && info.alt == alt) {
      out = info.action;
      return true;
    }
  }
  return false;
}

// ---- code run from the debug window -----------------------------------------------------

bool ExecuteDebugCode(const std::string& text) {
  CCode code(text, false);
  // On a compile failure the error is cleared so that nothing is left pending, and the caller
  // shows its own notice.
  if (!code.Compile()) {
    ClearCodeError();
    return false;
  }
  CInstance temp = MakeInstance(0, 0, 0, 0);
  RValue result;
  GameCodeGuard running;
  // The result is discarded. A run that fails still returns true, because its errors go through
  // the normal reporting.
  RunAndReport(&temp, &temp, code, result);
  return true;
}

bool ApplyDebugSpeed(std::string_view answer) {
  int speed = 0;
  if (!ParseDebugInteger(answer, speed)) return false;
  CInstance temp = MakeInstance(0, 0, 0, 0);
  // The value goes through the room_speed setter on a temporary instance, so the setter's own
  // checks apply and its result is returned.
  return BuiltinVariableSet(FindBuiltinVariable("room_speed"), &temp, 0, RValue(static_cast<double>(speed)));
}

// ---- watches ----------------------------------------------------------------------------

namespace {

// While a watch runs, the errors it causes are caught here instead of
// reaching the player; the game's error state, settings and input stay as
// they were.
class CQuietErrors {
 public:
  CQuietErrors() : errors_(Errors), hooks_(CodeHooks.errors), settings_(Settings) {
    // Cleared first, so Message() reports only errors raised by this watch.
    Captured().clear();
    CodeHooks.errors = ErrorHooks();
    CodeHooks.errors.showWindow = [](const std::string& text, bool) {
      if (Captured().empty()) Captured() = text;
      return true;  // ignored: never fatal, never an abort
    };
    Settings.DisplayErrors = true;
    Settings.AbortOnError = false;
    Settings.WriteErrors = false;
    Errors.aborting = false;
  }
  ~CQuietErrors() {
    // Errors and the hooks are restored whole. Of Settings, only the three fields set by the
    // constructor are put back.
    Errors = errors_;
    CodeHooks.errors = hooks_;
    Settings.DisplayErrors = settings_.DisplayErrors;
    Settings.AbortOnError = settings_.AbortOnError;
    Settings.WriteErrors = settings_.WriteErrors;
  }
  CQuietErrors(const CQuietErrors&) = delete;
  CQuietErrors& operator=(const CQuietErrors&) = delete;

  // The message of the first error reported, without the lines that say
  // where it happened.
  static std::string Message() {
    const std::string& text = Captured();
    // Keeps only the text after the last blank line: "in watch\r\n\r\nunknown variable" gives
    // "unknown variable". With no blank line, the whole text is returned.
    const size_t cut = text.rfind("\r\n\r\n");
    return cut == std::string::npos ? text : text.substr(cut + 4);
  }

 private:
  // A function-local static, so the lambda without captures at the showWindow hook can still reach
  // it.
  static std::string& Captured() {
    static std::string text;
    return text;
  }
  RErrorState errors_;
  ErrorHooks hooks_;
  GameSettings settings_;
};

const std::string kCompileError = "COMPILE ERROR";
// Returned by reference for out-of-range rows, so callers always get a valid reference.
const std::string kEmpty;

std::string EvaluateCompiled(CCode& code) {
  // Texts that failed to compile stay in the cache too, so every refresh shows COMPILE ERROR
  // without compiling again.
  if (!code.compiled()) return kCompileError;
  CQuietErrors quiet;
  CInstance temp = MakeInstance(0, 0, 0, 0);
  RValue result;
  bool ok;
  {
    GameCodeGuard running;
    ok = ExecuteCode(&temp, &temp, code, result);
  }
  // These checks run while quiet is still alive, so Errors and the captured text still belong to
  // this watch and not to the restored game state.
  if (!ok) return "ERROR: " + Errors.codeMessage;
  if (!CQuietErrors::Message().empty()) return "ERROR: " + CQuietErrors::Message();
  return WithoutZeroBytes(DebugValueText(result));
}

std::unique_ptr<CCode> CompileWatch(const std::string& text) {
  auto code = std::make_unique<CCode>(text, true);
  // The compile result is not checked here; EvaluateCompiled checks compiled() later. Clearing
  // afterwards leaves no compile error behind.
  code->Compile();
  ClearCodeError();
  return code;
}

}  // namespace

CWatchList::CWatchList() = default;
CWatchList::~CWatchList() = default;
CWatchList::CWatchList(CWatchList&&) noexcept = default;
CWatchList& CWatchList::operator=(CWatchList&&) noexcept = default;

const std::string& CWatchList::Expression(int row) const {
  // Row Count() is the grid's empty last row, so it reads "".
  return row >= 0 && row < Count() ? rows_[size_t(row)].expression : kEmpty;
}

const std::string& CWatchList::Value(int row) const {
  return row >= 0 && row < Count() ? rows_[size_t(row)].value : kEmpty;
}

bool CWatchList::Add(const std::string& text) {
  if (text.empty()) return false;
  // The value stays empty until the next Update.
  rows_.push_back({text, ""});
  return true;
}

bool CWatchList::Delete(int row) {
  if (row < 0 || row >= Count()) return false;
  // The compiled code stays in the cache; only Clear empties it.
  rows_.erase(rows_.begin() + row);
  return true;
}

bool CWatchList::Change(int row, const std::string& text) {
  if (text.empty() || row < 0) return false;
  // Any row at or past the end appends the text at the end.
  if (row >= Count()) return Add(text);
  rows_[size_t(row)] = {text, ""};
  return true;
}

void CWatchList::Clear() {
  rows_.clear();
  cache_.clear();
}

int CWatchList::Load(std::string_view fileText) {
  int added = 0;
  size_t start = 0;
  while (start < fileText.size()) {
    size_t end = fileText.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = fileText.size();
    std::string line(fileText.substr(start, end - start));
    // A blank line (the end of the last line, for one) is no expression.
    if (line.find_first_not_of(" \t") != std::string::npos) added += Add(line) ? 1 : 0;
    // A lone CR or LF ends a line, and CR LF counts as one end. For "a\r\nb\n\n c" this gives rows
    // "a", "b" and " c" (leading blank kept), and the result is 3.
    if (end + 1 < fileText.size() && fileText[end] == '\r' && fileText[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return added;
}

std::string CWatchList::SaveText() const {
  std::string text;
  // Each line ends with LF alone; WriteDebugFile turns these into CR LF.
  for (const RRow& row : rows_) text += row.expression + "\n";
  return text;
}

std::string CWatchList::Evaluate(const std::string& text) {
  auto found = cache_.find(text);
  // The key is the exact text, so "x" and " x" are compiled separately.
  if (found == cache_.end()) found = cache_.emplace(text, CompileWatch(text)).first;
  return EvaluateCompiled(*found->second);
}

void CWatchList::Update() {
  // Rows are evaluated in order, and duplicate expressions run once per row.
  for (RRow& row : rows_) row.value = Evaluate(row.expression);
}

// The code is not cached, so CompiledCount does not change.
std::string EvaluateWatchOnce(const std::string& text) { return EvaluateCompiled(*CompileWatch(text)); }

// ---- local windows ------------------------------------------------------------------------

int CLocalWindows::Open(std::string_view answer) {
  // With kMaxOpen one below kSlots, a closed slot always exists when this check passes. An answer
  // of "12" gives id 12 and name kNoObjectName; "obj_wall" gives id -1 and that name.
  if (OpenCount() >= kMaxOpen) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    RInfoRec& rec = slots_[size_t(slot)];
    if (rec.open) continue;
    int id = 0;
    const bool isId = ParseDebugInteger(answer, id);
    // The record is reset first, so no text from an earlier window appears.
    rec = RInfoRec();
    rec.open = true;
    rec.id = isId ? id : -1;
    rec.name = isId ? kNoObjectName : std::string(answer);
    rec.caption = "Local Variables for " + std::string(answer);
    return slot;
  }
  return -1;
}

void CLocalWindows::Close(int slot) {
  // Slots out of range are ignored. A closed slot is reset so Open can reuse it.
  if (slot >= 0 && slot < kSlots) slots_[size_t(slot)] = RInfoRec();
}

int CLocalWindows::OpenCount() const {
  int count = 0;
  for (const RInfoRec& rec : slots_) count += rec.open ? 1 : 0;
  return count;
}

// ---- everything the windows show --------------------------------------------------------

void CDebugInfo::Update() {
  // Watches are evaluated on every update even when their tab is not selected; the other texts
  // only while their window is open.
  watches.Update();
  if (globalOpen) globalText = GlobalVariablesText();
  if (instancesOpen) instancesText = AllInstancesText();
  for (int slot = 0; slot < CLocalWindows::kSlots; ++slot) {
    RInfoRec& rec = locals.Slot(slot);
    if (rec.open) rec.text = LocalVariablesText(rec.id, rec.name);
  }
}

void CDebugInfo::AddMessage(const std::string& text) {
  messagesOpen = true;
  // Zero bytes are removed, and each message is followed by an empty line.
  messages.push_back(WithoutZeroBytes(text));
  messages.emplace_back();
}

std::string CDebugInfo::MessagesText() const {
  std::string text;
  for (const std::string& line : messages) text += line + "\n";
  return text;
}

bool WriteDebugFile(const std::string& path, const std::string& text) {
  if (path.empty()) return false;
  std::string lines;
  // About one extra byte per 16 is reserved for the CRs that get inserted.
  lines.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // Each LF gains a CR before it: "a\nb\n" is written as "a\r\nb\r\n".
    if (c == '\n') lines += '\r';
    lines += c;
  }
  // Replaced whole: a failed write leaves the old file as it was.
  return WriteFileAtomic(path, lines);
}

bool ReadDebugFile(const std::string& path, std::string& text) {
  // Binary mode keeps the bytes as they are, so CR LF ends reach Load unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}
