/*
 * Drives the shell builtins through CallFn: clipboard text comes back byte for byte, including a
 * byte above 127. set_application_title changes the title only for a string. window_handle is not
 * negative, and none of the calls leaves an error message.
 */
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "support/BuiltinCall.h"

namespace {

TEST(ShellFunctions, ClipboardAndTitle) {
  ClearLastError();
  CallFn("clipboard_set_text", {"copied \xE9"});
  EXPECT_EQ(CallFn("clipboard_has_text").real, 1);
  EXPECT_EQ(CallFn("clipboard_get_text").str, "copied \xE9");
  CallFn("set_application_title", {"My Game"});
  EXPECT_EQ(Platform::ApplicationTitle(), "My Game");
  CallFn("set_application_title", {3.0});  // a real does nothing
  EXPECT_EQ(Platform::ApplicationTitle(), "My Game");
  EXPECT_GE(CallFn("window_handle").real, 0);
  EXPECT_EQ(LastErrorMessage(), "");
}

}  // namespace
