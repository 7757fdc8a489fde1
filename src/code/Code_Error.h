// The one path by which every error of the game reaches the player: code
// errors recorded by the compiler and executor (first error wins), errors of
// the running action, and the report that shows, logs and records them.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "code/Code_Trace.h"

// The caption of the error window, which also heads an error's text on stderr.
constexpr const char* kErrorWindowCaption = "Error Messages";
// Writes an error's text to stderr under that caption, each CR (or CR LF)
// a line end.
void PrintErrorText(const std::string& text);

// ---- pending code error ---------------------------------------------------

enum class CodeKind { Program, Expression };

// The error state of a run: the pending code error and what the reports
// left behind.
struct RErrorState {
  bool codePending = false;  // a code error is recorded (first error wins)
  std::string codeText;      // its text
  int codePosition = 0;      // its 1-based position in the source (0: none)
  std::string codeMessage;   // its message alone
  bool aborting = false;     // a fatal error was reported; later reports are dropped
  bool logFirstWrite = true; // the next log write truncates the log
  std::string lastText;      // error_last
  bool occurred = false;     // error_occurred
  // Where the pending code error sits, level by level (Code_Trace.h); only
  // kept when the environment asks for it.
  std::vector<RTraceLevel> trace;
  std::string traceError;    // the formatted text of the error it belongs to
  bool traceOpen = false;    // calls failing with that error may add levels

  // Back to the start of a run (a new run; tests).
  void Reset() { *this = RErrorState(); }
};
extern RErrorState Errors;

// Cleared at the start of each compile phase and each execution.
inline void ClearCodeError() {
  Errors.codePending = false;
  Errors.codeText.clear();
  Errors.traceOpen = false;
}

// Formats the error text for a code unit with the 1-based position of the
// offending token (0 for internal errors).
std::string FormatCodeError(std::string_view source, CodeKind kind, int position,
                            std::string_view message);

// Records a code error unless one is already pending.
void CodeError(std::string_view source, CodeKind kind, int position, std::string_view message);

// ---- reports --------------------------------------------------------------

constexpr const char* kErrorLogName = "game_errors.log";

// Shows, logs and records a complete error text; fatal errors end the game.
void ReportError(std::string_view text, bool fatal);

// The text GameError reports for the current-event context.
std::string GameErrorText(std::string_view message, bool fatal);

// Reports an error of the running action or built-in function.
void GameError(std::string_view message, bool fatal = false);

// Where a failure reaches the player as a fixed message, what the exception
// behind it said goes to stderr as "<where>: <what>", so it is never lost. A
// text equal to the previous one is not repeated.
void ReportException(std::string_view where, const std::exception& e);


// ---- hooks ----------------------------------------------------------------

// What a report does beyond its own state. Defaults: the error window, the
// input clear of the input module, and the abort request of the main loop.
struct ErrorHooks {
  // Shows the error window; returns true when the player chose Ignore.
  bool (*showWindow)(const std::string& text, bool mayIgnore) = nullptr;
  // Clears keyboard and mouse state so keys pressed in the window do not
  // reach the game.
  void (*clearInput)() = nullptr;
  // Ends the game after a fatal error.
  void (*requestAbort)() = nullptr;
};
