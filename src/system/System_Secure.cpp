/*
 * Decides once per run, from two user preference values, whether secure mode is on, and then
 * checks each file, program, registry and library action against it. SecureAllows lets everything
 * through while the mode is off. With it on, file actions pass only when SecurePathIsLocal accepts
 * every name they are given, and program, registry and library actions are always refused. A
 * refusal is reported through GameError. Until LoadSecureMode runs, SecureMode stays false, so
 * every check passes.
 */
#include "system/System_Secure.h"

#include <string>

#include "code/Code_Error.h"
#include "code/Code_Value.h"
#include "system/System_Registry.h"

bool SecureMode = false;

namespace {

constexpr const char* kPreferencesKey = "\\Software\\Ludora\\Version 8\\Preferences";

// A preference is true when stored as a number or text that reads as true.
bool PreferenceTrue(std::string_view name, bool& exists) {
  // A value readable as a real decides by its number. Text that parses as a number decides by that
  // number, and other text counts only in the three spellings of true. The existence check runs
  // only when both typed reads fail, so a value of another type reports as existing but false.
  exists = true;
  double r = 0;
  if (RegistryReadReal(kRegCurrentUser, kPreferencesKey, name, r)) return IsTrue(r);
  std::string s;
  if (RegistryReadString(kRegCurrentUser, kPreferencesKey, name, s)) {
    double v = 0;
    if (TextToReal(s, v)) return IsTrue(v);
    return s == "True" || s == "true" || s == "TRUE";
  }
  exists = RegistryValueExists(kRegCurrentUser, kPreferencesKey, name);
  return false;
}

}  // namespace

void LoadSecureMode() {
  bool warningExists = false, makerExists = false;
  bool warning = PreferenceTrue("Warning", warningExists);
  bool maker = PreferenceTrue("MakerRunning", makerExists);
  // Secure only when Warning exists and is true, and MakerRunning is absent or true. For example,
  // Warning true with MakerRunning stored as 0 leaves secure mode off.
  SecureMode = warningExists && warning && (!makerExists || maker);
}

bool SecurePathIsLocal(std::string_view p) {
  // An empty name has no separator or drive in it, so it passes.
  if (p.empty()) return true;
  if (p.find('\\') != std::string_view::npos || p.find('/') != std::string_view::npos) return false;
  if (p.size() >= 2 && p[1] == ':') return false;  // "C:name" is relative to another drive
  // A lone "." or ".." names a directory, not a file inside the working one.
  if (p == "." || p == "..") return false;
  return true;
}

bool SecureAllows(SecureAction action, std::string_view name, std::string_view name2) {
  if (!SecureMode) return true;
  std::string n(name), n2(name2);
  switch (action) {
    case SecureAction::WriteFile:
      if (SecurePathIsLocal(name)) return true;
      GameError("In secure mode you cannot write file " + n);
      return false;
    case SecureAction::AppendFile:
      if (SecurePathIsLocal(name)) return true;
      GameError("In secure mode you cannot append to file " + n);
      return false;
    case SecureAction::DeleteFile:
      if (SecurePathIsLocal(name)) return true;
      GameError("In Secure mode you cannot delete file " + n);
      return false;
    case SecureAction::RenameFile:
      if (SecurePathIsLocal(name) && SecurePathIsLocal(name2)) return true;
      GameError("In Secure mode you cannot rename file " + n + " into " + n2);
      return false;
    case SecureAction::CopyFile:
      if (SecurePathIsLocal(name) && SecurePathIsLocal(name2)) return true;
      GameError("In Secure mode you cannot copy file " + n + " to " + n2);
      return false;
    case SecureAction::CreateDirectory:
      if (SecurePathIsLocal(name)) return true;
      GameError("In Secure mode you cannot create directory " + n);
      return false;
    case SecureAction::ExecuteProgram:
      GameError("In Secure mode you cannot execute program " + n);
      return false;
    case SecureAction::WriteRegistry:
      GameError("In Secure mode you cannot write registry entries in " + n);
      return false;
    case SecureAction::UseLibrary:
      GameError("In secure mode you cannot use DLLs");
      return false;
  }
  // Reached only for a value outside the listed actions, which is refused without a report.
  return false;
}
