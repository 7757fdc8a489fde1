/*
 * Calls built-in functions by name through the runner's own function table, registering and
 * connecting everything on the first call, and extracts the message text from the last reported
 * error.
 */
#include "support/BuiltinCall.h"

#include <gtest/gtest.h>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "gamefile/Option_Main.h"
#include "shell/Runner_Connect.h"
#include "shell/Runner_Functions.h"

RValue CallFn(const char* name, std::initializer_list<RValue> args) { return CallFnAs(nullptr, name, args); }

RValue CallFnAs(CInstance* self, const char* name, std::initializer_list<RValue> args) {
  // Every family, wired as the runner has them; once, so that a test may
  // replace a hook afterwards.
  static const bool ready = [] {
    RegisterAllFunctions();
    ConnectSubsystems();
    return true;
  }();
  (void)ready;
  // An unknown name fails the current test with the name attached and returns a default RValue
  // without calling anything.
  int index = FindBuiltin(name);
  EXPECT_GE(index, 0) << name;
  RValue slots[kMaxFunctionArgs];
  int n = 0;
  for (const RValue& a : args) slots[n++] = a;
  RValue result;
  if (index >= 0) CallBuiltin(index, self, nullptr, n, slots, result);
  return result;
}

std::string LastErrorMessage() {
  if (!Errors.occurred) return "";
  // The message is whatever follows the first blank line: "Head\r\n\r\nBad index" gives "Bad
  // index", and text without a blank line is returned whole.
  size_t at = Errors.lastText.find("\r\n\r\n");
  return at == std::string::npos ? Errors.lastText : Errors.lastText.substr(at + 4);
}

void ClearLastError() {
  Settings.DisplayErrors = false;
  Settings.WriteErrors = false;
  Errors.Reset();
}
