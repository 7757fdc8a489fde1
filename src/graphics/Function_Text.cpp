/*
 * Binds the script text functions to the text renderer and the font table. Each handler converts
 * its RValue arguments with the small helpers below. It then reads the current font and style kept
 * by the text module, and measures, draws or edits a font, putting any result in r. The drawing
 * handlers share one argument layout: x, y and the string first, then an optional separation and
 * width, then an optional x scale, y scale and angle, then an optional four colours and an alpha,
 * each block starting right after the one before. RegisterTextFunctions hands the name table to
 * the interpreter.
 */
#include "graphics/Function_Text.h"

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "graphics/Font_Class.h"
#include "graphics/Font_Main.h"
#include "graphics/Graphics_Text.h"
#include "graphics/Sprite_Class.h"

namespace {

// Gives every handler the interpreter's signature; self and other are marked maybe_unused because
// no text function reads the calling instances.
#define HANDLER(name) \
  void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, int argc, RValue* a, RValue& r)

// Numeric arguments come from the real part through RoundToInt32 or RoundToInt64, while Text
// converts any value with ValueToText.
int32_t Int(const RValue& v) { return RoundToInt32(v.real); }
int64_t Int64(const RValue& v) { return RoundToInt64(v.real); }
double D(const RValue& v) { return v.real; }
std::string Text(const RValue& v) { return ValueToText(v); }

// ---- state and measuring ----------------------------------------------------------------

HANDLER(SetFontFn) { TextSetFont(Int64(a[0])); }
HANDLER(SetHAlignFn) { TextSetHAlign(Int64(a[0])); }
HANDLER(SetVAlignFn) { TextSetVAlign(Int64(a[0])); }
// The plain measures pass -1 in the slots that the ext variants fill from arguments.
HANDLER(StringWidthFn) { r.SetReal(double(TextWidth(TextCurrentFont(), Text(a[0]), -1))); }
HANDLER(StringHeightFn) { r.SetReal(double(TextHeight(TextCurrentFont(), Text(a[0]), -1, -1))); }
// a[1], the separation, is not read here; only the width in a[2] reaches TextWidth.
HANDLER(StringWidthExtFn) {
  r.SetReal(double(TextWidth(TextCurrentFont(), Text(a[0]), Int64(a[2]))));
}
HANDLER(StringHeightExtFn) {
  r.SetReal(double(TextHeight(TextCurrentFont(), Text(a[0]), Int64(a[1]), Int64(a[2]))));
}

// ---- drawing ------------------------------------------------------------------------------

void Draw(RValue* a, int64_t separation, int64_t width, const RTextStyle& style) {
  // In every draw_text variant a[0], a[1] and a[2] are x, y and the string.
  TextDraw(TextCurrentFont(), D(a[0]), D(a[1]), Text(a[2]), separation, width, style);
}
// Starts from the current style so its other fields are kept, then takes three consecutive
// arguments as x scale, y scale and angle. For draw_text_transformed, scales is a+3, so these are
// a[3], a[4] and a[5].
RTextStyle Transformed(const RValue* scales) {
  RTextStyle style = TextCurrentStyle();
  style.transformed = true;
  style.xScale = D(scales[0]);
  style.yScale = D(scales[1]);
  style.angle = D(scales[2]);
  return style;
}
// Four colours and an alpha from the arguments, over a base style.
RTextStyle Colored(RTextStyle style, const RValue* colors) {
  style.gradient = true;
  // Colours are rounded to whole numbers, while the alpha in colors[4] stays a real.
  for (int i = 0; i < 4; ++i) style.colors[i] = Int64(colors[i]);
  style.alpha = D(colors[4]);
  return style;
}

HANDLER(DrawTextFn) { Draw(a, -1, -1, TextCurrentStyle()); }
HANDLER(DrawTextExtFn) { Draw(a, Int64(a[3]), Int64(a[4]), TextCurrentStyle()); }
HANDLER(DrawTextTransformedFn) { Draw(a, -1, -1, Transformed(a + 3)); }
// Separation and width take a[3] and a[4], which moves the scales to a+5.
HANDLER(DrawTextExtTransformedFn) { Draw(a, Int64(a[3]), Int64(a[4]), Transformed(a + 5)); }
HANDLER(DrawTextColorFn) { Draw(a, -1, -1, Colored(TextCurrentStyle(), a + 3)); }
// The colours follow the three scale arguments, at a+6.
HANDLER(DrawTextTransformedColorFn) { Draw(a, -1, -1, Colored(Transformed(a + 3), a + 6)); }
HANDLER(DrawTextExtColorFn) {
  Draw(a, Int64(a[3]), Int64(a[4]), Colored(TextCurrentStyle(), a + 5));
}
HANDLER(DrawTextExtTransformedColorFn) {
  // Example: colors is a+8, so the colours are a[8] to a[11] and the alpha is a[12], 13 arguments
  // in all.
  Draw(a, Int64(a[3]), Int64(a[4]), Colored(Transformed(a + 5), a + 8));
}

// ---- font resources ---------------------------------------------------------------------

const CFont* Font(const RValue& v) { return Fonts.Get(Int(v)); }

// A font exists when Fonts.Get finds one for the rounded index.
HANDLER(FontExistsFn) { r.SetReal(Font(a[0]) ? 1 : 0); }
// Reads the name from the table directly, without the existence check that the other getters make.
HANDLER(FontNameFn) { r.SetString(Fonts.Name(Int(a[0]))); }
HANDLER(FontFaceNameFn) {
  const CFont* f = Font(a[0]);
  r.SetString(f ? f->fontName : std::string());
}
// Font yields null for a missing index, and each getter then answers -1 (font_get_fontname answers
// an empty string).
HANDLER(FontSizeFn) { r.SetReal(Font(a[0]) ? Font(a[0])->size : -1); }
HANDLER(FontBoldFn) { r.SetReal(Font(a[0]) ? Font(a[0])->bold : -1); }
HANDLER(FontItalicFn) { r.SetReal(Font(a[0]) ? Font(a[0])->italic : -1); }
HANDLER(FontFirstFn) { r.SetReal(Font(a[0]) ? Font(a[0])->first : -1); }
HANDLER(FontLastFn) { r.SetReal(Font(a[0]) ? Font(a[0])->last : -1); }

HANDLER(FontAddFn) {
  // The result is whatever FontAdd returns, stored as a real.
  r.SetReal(FontAdd(Text(a[0]), Int(a[1]), IsTrue(a[2]), IsTrue(a[3]), Int(a[4]), Int(a[5])));
}
HANDLER(FontReplaceFn) {
  // For a missing font the error is raised and r is left unset, so nothing is replaced.
  if (!Font(a[0])) {
    GameError("Trying to replace non-existing font.");
    return;
  }
  bool ok = FontReplace(Int(a[0]), Text(a[1]), Int(a[2]), IsTrue(a[3]), IsTrue(a[4]), Int(a[5]),
                        Int(a[6]));
  r.SetReal(ok ? 1 : 0);
}
HANDLER(FontAddSpriteFn) {
  // The sprite must exist before FontAddSprite runs; otherwise there is an error and no result.
  if (!Sprites.Exists(Int(a[0]))) {
    GameError("Trying to create font from non-existing sprite.");
    return;
  }
  r.SetReal(FontAddSprite(Int(a[0]), Int(a[1]), IsTrue(a[2]), Int(a[3])));
}
HANDLER(FontReplaceSpriteFn) {
  // The font is checked before the sprite, so a call where both are missing reports only the font.
  if (!Font(a[0])) {
    GameError("Trying to replace non-existing font.");
    return;
  }
  if (!Sprites.Exists(Int(a[1]))) {
    GameError("Trying to replace font from non-existing sprite.");
    return;
  }
  r.SetReal(FontReplaceSprite(Int(a[0]), Int(a[1]), Int(a[2]), IsTrue(a[3]), Int(a[4])) ? 1 : 0);
}
HANDLER(FontDeleteFn) {
  if (!Font(a[0])) {
    GameError("Trying to delete non-existing font.");
    return;
  }
  // Reached only for an existing font.
  FontDelete(Int(a[0]));
}

// font_get_name and font_name share FontNameFn, so both give the same answer.
const BuiltinEntry kTextFunctions[] = {
    {"draw_set_font", SetFontFn},
    {"draw_set_halign", SetHAlignFn},
    {"draw_set_valign", SetVAlignFn},
    {"string_width", StringWidthFn},
    {"string_height", StringHeightFn},
    {"string_width_ext", StringWidthExtFn},
    {"string_height_ext", StringHeightExtFn},
    {"draw_text", DrawTextFn},
    {"draw_text_ext", DrawTextExtFn},
    {"draw_text_transformed", DrawTextTransformedFn},
    {"draw_text_ext_transformed", DrawTextExtTransformedFn},
    {"draw_text_color", DrawTextColorFn},
    {"draw_text_transformed_color", DrawTextTransformedColorFn},
    {"draw_text_ext_color", DrawTextExtColorFn},
    {"draw_text_ext_transformed_color", DrawTextExtTransformedColorFn},
    {"font_exists", FontExistsFn},
    {"font_get_name", FontNameFn},
    {"font_name", FontNameFn},
    {"font_get_fontname", FontFaceNameFn},
    {"font_get_size", FontSizeFn},
    {"font_get_bold", FontBoldFn},
    {"font_get_italic", FontItalicFn},
    {"font_get_first", FontFirstFn},
    {"font_get_last", FontLastFn},
    {"font_add", FontAddFn},
    {"font_replace", FontReplaceFn},
    {"font_add_sprite", FontAddSpriteFn},
    {"font_replace_sprite", FontReplaceSpriteFn},
    {"font_delete", FontDeleteFn},
};

}  // namespace

void RegisterTextFunctions() {
  // The count is taken from the array size, so adding an entry to kTextFunctions needs no other
  // change.
  RegisterFunctions(kTextFunctions, int(sizeof kTextFunctions / sizeof kTextFunctions[0]));
}
