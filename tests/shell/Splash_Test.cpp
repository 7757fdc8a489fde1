// The splash settings as the game's functions change them: the two truth
// rules (setters: rounded to 1 or more; show_image, show_video, show_text:
// rounded to anything but 0), the values kept, and how pictures are fitted
// to the splash area.
#include <gtest/gtest.h>

#include <functional>

#include "shell/Splash_Screen.h"
#include "support/BuiltinCall.h"

namespace {

// SplashSettings is one shared object that the functions under test change, so it is reset before
// and after each test and no test sees another's values. The last error is cleared so that every
// message checked comes from this test's own calls.
class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SplashSettings.Reset();
    ClearLastError();
  }
  void TearDown() override { SplashSettings.Reset(); }
};

TEST_F(SplashTest, SettersAreTrueWhenTheRoundedArgumentIsAtLeastOne) {
  // Each setter's name is paired with a lambda returning a reference to the field it sets, so the
  // loop can write the field before the call and read it after.
  const std::pair<const char*, std::function<bool&()>> setters[] = {
      {"splash_set_fullscreen", [] { return std::ref(SplashSettings.fullScreen); }},
      {"splash_set_border", [] { return std::ref(SplashSettings.border); }},
      {"splash_set_adapt", [] { return std::ref(SplashSettings.adapt); }},
      {"splash_set_top", [] { return std::ref(SplashSettings.onTop); }},
      {"splash_set_main", [] { return std::ref(SplashSettings.main); }},
      {"splash_set_cursor", [] { return std::ref(SplashSettings.cursor); }},
      {"splash_set_interrupt", [] { return std::ref(SplashSettings.interrupt); }},
      {"splash_set_stop_key", [] { return std::ref(SplashSettings.stopKey); }},
      {"splash_set_stop_mouse", [] { return std::ref(SplashSettings.stopMouse); }},
      {"splash_set_close_button", [] { return std::ref(SplashSettings.closeButton); }},
  };
  // 0.5 rounds to 0 and 2.5 to 2 (halves to even); -1 is below 1.
  const std::pair<double, bool> values[] = {{0, false}, {0.4, false}, {0.5, false}, {0.6, true}, {1, true},
                                            {1.5, true}, {2.5, true}, {-1, false}, {-0.5, false}};
  for (const auto& [name, field] : setters)
    for (const auto& [value, truth] : values) {
      // The field starts as the opposite of the expected result, so a setter that left it
      // untouched fails the check.
      field() = !truth;
      CallFn(name, {value});
      EXPECT_EQ(field(), truth) << name << "(" << value << ")";
    }
}

TEST_F(SplashTest, ShowFunctionsSetFullScreenAndMainForAnyNonZeroValue) {
  // Here -0.5 rounds to 0 and counts as false, while -0.6 rounds to -1 and counts as true; for the
  // setters, any value below 1 is false.
  const std::pair<double, bool> values[] = {{0, false}, {0.5, false}, {-0.5, false}, {0.6, true},
                                            {-1, true}, {-0.6, true}, {3, true}};
  for (const auto& [value, full] : values) {
    for (const char* name : {"show_image", "show_video", "show_text"}) {
      // Both fields start opposite to what the call should leave (fullScreen as !full, main as
      // full), so the call must write each of them.
      SplashSettings.fullScreen = !full;
      SplashSettings.main = full;
      ClearLastError();
      // show_text takes one more argument than the other two, a colour of 255 before the last.
      // Every file named is missing, yet the settings are still expected to change alongside the
      // reported error.
      if (std::string(name) == "show_text")
        CallFn(name, {RValue("missing.txt"), value, 255.0, 0.0});
      else
        CallFn(name, {RValue("missing.file"), value, 0.0});
      EXPECT_EQ(SplashSettings.fullScreen, full) << name << "(" << value << ")";
      EXPECT_EQ(SplashSettings.main, !full) << name << "(" << value << ")";
      EXPECT_FALSE(LastErrorMessage().empty()) << name << ": the missing file is reported";
    }
  }
  // Checked once after the loops, since every show_text call passed the same colour.
  EXPECT_EQ(SplashSettings.colour, 255) << "show_text sets the colour";
}

TEST_F(SplashTest, MissingFilesReportTheirOwnMessages) {
  const std::pair<const char*, const char*> cases[] = {
      {"splash_show_image", "Image file not found."},
      {"splash_show_text", "Text file not found."},
      {"splash_show_video", "Video file not found (or name too long)."},
  };
  for (const auto& [name, message] : cases) {
    ClearLastError();
    // Each function must report its own exact message for a file it cannot find.
    CallFn(name, {RValue("no such file"), 0.0});
    EXPECT_EQ(LastErrorMessage(), message) << name;
  }
}

TEST_F(SplashTest, ValuesAreKeptAsGiven) {
  CallFn("splash_set_caption", {RValue("Intro")});
  // A height of 200.4 comes back as 200, while a scale of 1.5 keeps its fraction.
  CallFn("splash_set_size", {320.0, 200.4});
  CallFn("splash_set_position", {100.0, 50.0});
  CallFn("splash_set_color", {65280.0});
  CallFn("splash_set_scale", {1.5});
  EXPECT_EQ(SplashSettings.caption, "Intro");
  EXPECT_EQ(SplashSettings.width, 320);
  EXPECT_EQ(SplashSettings.height, 200);
  EXPECT_EQ(SplashSettings.left, 100);
  EXPECT_EQ(SplashSettings.top, 50);
  EXPECT_EQ(SplashSettings.colour, 65280);
  EXPECT_EQ(SplashSettings.scale, 1.5);
}

// A positive scale multiplies the picture's size. A scale of 0 or below fits the picture to the
// area with its proportions kept, using the smaller of the two ratios: 400x300 in 200x200 takes
// min(0.5, 0.667) and becomes 200x150, and 100x400 in 640x480 takes min(6.4, 1.2) and becomes
// 120x480.
TEST(SplashFit, ScalesByTheFactorOrFitsTheArea) {
  struct RCase {
    double scale;
    int w, h;
    double areaW, areaH, wantW, wantH;
  } cases[] = {
      {2, 10, 5, 100, 100, 20, 10},     // the factor, whatever the area
      {0, 10, 5, 100, 100, 100, 50},    // fit: as large as fits, smaller pictures grow
      {-1, 400, 300, 200, 200, 200, 150},
      {0, 100, 400, 640, 480, 120, 480},
  };
  for (const RCase& c : cases) {
    double w = 0, h = 0;
    SplashFit(c.scale, c.w, c.h, c.areaW, c.areaH, w, h);
    EXPECT_DOUBLE_EQ(w, c.wantW);
    EXPECT_DOUBLE_EQ(h, c.wantH);
  }
}

}  // namespace
