/*
 * Turns the entries of extension packages into callable functions and runs them.
 * PrepareExtensionPackages defines every constant and sizes Prepared by the largest function id.
 * It then fills each function's slot, either defining a library export through ExternalDefine or
 * compiling the matching "#define" section of a code file. Call dispatches by id to one or the
 * other. Prepared is shared state: it must be filled before Call or InitExtensionPackages can
 * reach a function, and ClearExtensionFunctions empties it again.
 */
#include "system/Extension_Main.h"

#include <memory>

#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "code/Code_Hooks.h"
#include "code/Code_Main.h"
#include "code/Extension_Class.h"
#include "code/Instance_Class.h"
#include "code/Variable_BuiltIn.h"
#include "system/External_Call.h"
#include "system/System_Secure.h"
#include "system/System_Run.h"

namespace {

constexpr const char* kSecureMessage = "In secure mode you cannot use extension packages.";

// One prepared function per id.
struct RPrepared {
  // Stays -1 for code functions and when ExternalDefine failed; ExternalCall then just leaves a
  // real 0 as the result.
  int dll = -1;  // external-call number of a library function
  // Set for every function of a code file, even one with no section, so that Call reports "no
  // code" instead of making a library call.
  bool isCode = false;
  std::unique_ptr<CCode> code;
};
// Indexed by function id; an id no function uses keeps a default slot, which Call treats as a
// library call with dll -1 and so answers 0.
std::vector<RPrepared> Prepared;

// The first function with this id, in package order.
const CExtensionFunction* FunctionOfId(int id) {
  for (const CExtensionPackage& p : ExtensionPackages)
    for (const CExtensionFile& f : p.files)
      for (const CExtensionFunction& fn : f.functions)
        if (fn.id == id) return &fn;
  return nullptr;
}

// For messages only: the search walks every package.
std::string FunctionName(int id) {
  const CExtensionFunction* fn = FunctionOfId(id);
  return fn ? fn->name : std::to_string(id);
}

// Records the message as a pending code error instead of reporting it; callers such as
// RunFileFunctions read Errors.codeText back and report it themselves.
void CodeError(const std::string& text) {
  Errors.codePending = true;
  Errors.codeText = text;
}

bool PrepareFunction(const CExtensionPackage& package, const CExtensionFile& file, const CExtensionFunction& fn,
                     const std::vector<std::pair<std::string, std::string>>& sections) {
  // Prepared was sized from the largest id, so only a negative id is skipped here, and silently.
  if (fn.id < 0 || size_t(fn.id) >= Prepared.size()) return true;
  RPrepared& slot = Prepared[size_t(fn.id)];
  if (file.kind == 1) {
    int types[kExtensionArgTypes];
    // An argument type of 1 becomes a string and any other a real; every entry is filled, but
    // ExternalDefine reads only the first argCount of them.
    for (int i = 0; i < kExtensionArgTypes; ++i) types[i] = fn.argTypes[size_t(i)] == 1 ? kTyString : kTyReal;
    const std::string library = RunTempDirectory + "/" + package.folderName + "/" + file.fileName;
    // Convention 12 selects cdecl and any other value stdcall; the result type maps 1 to string
    // and anything else to real.
    slot.dll = ExternalDefine(library, fn.externalName, fn.callingConvention == 12 ? kCallCdecl : kCallStdcall,
                         fn.resultType == 1 ? kTyString : kTyReal, types, fn.argCount);
    return true;
  }
  // Files of any other kind give their functions no callable body.
  if (file.kind != 2) return true;
  slot.isCode = true;  // without a body of its own, calling it fails
  // Every section of that external name gives the function its body; the last one counts.
  std::string body;
  for (const auto& [name, text] : sections)
    if (name == fn.externalName) body = text;
  // With no section of that name, the slot keeps isCode and no code, so a later Call fails with
  // "it has no code".
  if (body.empty()) return true;
  auto code = std::make_unique<CCode>(body, false);
  // The compiler's message is taken out of the pending code error and cleared before the fatal
  // report, so it does not stay pending.
  if (!code->Compile()) {
    const std::string message = Errors.codeText;
    ClearCodeError();
    ReportError("COMPILATION ERROR in extension package " + package.name + "\r" + message, true);
    return false;
  }
  slot.code = std::move(code);
  return true;
}

bool Call(int id, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result) {
  if (id < 0 || size_t(id) >= Prepared.size()) {
    CodeError("Extension function " + std::to_string(id) + " does not exist.");
    return false;
  }
  // Checked after the id, so a bad id reports "does not exist" even in secure mode.
  if (SecureMode) {
    CodeError(kSecureMessage);
    return false;
  }
  RPrepared& fn = Prepared[size_t(id)];
  if (!fn.isCode) {
    // A library call always counts as success here; a failed definition or a freed library just
    // yields a real 0.
    ExternalCall(fn.dll, argc, args, result);
    return true;
  }
  if (!fn.code) {
    CodeError("In extension function " + FunctionName(id) + ":\rit has no code.");
    return false;
  }
  ArgumentFrame frame(args, argc);
  // The result starts as a default value, which stays the result if the body sets nothing.
  result = RValue();
  if (EvaluateCode(self, other, *fn.code, result)) return true;
  // The pending message gets the function's name in front, e.g. "In extension function foo:\r"
  // followed by the body's own error.
  Errors.codeText = "In extension function " + FunctionName(id) + ":\r" + Errors.codeText;
  return false;
}

// Runs the initialisation (or finalisation) function of every file that names one.
bool RunFileFunctions(bool init) {
  for (const CExtensionPackage& p : ExtensionPackages)
    for (const CExtensionFile& f : p.files) {
      const std::string& name = init ? f.initFunction : f.finalFunction;
      if (name.empty()) continue;
      // Secure mode is fatal only when some file actually names such a function; files without one
      // are skipped before this check.
      if (SecureMode) {
        ReportError(kSecureMessage, true);
        return false;
      }
      const CExtensionFunction* found = nullptr;
      for (const CExtensionFunction& fn : f.functions)
        if (fn.name == name) {
          found = &fn;
          break;
        }
      if (!found) {
        ReportError(std::string(init ? "Could not locate initialization function " : "Could not locate finalization function ") +
                        name,
                    true);
        return false;
      }
      // One throwaway instance serves as both self and other, because these functions run outside
      // any game instance.
      CInstance temp;  // of object 0, at (0, 0)
      temp.objectIndex = 0;
      RValue result;
      if (!Call(found->id, &temp, &temp, 0, nullptr, result)) {
        // The pending code error is moved into a fatal report, and the whole run stops at the
        // first failing file.
        const std::string message = Errors.codeText;
        ClearCodeError();
        ReportError(message, true);
        return false;
      }
    }
  return true;
}

}  // namespace

// Lines end at CR, and LF is dropped wherever it appears; e.g. "#define a\r\nx\r\ny" gives the
// lines "#define a", "x", "y" and the single section ("a", "x\r\ny").
std::vector<std::pair<std::string, std::string>> SplitExtensionCode(const std::vector<uint8_t>& text) {
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t c : text) {
    if (c == '\r') {
      lines.push_back(std::move(line));
      line.clear();
    } else if (c != '\n') {
      line += char(c);
    }
  }
  // The last line is kept only when it is non-empty, so a final CR adds no empty line.
  if (!line.empty()) lines.push_back(std::move(line));
  std::vector<std::pair<std::string, std::string>> sections;
  bool first = true;  // the first line of the current body
  for (const std::string& l : lines) {
    // Any line starting with "#define" opens a section, "#definefoo" included; its name is the
    // rest of the line trimmed of spaces and tabs, and may be empty.
    if (l.rfind("#define", 0) == 0) {
      const std::string name = l.substr(7);
      const size_t a = name.find_first_not_of(" \t"), b = name.find_last_not_of(" \t");
      sections.emplace_back(a == std::string::npos ? "" : name.substr(a, b - a + 1), "");
      first = true;
    } else if (!sections.empty()) {
      // Empty lines inside a body are kept, each adding one more CR LF.
      if (!first) sections.back().second += "\r\n";
      sections.back().second += l;
      first = false;
    }
  }
  return sections;
}

// All constants of all packages are defined before any code body is compiled.
bool PrepareExtensionPackages() {
  for (const CExtensionPackage& p : ExtensionPackages)
    for (const CExtensionFile& f : p.files)
      for (const CExtensionConstant& c : f.constants) DefineConstantFromTexts(c.name, c.value);
  int largest = -1;
  for (const CExtensionPackage& p : ExtensionPackages)
    for (const CExtensionFile& f : p.files)
      for (const CExtensionFunction& fn : f.functions) largest = std::max(largest, int(fn.id));
  // Cleared before resizing, so no slot from an earlier preparation survives; with no functions,
  // largest stays -1 and Prepared ends up empty.
  Prepared.clear();
  Prepared.resize(size_t(largest + 1));
  for (const CExtensionPackage& p : ExtensionPackages)
    for (const CExtensionFile& f : p.files) {
      // Only code files are split; library files get an empty section list.
      const auto sections = f.kind == 2 ? SplitExtensionCode(f.data) : std::vector<std::pair<std::string, std::string>>();
      // The first compilation failure ends the whole preparation, and the slots filled so far stay
      // as they are.
      for (const CExtensionFunction& fn : f.functions)
        if (!PrepareFunction(p, f, fn, sections)) return false;
    }
  return true;
}

bool InitExtensionPackages() { return RunFileFunctions(true); }
bool FinalExtensionPackages() { return RunFileFunctions(false); }
void ClearExtensionFunctions() { Prepared.clear(); }

void InstallExtensionHooks() {
  // Game code finds a function's id by name through FindExtensionFunctionId.
  CodeHooks.extensions.find = [](std::string_view name) { return int(FindExtensionFunctionId(std::string(name))); };
  // The argument count comes from the first function with that id; kInvalidArgCount marks an
  // unknown id.
  CodeHooks.extensions.argCount = [](int id) {
    const CExtensionFunction* fn = FunctionOfId(id);
    return fn ? int(fn->argCount) : kInvalidArgCount;
  };
  CodeHooks.extensions.call = Call;
}
