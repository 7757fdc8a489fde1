// The message form's rules: how values become its text, its buttons and
// their letters, typed integers, where everything goes, and what the
// functions answer when no one can see the form (headless).
#include <gtest/gtest.h>

#include "code/Code_Error.h"
#include "graphics/sprite/Background_Class.h"
#include "shell/Message_Form.h"
#include "support/BuiltinCall.h"

namespace {

class MessageFormTest : public ::testing::Test {
 protected:
  // The static flag lives across tests, so the functions are registered once. The look and the
  // last error are reset before each test, so settings and errors from one test do not reach the
  // next.
  void SetUp() override {
    static bool registered = false;
    if (!registered) RegisterMessageFunctions();
    registered = true;
    MessageLook.Reset();
    ClearLastError();
  }
  // Calls the function and returns what it wrote on stderr.
  std::string Shown(const char* name, std::initializer_list<RValue> args, RValue& result) {
    // Capture starts just before the call and is read just after, so only that call's output is
    // returned.
    testing::internal::CaptureStderr();
    result = CallFn(name, args);
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(MessageFormTest, ValuesBecomeTextWithLineBreaks) {
  // Whole numbers print without decimals and others with two, rounded (-0.125 gives -0.13). In
  // strings, '#' becomes a line break and "\#" a literal '#', while a backslash not followed by
  // '#' stays as it is.
  const struct {
    RValue in;
    const char* out;
  } cases[] = {{3.0, "3"}, {2.5, "2.50"}, {-0.125, "-0.13"}, {1e6, "1000000"},
               {"a#b", "a\nb"}, {"a\\#b", "a#b"}, {"#\\", "\n\\"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(MessageText(c.in), c.out) << c.out;
}

TEST_F(MessageFormTest, ButtonsTheirLettersAndTypedIntegers) {
  RMessageRequest r;
  // Buttons are numbered from 1 and empty captions are skipped. The default is the first non-empty
  // button, and the letter after '&' picks its button in either case; 0 means no button.
  r.buttons = {"&Yes", "", "&No"};
  EXPECT_EQ(MessageDefaultButton(r), 1);
  EXPECT_EQ(MessageAcceleratorButton(r, 'n'), 3);
  EXPECT_EQ(MessageAcceleratorButton(r, 'Y'), 1);
  EXPECT_EQ(MessageAcceleratorButton(r, 'e'), 0);  // only the marked letter counts
  // "&&" is a literal '&', so the marked letter here is q.
  r.buttons = {"", "", "Save && &quit"};
  EXPECT_EQ(MessageDefaultButton(r), 3);
  int marked = -1;
  EXPECT_EQ(MessageCaption(r.buttons[2], marked), "Save & quit");
  // marked is the position of the marked letter in the shown caption: in "Save & quit", q is at 7.
  EXPECT_EQ(marked, 7);
  EXPECT_EQ(MessageAcceleratorButton(r, 'q'), 3);
  r.buttons = {"", "", ""};
  // With every caption empty there is no default button.
  EXPECT_EQ(MessageDefaultButton(r), 0);

  // A typed integer may have surrounding spaces and one sign, must fill the whole text and must
  // fit in 32 bits, so 2147483648 is refused while -2147483648 is accepted.
  const struct {
    const char* text;
    bool ok;
    int32_t value;
  } typed[] = {{"12", true, 12},  {" 12 ", true, 12},  {"-3", true, -3},          {"+4", true, 4},
               {"1.5", false, 0}, {"abc", false, 0},   {"", false, 0},            {"-", false, 0},
               {"2147483647", true, 2147483647},      {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN}};
  for (const auto& t : typed) {
    int32_t v = 0;
    EXPECT_EQ(ParseTypedInteger(t.text, v), t.ok) << t.text;
    // The value is checked only on success, and nothing is asserted about v after a failure.
    if (t.ok) {
      EXPECT_EQ(v, t.value) << t.text;
    }
  }
}

TEST_F(MessageFormTest, LayoutFollowsTheTextThePictureAndTheSettings) {
  RMessageLook look;
  // Automatic size: the picture's width; text + buttons + 48, and the input field + 16.
  RMessageLayout l = MessageLayout(look, false, 40, 300, 80, 25, 24);
  EXPECT_EQ(l.width, 300);
  EXPECT_EQ(l.height, 40 + 25 + 48);
  EXPECT_EQ(l.textWidth, 252);
  EXPECT_EQ(l.buttonX, (std::array<int, 3>{24, 110, 196}));
  EXPECT_EQ(l.buttonY, l.height - 16 - 25);
  // The input field adds its own height of 24 plus a gap of 16, so 113 + 40 = 153.
  l = MessageLayout(look, true, 40, 300, 80, 25, 24);
  EXPECT_EQ(l.height, 40 + 25 + 48 + 24 + 16);
  EXPECT_EQ(l.inputX, 24);
  EXPECT_EQ(l.inputWidth, 252);
  EXPECT_EQ(l.inputY + 24 + 16, l.buttonY);  // just above the buttons
  EXPECT_GE(l.inputY, 16 + 40);              // below the text
  // A set width and height replace the automatic size, and the last button still ends 24 from the
  // right edge.
  look.width = 500;
  look.height = 200;
  l = MessageLayout(look, true, 40, 300, 100, 30, 24);
  EXPECT_EQ(l.width, 500);
  EXPECT_EQ(l.height, 200);
  EXPECT_EQ(l.buttonX[2], 500 - 24 - 100);
}

TEST_F(MessageFormTest, HeadlessFormsWriteTheirTextAndAnswerAsEnterWould) {
  RValue r;
  // Headless, a form writes its text with line breaks applied, then its captions in brackets
  // without the '&', and answers its default button.
  EXPECT_EQ(Shown("show_message", {"Hello#there"}, r), "Hello\nthere\n[OK]\n");
  EXPECT_EQ(Shown("show_question", {"Sure?"}, r), "Sure?\n[Yes] [No]\n");
  EXPECT_EQ(r.real, 1);
  // The first button is empty, so the default is button 2.
  EXPECT_EQ(Shown("show_message_ext", {"Pick", "", "&Left", "&Right"}, r), "Pick\n[Left] [Right]\n");
  EXPECT_EQ(r.real, 2);
  // Input forms echo their default after "> " and answer it.
  EXPECT_EQ(Shown("get_integer", {"How many?", 7.0}, r), "How many?\n> 7\n[OK]\n");
  EXPECT_EQ(r.real, 7);
  EXPECT_EQ(Shown("get_string", {"Name?", "Ann"}, r), "Name?\n> Ann\n[OK]\n");
  EXPECT_EQ(r.str.str(), "Ann");
}

TEST_F(MessageFormTest, SettingsKeepWhatTheyAreNotGiven) {
  CallFn("message_text_font", {"Courier New", 14.0, 255.0, 2.0});
  // An empty name and -1 for size and colour keep the current values, and style 9 is not taken
  // either, so 2 stays.
  CallFn("message_text_font", {"", -1.0, -1.0, 9.0});
  EXPECT_EQ(MessageLook.textFont.name, "Courier New");
  EXPECT_EQ(MessageLook.textFont.size, 14);
  EXPECT_EQ(MessageLook.textFont.colour, 255);
  EXPECT_EQ(MessageLook.textFont.style, 2);
  // Alpha in 0..1 is scaled by 255 and rounded, so 0.5 gives 128; a value above 1 is held at 255.
  CallFn("message_alpha", {0.5});
  EXPECT_EQ(MessageLook.alpha, 128);
  CallFn("message_alpha", {3.0});
  EXPECT_EQ(MessageLook.alpha, 255);
  // A first argument of 0 hides the caption bar, and the caption text is still stored.
  CallFn("message_caption", {0.0, "Note"});
  EXPECT_FALSE(MessageLook.showCaption);
  EXPECT_EQ(MessageLook.caption, "Note");
  // An index with nothing behind it raises a game error and leaves the setting at -1.
  CallFn("message_background", {42.0});
  EXPECT_EQ(LastErrorMessage(), "Trying to set a non-existing message background");
  EXPECT_EQ(MessageLook.background, -1);
  CallFn("message_button", {42.0});
  EXPECT_EQ(LastErrorMessage(), "Trying to set a non-existing message button");
  EXPECT_EQ(MessageLook.buttonSprite, -1);
  // show_error goes through the game's error report.
  CallFn("show_error", {"boom", 0.0});
  EXPECT_EQ(LastErrorMessage(), "boom");
}

}  // namespace
