/*
 * Builds and answers message boxes: the game's text, up to three buttons and an optional input
 * line, in the look held in MessageLook. ShowMessageForm runs CShownForm as a modal window when
 * one is available. Otherwise it prints to stderr and answers with the default button, and in both
 * cases it clears input afterwards. CShownForm sizes itself in two steps: the constructor lays out
 * with a guessed text height, and the first frame measures the wrapped text and lays out again
 * before anything is drawn. The game functions turn their arguments into an RMessageRequest
 * through Ask and read the answer's button (0 for Escape, 1..3 left to right) and its typed text.
 */
#include "shell/Message_Form.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "code/Function_Math.h"
#include "gamefile/Game_Data.h"
#include "graphics/sprite/Background_Class.h"
#include "graphics/text/Font_Find.h"
#include "graphics/render/Graphics_Texture.h"
#include "graphics/sprite/Sprite_Main.h"
#include "platform/Platform.h"
#include "shell/Gui_Draw.h"
#include "world/World_Input.h"

RMessageLook MessageLook;

// ---- text and layout ---------------------------------------------------------------------

std::string MessageText(const RValue& v) {
  std::string in;
  if (v.IsReal()) {
    in = v.real == std::floor(v.real) ? FixedText(v.real, 0) : FixedText(v.real, 2);
  } else {
    in = v.str.str();
  }
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    // "\#" becomes a literal '#', and any other '#' ends a line, so "a#b\#c" becomes "a", a line
    // break, then "b#c".
    if (in[i] == '\\' && i + 1 < in.size() && in[i + 1] == '#') {
      out += '#';
      ++i;
    } else if (in[i] == '#') {
      out += '\n';
    } else {
      out += in[i];
    }
  }
  return out;
}

int MessageDefaultButton(const RMessageRequest& r) {
  // The first non-empty button from the left is the default, counted 1..3; 0 when all three are
  // empty.
  for (int i = 0; i < 3; ++i)
    if (!r.buttons[size_t(i)].empty()) return i + 1;
  return 0;
}

int MessageAcceleratorButton(const RMessageRequest& r, char letter) {
  const int want = std::toupper(static_cast<unsigned char>(letter));
  for (int i = 0; i < 3; ++i) {
    int marked = -1;
    const std::string shown = MessageCaption(r.buttons[size_t(i)], marked);
    // The pressed letter and each caption's marked letter are compared without regard to case; the
    // first button that matches wins.
    if (marked >= 0 && std::toupper(static_cast<unsigned char>(shown[size_t(marked)])) == want) return i + 1;
  }
  return 0;
}

std::string MessageCaption(const std::string& caption, int& marked) {
  marked = -1;
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    // An '&' before another character marks that character, "&&" gives a literal '&', and a
    // trailing '&' is kept. Only the first mark counts, and later single '&'s vanish: "Sa&ve &&
    // &Quit" gives "Save & Quit" with marked 2.
    if (caption[i] != '&' || i + 1 >= caption.size()) {
      out += caption[i];
    } else if (caption[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (marked < 0) {
      marked = int(out.size());
    }
  }
  return out;
}

bool ParseTypedInteger(const std::string& text, int32_t& out) {
  size_t i = 0, end = text.size();
  while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  bool negative = false;
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= end) return false;
  int64_t value = 0;
  for (; i < end; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
    // Parsing stops once the value passes 2^31, so long inputs cannot overflow. 2147483648 is let
    // through until the sign is known: "-2147483648" parses, while "2147483648" fails the final
    // range check.
    if (value > int64_t(INT32_MAX) + 1) return false;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return false;
  out = int32_t(value);
  return true;
}

RMessageLayout MessageLayout(const RMessageLook& look, bool input, int textHeight, int pictureWidth,
                             int buttonWidth, int buttonHeight, int inputHeight) {
  RMessageLayout l;
  // A width below 1 means automatic and takes the picture's width. The text and input line keep
  // 24-pixel margins on each side.
  l.width = look.width >= 1 ? look.width : pictureWidth;
  l.textWidth = std::max(0, l.width - 48);
  l.buttonWidth = buttonWidth;
  l.buttonHeight = buttonHeight;
  l.inputHeight = input ? inputHeight : 0;
  l.height = look.height >= 1 ? look.height
                              : textHeight + buttonHeight + 48 + (input ? inputHeight + 16 : 0);
  l.buttonY = l.height - 16 - buttonHeight;
  // Buttons sit left, centred and right. With width 400 and 80-wide buttons, their x values are
  // 24, 160 and 296.
  l.buttonX = {24, (l.width - buttonWidth) / 2, l.width - 24 - buttonWidth};
  l.inputWidth = std::max(0, l.width - 48);
  // The input line sits 16 pixels above the buttons.
  l.inputY = l.buttonY - 16 - inputHeight;
  return l;
}

// ---- the window ------------------------------------------------------------------------------

namespace {

constexpr int kOwnPictureWidth = 400;  // the runner's own background picture
constexpr int kTitleHeight = 22;

int FontFor(const RMessageFont& f) {
  const std::string file = FontFileFor(f.name, f.style & 1, f.style & 2);
  return Platform::GuiFont(file, float(GuiFontPixels(f.size)));
}

// CR LF, a lone CR and LF all end a line.
std::string LineBreaks(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\r') out += in[i];
    else if (i + 1 >= in.size() || in[i + 1] != '\n') out += '\n';
  }
  return out;
}

class CShownForm {
 public:
  explicit CShownForm(const RMessageRequest& r) : request_(r) {
    answer_.input = r.inputText;
    const std::string utf8 = Platform::Text8ToUtf8(r.inputText);
    // The buffer starts with the UTF-8 form of the initial text, cut to fit 4096 bytes with its
    // terminator.
    std::snprintf(input_, sizeof input_, "%s", utf8.c_str());
    textFont_ = FontFor(MessageLook.textFont);
    buttonFont_ = FontFor(MessageLook.buttonFont);
    inputFont_ = FontFor(MessageLook.inputFont);
    background_ = GuiPictureOfBackground(MessageLook.background);
    if (const CSprite* s = Sprites.Get(MessageLook.buttonSprite)) {
      // Frames 0, 1 and 2 are the normal, under-mouse and pressed states. A sprite with fewer
      // frames repeats its last one; a sprite with no frames gives invalid pictures, and the
      // runner's own buttons are drawn instead.
      for (int i = 0; i < 3; ++i) buttons_[size_t(i)] = GuiPictureOfSprite(*s, std::min<int>(i, int(s->frames.size()) - 1));
    }
    place_.left = MessageLook.left;
    place_.top = MessageLook.top;
    place_.panelBackground = false;
    place_.padding = false;
    // A first guess for where the form goes; the first frame measures the text.
    Layout(40);
  }

  RMessageAnswer Run() {
    Platform::RunModalAt(Title(), place_, &CShownForm::Frame, this);
    return answer_;
  }

 private:
  // The set caption, else the application's title, else the game's name.
  std::string Title() const {
    if (!MessageLook.caption.empty()) return MessageLook.caption;
    return Platform::ApplicationTitle().empty() ? ApplicationTitle : Platform::ApplicationTitle();
  }
  int Top() const { return MessageLook.showCaption ? kTitleHeight : 0; }

  void Layout(int textHeight) {
    const int pictureWidth = background_.Valid() ? background_.width : kOwnPictureWidth;
    // Only the normal state's picture sets the button size; without it, the runner's own 80 x 25
    // is used.
    const int bw = buttons_[0].Valid() ? buttons_[0].width : 80;
    const int bh = buttons_[0].Valid() ? buttons_[0].height : 25;
    const int inputPixels = GuiFontPixels(MessageLook.inputFont.size);
    // The input line is the font's pixel height plus 8, for the 4-pixel frame padding above and
    // below.
    layout_ = MessageLayout(MessageLook, request_.input, textHeight, pictureWidth, bw, bh, inputPixels + 8);
    place_.width = layout_.width;
    place_.height = layout_.height + Top();
  }

  static bool Frame(void* p) { return static_cast<CShownForm*>(p)->Draw(); }

  bool Draw() {
    const std::string text = Platform::Text8ToUtf8(LineBreaks(request_.text) + " ");
    if (!measured_) {
      // Fonts are loaded now: size the form to its text, and draw from the next frame.
      Platform::PushGuiFont(textFont_);
      // The text's width does not depend on its height: the first layout has it.
      const ImVec2 size = ImGui::CalcTextSize(text.c_str(), nullptr, false, float(std::max(1, layout_.textWidth)));
      Platform::PopGuiFont();
      Layout(int(std::ceil(size.y)));
      measured_ = true;
      // The measuring frame draws nothing, so the form first appears at its measured size.
      return true;
    }
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 corner = ImGui::GetWindowPos();
    // MessageLook.alpha is clamped to 0..255 and becomes an opacity of 0..1.
    const float alpha = std::clamp(MessageLook.alpha, 0, 255) / 255.0f;
    const ImVec2 o(corner.x, corner.y + float(Top()));
    const ImVec2 end(o.x + float(layout_.width), o.y + float(layout_.height));
    if (MessageLook.showCaption) GuiDrawTitleBar(dl, corner, float(layout_.width), float(kTitleHeight), Title(), alpha);
    if (background_.Valid())
      GuiDrawPicture(dl, background_, o, end, alpha);
    else
      GuiDrawOwnPanel(dl, o, end, alpha);

    Platform::PushGuiFont(textFont_);
    ImGui::SetCursorScreenPos(ImVec2(o.x + float(layout_.textX), o.y + float(layout_.textY)));
    ImGui::PushStyleColor(ImGuiCol_Text, GuiColour(MessageLook.textFont.colour, alpha));
    ImGui::PushTextWrapPos(float(layout_.textX + layout_.textWidth));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    Platform::PopGuiFont();

    bool open = true;
    if (request_.input) open = DrawInput(o, alpha);
    // A clicked button closes the form with its 1-based number, and the buttons after it are not
    // drawn that frame.
    for (int i = 0; i < 3 && open; ++i)
      if (!request_.buttons[size_t(i)].empty() && DrawButton(dl, o, i, alpha)) Close(i + 1);
    open = open && !closed_;
    // Keys are read only while the form is still open this frame, so a click and a key in the same
    // frame keep the click's answer.
    if (open) HandleKeys();
    first_ = false;
    return !closed_;
  }

  bool DrawInput(const ImVec2& o, float alpha) {
    Platform::PushGuiFont(inputFont_);
    ImGui::SetCursorScreenPos(ImVec2(o.x + float(layout_.inputX), o.y + float(layout_.inputY)));
    ImGui::PushItemWidth(float(layout_.inputWidth));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, GuiColour(MessageLook.inputColour, alpha));
    ImGui::PushStyleColor(ImGuiCol_Text, GuiColour(MessageLook.inputFont.colour, alpha));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, 4));
    // first_ is still true only on the first drawn frame, since the measuring frame returns early,
    // so focus moves to the input once.
    if (first_) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##input", input_, sizeof input_, ImGuiInputTextFlags_AutoSelectAll);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
    ImGui::PopItemWidth();
    Platform::PopGuiFont();
    return true;
  }

  // True when the button was clicked (released over it after a press on it).
  bool DrawButton(ImDrawList* dl, const ImVec2& o, int i, float alpha) {
    const ImVec2 a(o.x + float(layout_.buttonX[size_t(i)]), o.y + float(layout_.buttonY));
    const ImVec2 b(a.x + float(layout_.buttonWidth), a.y + float(layout_.buttonHeight));
    const bool over = ImGui::IsMouseHoveringRect(a, b);
    // A press is recorded on the button it starts over, and a click counts only when the release
    // also happens over that button.
    if (over && ImGui::IsMouseClicked(0)) pressed_ = i;
    const bool down = pressed_ == i && ImGui::IsMouseDown(0);
    const int state = over ? (down ? 2 : 1) : 0;
    if (buttons_[size_t(state)].Valid())
      GuiDrawPicture(dl, buttons_[size_t(state)], a, b, alpha);
    else
      GuiDrawOwnButton(dl, a, b, state, alpha);
    int marked = -1;
    const std::string caption = MessageCaption(request_.buttons[size_t(i)], marked);
    Platform::PushGuiFont(buttonFont_);
    GuiDrawCaption(dl, a, b, caption, marked, GuiColour(over ? MessageLook.mouseColour : MessageLook.buttonFont.colour, alpha));
    Platform::PopGuiFont();
    const bool clicked = over && pressed_ == i && ImGui::IsMouseReleased(0);
    // Any release ends the press, wherever the mouse is.
    if (ImGui::IsMouseReleased(0)) pressed_ = -1;
    return clicked;
  }

  void HandleKeys() {
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) return Close(0);
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false) ||
        (!request_.input && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Space), false))) {
      if (const int b = MessageDefaultButton(request_)) Close(b);
      return;
    }
    // With an input line, plain letters go into the field, so accelerators need Alt held.
    if (request_.input && !Platform::GuiAltHeld()) return;
    if (const char letter = Platform::GuiLetterPressed())
      if (const int b = MessageAcceleratorButton(request_, letter)) Close(b);
  }

  void Close(int button) {
    answer_.button = button;
    // Escape also copies the typed text; callers decide from the button whether to use it.
    if (request_.input) answer_.input = Platform::Utf8ToText8(input_);
    closed_ = true;
  }

  RMessageRequest request_;
  RMessageAnswer answer_;
  RMessageLayout layout_;
  Platform::ModalPlacement place_;
  RGuiPicture background_;
  std::array<RGuiPicture, 3> buttons_{};
  int textFont_ = -1, buttonFont_ = -1, inputFont_ = -1;
  int pressed_ = -1;
  bool measured_ = false, first_ = true, closed_ = false;
  char input_[4096] = {};
};

// Headless: the text and the buttons on stderr; the answer Enter gives.
RMessageAnswer AnswerHeadless(const RMessageRequest& r) {
  const std::string shown = LineBreaks(r.text);
  std::string buttons;
  for (const std::string& b : r.buttons) {
    int marked = -1;
    if (!b.empty()) buttons += (buttons.empty() ? "[" : " [") + MessageCaption(b, marked) + "]";
  }
  std::fprintf(stderr, "%s\n", shown.c_str());
  if (r.input) std::fprintf(stderr, "> %s\n", r.inputText.c_str());
  if (!buttons.empty()) std::fprintf(stderr, "%s\n", buttons.c_str());
  std::fflush(stderr);
  // The headless answer is the default button and the unchanged initial input text.
  return {MessageDefaultButton(r), r.inputText};
}

}  // namespace

RMessageAnswer ShowMessageForm(const RMessageRequest& request) {
  const RMessageAnswer answer =
      Platform::ModalAvailable() ? CShownForm(request).Run() : AnswerHeadless(request);
  // Keys and buttons of the answer must not reach the game; headless the
  // game sees the same as when the box was shown.
  IoClear();
  return answer;
}

// ---- functions -------------------------------------------------------------------------

namespace {

RMessageAnswer Ask(const RValue& text, std::array<std::string, 3> buttons, bool input = false,
                   const std::string& inputText = "") {
  RMessageRequest r;
  r.text = MessageText(text);
  r.buttons = std::move(buttons);
  r.input = input;
  r.inputText = inputText;
  return ShowMessageForm(r);
}

// Numbers become text through ValueToText and strings pass unchanged; captions get none of
// MessageText's '#' handling.
std::string CaptionText(const RValue& v) { return v.IsReal() ? ValueToText(v) : v.str.str(); }

BUILTIN(ShowMessageFn) { Ask(args[0], {"", "OK", ""}); }
// Only the left "Yes" button answers 1; "No" and Escape both give 0.
BUILTIN(ShowQuestionFn) { result.SetReal(Ask(args[0], {"Yes", "", "No"}).button == 1 ? 1 : 0); }
BUILTIN(ShowMessageExtFn) {
  result.SetReal(Ask(args[0], {CaptionText(args[1]), CaptionText(args[2]), CaptionText(args[3])}).button);
}
BUILTIN(ShowErrorFn) { GameError(ValueToText(args[0]), ArgBool(args, 1)); }
BUILTIN(GetIntegerFn) {
  const int32_t fallback = ArgInt(args, 1);
  const RMessageAnswer a = Ask(args[0], {"", "OK", ""}, true, std::to_string(fallback));
  int32_t typed = fallback;
  // Escape, or a text that is not a whole 32-bit integer, gives back the default value.
  if (a.button == 0 || !ParseTypedInteger(a.input, typed)) typed = fallback;
  result.SetReal(typed);
}
BUILTIN(GetStringFn) {
  const std::string fallback = CaptionText(args[1]);
  const RMessageAnswer a = Ask(args[0], {"", "OK", ""}, true, fallback);
  // Escape gives back the default, while OK returns the field's text even when it is empty.
  result.SetString(a.button == 0 ? fallback : a.input);
}
BUILTIN(BackgroundFn) {
  // When ArgResource rejects the index, the look keeps its previous background.
  if (ArgResource(Backgrounds, args, 0, "Trying to set a non-existing message background"))
    MessageLook.background = ArgInt(args, 0);
}
BUILTIN(ButtonFn) {
  if (ArgResource(Sprites, args, 0, "Trying to set a non-existing message button"))
    MessageLook.buttonSprite = ArgInt(args, 0);
}
BUILTIN(AlphaFn) {
  // The amount 0..1 is scaled to 0..255, rounded and clamped, so 0.2 gives 51.
  MessageLook.alpha = int32_t(std::clamp<int64_t>(RoundToInt64(ArgReal(args, 0) * 255), 0, 255));
}

// An empty name, a negative size or colour, or a style outside 0..3 leaves that part.
void SetFont(RMessageFont& f, const RValue* args) {
  if (const std::string name = ArgText(args, 0).str(); !name.empty()) f.name = name;
  if (const int32_t size = ArgInt(args, 1); size >= 0) f.size = size;
  if (const int32_t colour = ArgInt(args, 2); colour >= 0) f.colour = colour;
  if (const int32_t style = ArgInt(args, 3); style >= 0 && style <= 3) f.style = style;
}
BUILTIN(TextFontFn) { SetFont(MessageLook.textFont, args); }
BUILTIN(ButtonFontFn) { SetFont(MessageLook.buttonFont, args); }
BUILTIN(InputFontFn) { SetFont(MessageLook.inputFont, args); }
BUILTIN(MouseColorFn) { MessageLook.mouseColour = ArgInt(args, 0); }
BUILTIN(InputColorFn) { MessageLook.inputColour = ArgInt(args, 0); }
BUILTIN(PositionFn) {
  MessageLook.left = ArgInt(args, 0);
  MessageLook.top = ArgInt(args, 1);
}
BUILTIN(SizeFn) {
  // A width or height below 1 lets MessageLayout size that side automatically.
  MessageLook.width = ArgInt(args, 0);
  MessageLook.height = ArgInt(args, 1);
}
BUILTIN(CaptionFn) {
  MessageLook.showCaption = ArgBool(args, 0);
  MessageLook.caption = CaptionText(args[1]);
}

const BuiltinEntry kEntries[] = {
    {"show_message", ShowMessageFn},
    {"show_question", ShowQuestionFn},
    {"show_message_ext", ShowMessageExtFn},
    {"show_error", ShowErrorFn},
    {"get_integer", GetIntegerFn},
    {"get_string", GetStringFn},
    {"message_background", BackgroundFn},
    {"message_button", ButtonFn},
    {"message_alpha", AlphaFn},
    {"message_text_font", TextFontFn},
    {"message_button_font", ButtonFontFn},
    {"message_input_font", InputFontFn},
    {"message_mouse_color", MouseColorFn},
    {"message_input_color", InputColorFn},
    {"message_position", PositionFn},
    {"message_size", SizeFn},
    {"message_caption", CaptionFn},
};

}  // namespace

void RegisterMessageFunctions() { RegisterFunctions(kEntries, int(std::size(kEntries))); }
