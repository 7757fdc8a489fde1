// The message form: the game's message, question and input boxes, drawn
// with the game's own pictures, fonts and colours where the game set them
// and the runner's own look otherwise. Headless, the text goes to stderr and
// the form answers as Enter would.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct RValue;

struct RMessageFont {
  std::string name;
  int32_t size = 12;      // points
  int32_t colour = 0;     // 0xBBGGRR
  int32_t style = 0;      // 0 normal, 1 bold, 2 italic, 3 bold italic
};

// What the message_ functions set; kept for the rest of the run.
struct RMessageLook {
  int32_t background = -1;    // background resource; -1: the runner's own picture
  int32_t buttonSprite = -1;  // sprite with the three button pictures; -1: the runner's own
  int32_t alpha = 255;
  RMessageFont textFont{"Arial", 12, 0xFFFFFF, 0};
  RMessageFont buttonFont{"Arial", 10, 0xFFFFFF, 1};
  RMessageFont inputFont{"Arial", 12, 0xFFFFFF, 0};
  int32_t mouseColour = 0x80FFFF;  // button captions under the mouse
  int32_t inputColour = 0x3C3C3C;
  int32_t left = -1, top = -1;     // desktop position; -1 centres that axis
  int32_t width = -1, height = -1;  // below 1: automatic
  bool showCaption = true;          // a border with a title bar
  std::string caption;              // empty: the game's title
  void Reset() { *this = RMessageLook(); }
};
extern RMessageLook MessageLook;

// One showing of the form.
struct RMessageRequest {
  std::string text;                   // line breaks already in place
  std::array<std::string, 3> buttons;  // an empty caption hides its button
  bool input = false;
  std::string inputText;              // the field's first contents
};
struct RMessageAnswer {
  int button = 0;  // 1..3, 0 when closed with Esc
  std::string input;
};

// A value as the form shows it: a real without decimals when integral,
// else with two; then "#" is a line break and "\#" a "#".
std::string MessageText(const RValue& v);
// The first visible button (1..3), 0 when none.
int MessageDefaultButton(const RMessageRequest& r);
// The visible button whose caption has `letter` after "&" (any case), or 0.
int MessageAcceleratorButton(const RMessageRequest& r, char letter);
// A caption as drawn: "&&" is "&", another "&" marks the next letter and
// goes; `marked` gets that letter's index in the result (or -1).
std::string MessageCaption(const std::string& caption, int& marked);
// An integer typed in an input box (blanks around it allowed), or false.
bool ParseTypedInteger(const std::string& text, int32_t& out);

// Where everything goes in a form of the given text height.
struct RMessageLayout {
  int width = 0, height = 0;
  int textX = 24, textY = 16, textWidth = 0;
  int buttonWidth = 80, buttonHeight = 25, buttonY = 0;
  std::array<int, 3> buttonX{};
  int inputX = 24, inputY = 0, inputWidth = 0, inputHeight = 0;
};
RMessageLayout MessageLayout(const RMessageLook& look, bool input, int textHeight, int pictureWidth,
                             int buttonWidth, int buttonHeight, int inputHeight);

// Shows the form and waits; headless, answers at once.
RMessageAnswer ShowMessageForm(const RMessageRequest& request);

void RegisterMessageFunctions();
