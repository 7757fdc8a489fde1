// Messages that point into a unit of code, and the compiler's failures told
// in the author's terms. The compiler's own messages stay as the runner
// shows them; the tool knows more through what the parser recorded.
#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "Project_Check.h"
#include "Project_Core.h"
#include "Project_Nearest.h"
#include "code/Code_Function.h"
#include "code/Extension_Class.h"
#include "code/Script_Class.h"

std::string CodeMessage(const std::string& label, const std::string& text, int position,
                        const std::string& message) {
  // A position below 1 is treated as the first character, so the line and caret below still point
  // into the text.
  position = std::max(position, 1);
  size_t lineStart = 0;
  int line = 1;
  for (size_t i = 0; i + 1 < size_t(position) && i < text.size(); ++i)
    if (text[i] == '\n') ++line, lineStart = i + 1;
  // The position is clamped to the text's end, so a position past it points just after the last
  // character. In the example, min(4, 5) - 3 + 1 gives column 2.
  const int column = int(std::min<size_t>(size_t(position) - 1, text.size()) - lineStart) + 1;
  // When no newline follows, find gives npos and substr takes the rest of the text.
  std::string lineText = text.substr(lineStart, text.find('\n', lineStart) - lineStart);
  // The carriage return of a CRLF line is dropped, so it is not printed before the caret line.
  if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
  // Each tab becomes one space, so the caret, placed one space per byte, stays under its
  // character.
  for (char& c : lineText)
    if (c == '\t') c = ' ';
  return label + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message + "\n    " +
         lineText + "\n    " + std::string(size_t(column - 1), ' ') + "^";
}

namespace {

// The start of the compiler's message for an unknown call; whatever follows it is taken as the
// name.
constexpr std::string_view kUnknownFunction = "Unknown function or script: ";

// The name that starts at a 1-based position of the text.
std::string NameAt(const std::string& text, int position) {
  // Scans forward from the 1-based position while characters are letters, digits or '_'. A
  // position on any other character gives an empty name.
  size_t end = size_t(position) - 1;
  auto letter = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
  while (end < text.size() && letter(static_cast<unsigned char>(text[end]))) ++end;
  return text.substr(size_t(position) - 1, end - (size_t(position) - 1));
}

// Every name a call may use: scripts, extension functions, built-ins.
std::vector<std::string> FunctionNames() {
  std::vector<std::string> names;
  // Built-ins, then scripts, then every function of every file of every extension package.
  // Duplicates are kept, since they only feed DidYouMean.
  for (int i = 0; i < BuiltinCount(); ++i) names.push_back(BuiltinAt(i)->name);
  for (const std::string& s : NamesOf(Scripts)) names.push_back(s);
  for (const CExtensionPackage& package : ExtensionPackages)
    for (const CExtensionFile& file : package.files)
      for (const CExtensionFunction& f : file.functions) names.push_back(f.name);
  return names;
}

// Example: Arguments(1) is "1 argument", Arguments(3) is "3 arguments".
std::string Arguments(int n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); }

}  // namespace

std::string CompileFailureMessage(const std::string& label, const std::string& text, const CCode& code) {
  const RCompileFailure& failure = code.failure();
  // The compiler's own message and position. They are kept unless one of the cases below knows
  // more.
  std::string message = Errors.codeMessage;
  int position = Errors.codePosition;
  // For an unknown name, DidYouMean appends the nearest name that a call may use.
  if (message.starts_with(kUnknownFunction)) {
    message += DidYouMean(message.substr(kUnknownFunction.size()), FunctionNames());
  } else if (failure.function >= 0 && FunctionArgCount(failure.function) >= kAnyArgCount) {
    const int expected = FunctionArgCount(failure.function);
    // kAnyArgCount allows any count up to kMaxFunctionArgs, so that limit is given. Otherwise the
    // exact count is given.
    const std::string takes = expected == kAnyArgCount ? "at most " + Arguments(kMaxFunctionArgs) : Arguments(expected);
    // Example: a failing call `foo(1, 2)` to a function taking 3 gives "`foo` takes 3 arguments,
    // got 2", with the caret under the name.
    message = "`" + NameAt(text, failure.functionAt) + "` takes " + takes + ", got " +
              std::to_string(failure.argumentCount);
    position = failure.functionAt;
  } else if (failure.blockAt > 0) {
    const std::string opening = NameAt(text, failure.blockAt);
    // When the opening is not a name, NameAt gives "", and "{" stands for it in the message.
    message = "this " + (opening.empty() ? std::string("{") : opening) + " is never closed: the code ends first";
    position = failure.blockAt;
  }
  return CodeMessage(label, text, position, message);
}
