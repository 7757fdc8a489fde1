// Starting other programs without a shell: the argument text is split into
// an argument vector by the Windows command-line rules and handed to
// posix_spawn, so no character of it is ever interpreted by a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Windows command-line splitting: blanks separate arguments, double quotes
// group (and are removed), 2n backslashes before a quote give n backslashes,
// 2n+1 give n and a literal quote, "" inside quotes gives a quote.
std::vector<std::string> SplitCommandLine(std::string_view text);

// Starts program with the split arguments in the working directory. With
// wait, pumps the window system every 50 ms until the child ends. False when
// it could not be started.
bool ExecuteProgram(std::string_view program, std::string_view arguments, bool wait);

// Opens a URL (http, https, mailto) or an existing file with the desktop's
// opener; false for anything else or when the opener cannot start.
bool ShellOpen(std::string_view target);

// The opener program ("xdg-open"); tests point it at a recorder.
extern std::string ShellOpenProgram;
