#include "code/Code_Error.h"
#include "code/Code_Hooks.h"

#include <algorithm>
#include <cstdio>

#include "gamefile/Option_Main.h"
#include "code/Event_Context.h"

RErrorState Errors;


std::string FormatCodeError(std::string_view s, CodeKind kind, int position,
                            std::string_view message) {
  const int len = static_cast<int>(s.size());
  int p = std::max(position, 1);
  p = std::min(p, len);  // an empty text gives 0

  // CR breaks a line; LF breaks only when it is first or does not follow a
  // CR (then it counts as a column).
  auto isBreak = [&](int i) { return s[i] == '\r' || (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')); };
  int line = 1, col = 0;
  for (int i = 0; i < p; ++i) {
    if (isBreak(i)) {
      ++line;
      col = 0;
    } else {
      ++col;
    }
  }

  if (kind == CodeKind::Expression) {
    return "Error in expression:" + std::string(s) + "\r" + " position " + std::to_string(col) +
           ": " + std::string(message);
  }

  // The line text: back from p to just after the previous break, forward to
  // the next break or the end. Breaks are the same as for counting, so a
  // text with LF line ends shows its one line, not the rest of the text.
  int start = std::max(p, 1);
  while (start > 1 && !isBreak(start - 2)) --start;
  int end = start - 1;
  while (end < len && !isBreak(end)) ++end;
  std::string lineText = len == 0 ? std::string() : std::string(s.substr(start - 1, end - (start - 1)));

  return "Error in code at line " + std::to_string(line) + ":" + "\r" + "   " + lineText + "\r" +
         std::string(col + 1, ' ') + "^" + "\r" + "at position " + std::to_string(col) + ": " +
         std::string(message);
}

void CodeError(std::string_view source, CodeKind kind, int position, std::string_view message) {
  if (Errors.codePending) return;
  Errors.codePending = true;
  Errors.codeText = FormatCodeError(source, kind, position, message);
  Errors.codePosition = position;
  Errors.codeMessage = std::string(message);
  StartErrorTrace(source, position, Errors.codeText);
}

namespace {

void WriteLog(std::string_view text) {
  std::FILE* f = std::fopen(kErrorLogName, Errors.logFirstWrite ? "wb" : "ab");
  Errors.logFirstWrite = false;
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fputs("\r\n\r\n\r\n", f);
  std::fclose(f);
}

std::string NameOr(std::string (*lookup)(int), int index) {
  if (!lookup) return "<undefined>";
  return lookup(index);
}

}  // namespace

void ReportError(std::string_view text, bool fatal) {
  if (Errors.aborting) return;
  if (Settings.AbortOnError) fatal = true;
  std::string owned(text);
  if (TracingErrors()) {
    WriteErrorTrace(owned);
    // The tool that asked for the trace shows every error, shown to the
    // player or not.
    if (!Settings.DisplayErrors) PrintErrorText(owned);
  }
  if (Settings.DisplayErrors) {
    bool ignored = false;
    if (CodeHooks.errors.showWindow) ignored = CodeHooks.errors.showWindow(owned, !fatal);
    if (!fatal && !ignored) fatal = true;
  }
  if (CodeHooks.errors.clearInput) CodeHooks.errors.clearInput();
  if (Settings.WriteErrors) WriteLog(owned);
  Errors.lastText = owned;
  Errors.occurred = true;
  if (fatal) {
    Errors.aborting = true;
    if (CodeHooks.errors.requestAbort) CodeHooks.errors.requestAbort();
  }
}

std::string GameErrorText(std::string_view message, bool fatal) {
  const std::string prefix = fatal ? "FATAL " : "";
  const REventContext& ctx = CurrentEvent;
  std::string text = prefix + "ERROR in\r\naction number " + std::to_string(ctx.actionIndex + 1) + "\r\n";
  if (ctx.type == kTimeLineEventType) {
    text += "at time step " + std::to_string(ctx.number) + "\r\nof time line " +
            NameOr(CodeHooks.eventNames.timeLineName, ctx.object) + ":\r\n\r\n";
  } else {
    std::string eventName =
        CodeHooks.eventNames.eventDisplayName ? CodeHooks.eventNames.eventDisplayName(ctx.type, ctx.number) : "<undefined>";
    text += "of " + eventName + "\r\nfor object " + NameOr(CodeHooks.eventNames.objectName, ctx.object) +
            ":\r\n\r\n";
  }
  text += message;
  return text;
}

void GameError(std::string_view message, bool fatal) { ReportError(GameErrorText(message, fatal), fatal); }


void ReportException(std::string_view where, const std::exception& e) {
  static std::string last;
  std::string text = std::string(where) + ": " + e.what();
  if (text == last) return;
  last = text;
  std::fprintf(stderr, "%s\n", text.c_str());
}

void PrintErrorText(const std::string& text) {
  std::string t;  // CR LF and a lone CR both end a line
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      t += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      t += '\n';
    }
  }
  std::fprintf(stderr, "%s:\n%s\n", kErrorWindowCaption, t.c_str());
  std::fflush(stderr);
}
