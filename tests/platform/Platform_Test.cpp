/*
 * Checks the platform layer without a real display: the microsecond clock and waiting for a
 * deadline, conversion between the 8-bit text set and UTF-8, automation settings read from
 * environment variables, timers that fire only while events are pumped, and headless mode with its
 * window, message boxes on stderr and clipboard. Automation settings are read once and cached, so
 * each test that changes the environment calls ReloadAutomation before reading them. The headless
 * test depends on this order too: the reload must come before Init for the headless flag to be
 * seen.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Platform.h"

namespace {

// Two back-to-back reads may be equal, so only non-decrease is checked; the deadline 3000
// microseconds ahead then shows WaitUntilMicros never returns early.
TEST(Clock, IsMonotonicMicroseconds) {
  int64_t a = Platform::ClockMicros();
  int64_t b = Platform::ClockMicros();
  EXPECT_GE(b, a);
  int64_t deadline = a + 3000;
  Platform::WaitUntilMicros(deadline);
  EXPECT_GE(Platform::ClockMicros(), deadline);
}

TEST(Text8, RoundTripsThroughUtf8) {
  std::string all;
  // Zero is left out, so code c sits at index c - 1, e.g. code 65 at index 64, which is how the
  // loop below lines them up.
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  std::string back = Platform::Utf8ToText8(Platform::Text8ToUtf8(all));
  // The five unused code points of the 8-bit set come back as '?'.
  for (int c = 1; c < 256; ++c) {
    bool unused = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
    EXPECT_EQ(static_cast<unsigned char>(back[c - 1]), unused ? '?' : c) << c;
  }
  EXPECT_EQ(Platform::Text8ToUtf8("\x80"), "\xE2\x82\xAC");   // euro sign
  EXPECT_EQ(Platform::Utf8ToText8("\xE4\xB8\xAD"), "?");      // outside the 8-bit set
  EXPECT_EQ(Platform::Utf8ToText8("a\xC3"), "a?");            // truncated sequence
}

TEST(Automation, ReadsTheEnvironment) {
  setenv("LUDORA_MAX_STEPS", "25", 1);
  setenv("LUDORA_FAST", "1", 1);
  Platform::ReloadAutomation();
  EXPECT_EQ(Platform::GetAutomation().maxSteps, 25);
  EXPECT_TRUE(Platform::GetAutomation().fast);
  // A value that does not parse gives maxSteps 0, and "0" turns fast off, so both settings are
  // read afresh on every reload and not kept from the last one.
  setenv("LUDORA_MAX_STEPS", "junk", 1);
  setenv("LUDORA_FAST", "0", 1);
  Platform::ReloadAutomation();
  EXPECT_EQ(Platform::GetAutomation().maxSteps, 0);
  EXPECT_FALSE(Platform::GetAutomation().fast);
  // Only the step limit is removed; the fast variable stays set to "0".
  unsetenv("LUDORA_MAX_STEPS");
}

// The periodic timer adds 1 and the self-disabling one adds 100, so g_fired % 100 and g_fired /
// 100 count each apart, e.g. 104 is four periodic runs and one of the other.
int g_fired = 0;

TEST(Timers, OneShotAndPeriodicRunOnThePump) {
  g_fired = 0;
  static int periodic;
  periodic = Platform::AddTimer(1, true, [] { ++g_fired; });
  int oneShot = -1;
  // The callbacks capture nothing, so the timer id reaches them through static storage; oneShotRef
  // points at the local, which lives through the whole pumping loop.
  static int* oneShotRef;
  oneShotRef = &oneShot;
  // Registered as repeating, it disables itself on its first run, which is why exactly one 100 is
  // expected.
  oneShot = Platform::AddTimer(2, true, [] { Platform::EnableTimer(*oneShotRef, false); g_fired += 100; });
  // Pump until the periodic timer has fired a few times (bounded wait, so a
  // loaded machine only makes this slower).
  int64_t end = Platform::ClockMicros() + 5000000;
  while ((g_fired % 100 < 3 || g_fired / 100 < 1) && Platform::ClockMicros() < end) Platform::PumpEvents();
  // Disabled so it does not keep firing on later pumps.
  Platform::EnableTimer(periodic, false);
  EXPECT_GE(g_fired % 100, 3);       // the periodic timer fired repeatedly
  EXPECT_EQ(g_fired / 100, 1);       // the one-shot timer once
  EXPECT_FALSE(Platform::TimerEnabled(oneShot));
}

TEST(Headless, OffscreenGLContextAndStderrMessageBoxes) {
  setenv("LUDORA_HEADLESS", "1", 1);
  Platform::ReloadAutomation();
  // Init comes after the reload so it sees the headless flag just set.
  ASSERT_TRUE(Platform::Init());
  EXPECT_TRUE(Platform::IsHeadless());
  ASSERT_TRUE(Platform::CreateGameWindow("test", 64, 48));
  int w = 0, h = 0;
  Platform::GetGameWindowSize(w, h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  EXPECT_FALSE(Platform::ModalAvailable());
  ::testing::internal::CaptureStderr();
  auto answer = Platform::ShowMessageBox("Keep going?\rYes", "", Platform::MessageButtons::YesNo,
                                         Platform::MessageAnswer::No);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, Platform::MessageAnswer::No);
  // The '\r' is written as a line break, a newline ends the text, and with nobody to answer the
  // given default No comes back.
  EXPECT_EQ(err, "Keep going?\nYes\n");
  Platform::SetClipboardText("copied \xE9");
  EXPECT_EQ(Platform::GetClipboardText(), "copied \xE9");
  Platform::Shutdown();
  // A second Shutdown must do nothing harmful and leave the platform uninitialised.
  Platform::Shutdown();  // idempotent
  EXPECT_FALSE(Platform::IsInitialised());
}

}  // namespace
