// The one path by which every error of the game reaches the player: code
// errors recorded by the compiler and executor (first error wins), errors of
// the running action, and the report that shows, logs and records them.
#pragma once

#include <exception>
#include <string>
#include <string_view>

// ---- pending code error ---------------------------------------------------

enum class CodeKind { Program, Expression };

extern bool CodeErrorPending;
extern std::string CodeErrorText;

// Cleared at the start of each compile phase and each execution.
void ClearCodeError();

// Formats the error text for a code unit with the 1-based position of the
// offending token (0 for internal errors).
std::string FormatCodeError(std::string_view source, CodeKind kind, int position,
                            std::string_view message);

// Records a code error unless one is already pending.
void CodeError(std::string_view source, CodeKind kind, int position, std::string_view message);

// ---- reports --------------------------------------------------------------

extern bool ErrorAborting;       // a fatal error was reported; later reports are dropped
extern bool ErrorLogFirstWrite;  // the next log write truncates the log
extern std::string ErrorLastText;  // error_last
extern bool ErrorOccurred;         // error_occurred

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

// Resets the error state to its start (a new run; tests).
void ResetErrorState();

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
