/*
 * Binds the script-facing text and font functions to the text state, layout and drawing calls and
 * to the font resource calls. Each BUILTIN reads its arguments by position and writes its answer
 * into result. The drawing variants share Draw, which takes x, y and the string from arguments 0
 * to 2. Their optional groups follow in a fixed order: extended, then transformed, then colour.
 * RegisterTextFunctions hands the table of names to the interpreter.
 */
#include "graphics/text/Function_Text.h"

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "graphics/text/Font_Class.h"
#include "graphics/text/Font_Main.h"
#include "graphics/text/Graphics_Text.h"
#include "graphics/sprite/Sprite_Class.h"

namespace {

// ---- state and measuring ----------------------------------------------------------------

BUILTIN(SetFontFn) { TextSetFont(ArgInt64(args, 0)); }
// TextSetHAlign and TextSetVAlign turn values outside 0..2 into left or top.
BUILTIN(SetHAlignFn) { TextSetHAlign(ArgInt64(args, 0)); }
BUILTIN(SetVAlignFn) { TextSetVAlign(ArgInt64(args, 0)); }
// A width limit of -1 turns wrapping off, so only explicit line breaks split the text.
BUILTIN(StringWidthFn) { result.SetReal(double(TextWidth(TextCurrentFont(), ValueToText(args[0]), -1))); }
BUILTIN(StringHeightFn) {
  // Separation -1 puts one line height between lines.
  result.SetReal(double(TextHeight(TextCurrentFont(), ValueToText(args[0]), -1, -1)));
}
BUILTIN(StringWidthExtFn) {
  // Argument 1, the line separation, cannot change the width, so only argument 2, the wrap width,
  // is read.
  result.SetReal(double(TextWidth(TextCurrentFont(), ValueToText(args[0]), ArgInt64(args, 2))));
}
BUILTIN(StringHeightExtFn) {
  result.SetReal(
      double(TextHeight(TextCurrentFont(), ValueToText(args[0]), ArgInt64(args, 1), ArgInt64(args, 2))));
}

// ---- drawing ------------------------------------------------------------------------------

void Draw(const RValue* args, int64_t separation, int64_t width, const RTextStyle& style) {
  // The variants without extended arguments pass -1 for separation and width, meaning one line
  // height and no wrapping.
  TextDraw(TextCurrentFont(), ArgReal(args, 0), ArgReal(args, 1), ValueToText(args[2]), separation, width,
           style);
}
// scales points at three arguments: x scale, y scale, then the angle in degrees.
RTextStyle Transformed(const RValue* scales) {
  RTextStyle style = TextCurrentStyle();
  style.transformed = true;
  style.xScale = ArgReal(scales, 0);
  style.yScale = ArgReal(scales, 1);
  style.angle = ArgReal(scales, 2);
  return style;
}
// Four colours and an alpha from the arguments, over a base style.
RTextStyle Colored(RTextStyle style, const RValue* colors) {
  // TextDraw blends colours 0 to 1 across each glyph for the first two corners and colours 3 to 2
  // for the other two.
  style.gradient = true;
  for (int i = 0; i < 4; ++i) style.colors[i] = ArgInt64(colors, i);
  style.alpha = ArgReal(colors, 4);
  return style;
}

BUILTIN(DrawTextFn) { Draw(args, -1, -1, TextCurrentStyle()); }
BUILTIN(DrawTextExtFn) { Draw(args, ArgInt64(args, 3), ArgInt64(args, 4), TextCurrentStyle()); }
// The transformed arguments start at index 3, right after x, y and the string.
BUILTIN(DrawTextTransformedFn) { Draw(args, -1, -1, Transformed(args + 3)); }
// The extended arguments 3 and 4 come first, so the scales and angle sit at 5 to 7.
BUILTIN(DrawTextExtTransformedFn) { Draw(args, ArgInt64(args, 3), ArgInt64(args, 4), Transformed(args + 5)); }
BUILTIN(DrawTextColorFn) { Draw(args, -1, -1, Colored(TextCurrentStyle(), args + 3)); }
// Scales and angle sit at 3 to 5, then the four colours and the alpha at 6 to 10.
BUILTIN(DrawTextTransformedColorFn) { Draw(args, -1, -1, Colored(Transformed(args + 3), args + 6)); }
BUILTIN(DrawTextExtColorFn) {
  Draw(args, ArgInt64(args, 3), ArgInt64(args, 4), Colored(TextCurrentStyle(), args + 5));
}
BUILTIN(DrawTextExtTransformedColorFn) {
  // Separation and width sit at 3 and 4, scales and angle at 5 to 7, and colours and alpha at 8 to
  // 12.
  Draw(args, ArgInt64(args, 3), ArgInt64(args, 4), Colored(Transformed(args + 5), args + 8));
}

// ---- font resources ---------------------------------------------------------------------

const CFont* Font(const RValue* args) { return Fonts.Get(ArgInt(args, 0)); }

// The answer is 1 or 0 as a real, as every other answer in this table is also set.
BUILTIN(FontExistsFn) { result.SetReal(Font(args) ? 1 : 0); }
// Gives the resource's name in the table, unlike font_get_fontname, which gives the face name the
// font was built from (empty for sprite fonts).
BUILTIN(FontNameFn) { result.SetString(Fonts.Name(ArgInt(args, 0))); }
BUILTIN(FontFaceNameFn) {
  const CFont* f = Font(args);
  result.SetString(f ? f->fontName : std::string());
}
// Each property query answers -1 for a missing font; otherwise bold and italic come back as 1 or
// 0.
BUILTIN(FontSizeFn) { result.SetReal(Font(args) ? Font(args)->size : -1); }
BUILTIN(FontBoldFn) { result.SetReal(Font(args) ? Font(args)->bold : -1); }
BUILTIN(FontItalicFn) { result.SetReal(Font(args) ? Font(args)->italic : -1); }
BUILTIN(FontFirstFn) { result.SetReal(Font(args) ? Font(args)->first : -1); }
BUILTIN(FontLastFn) { result.SetReal(Font(args) ? Font(args)->last : -1); }

BUILTIN(FontAddFn) {
  // The answer is the new index, or -1 when no face is found or the sheet would be too large.
  result.SetReal(FontAdd(ValueToText(args[0]), ArgInt(args, 1), ArgBool(args, 2), ArgBool(args, 3),
                         ArgInt(args, 4), ArgInt(args, 5)));
}
BUILTIN(FontReplaceFn) {
  // A missing font raises the error and leaves result unset; a font that exists but fails to
  // rebuild answers 0.
  if (!ArgResource(Fonts, args, 0, "Trying to replace non-existing font.")) return;
  bool ok = FontReplace(ArgInt(args, 0), ValueToText(args[1]), ArgInt(args, 2), ArgBool(args, 3),
                        ArgBool(args, 4), ArgInt(args, 5), ArgInt(args, 6));
  result.SetReal(ok ? 1 : 0);
}
BUILTIN(FontAddSpriteFn) {
  // The sprite is checked here, so a missing one reports an error instead of quietly answering -1.
  if (!ArgResource(Sprites, args, 0, "Trying to create font from non-existing sprite.")) return;
  result.SetReal(FontAddSprite(ArgInt(args, 0), ArgInt(args, 1), ArgBool(args, 2), ArgInt(args, 3)));
}
BUILTIN(FontReplaceSpriteFn) {
  if (!ArgResource(Fonts, args, 0, "Trying to replace non-existing font.")) return;
  // Both the font and the sprite must exist before anything is rebuilt.
  if (!ArgResource(Sprites, args, 1, "Trying to replace font from non-existing sprite.")) return;
  bool ok =
      FontReplaceSprite(ArgInt(args, 0), ArgInt(args, 1), ArgInt(args, 2), ArgBool(args, 3), ArgInt(args, 4));
  result.SetReal(ok ? 1 : 0);
}
BUILTIN(FontDeleteFn) {
  if (!ArgResource(Fonts, args, 0, "Trying to delete non-existing font.")) return;
  FontDelete(ArgInt(args, 0));
}

// font_get_name and font_name share one function.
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
  // The count comes from the array's size, so an entry added above needs no other change.
  RegisterFunctions(kTextFunctions, int(sizeof kTextFunctions / sizeof kTextFunctions[0]));
}
