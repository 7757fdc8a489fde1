// Calling built-in functions from tests as game code does, and reading the
// message of the last error they reported.
#pragma once

#include <initializer_list>
#include <string>

#include "code/Code_Value.h"

// Calls the named built-in with the given arguments (the other slots real 0).
RValue CallFn(const char* name, std::initializer_list<RValue> args = {});
// The same, called by the instance `self`.
struct CInstance;
RValue CallFnAs(CInstance* self, const char* name, std::initializer_list<RValue> args = {});
// The message part of the last reported error ("" when none since the last
// ClearLastError).
std::string LastErrorMessage();
// Forgets the last error and makes reports quiet (no window, no log file).
void ClearLastError();
