/*
 * Forwards texture queries and settings to the texture layer, and builds and splits game colours.
 * A colour packs red + 256*green + 65536*blue. make_color builds that sum, and the component
 * getters take it apart with integer division and remainder. The hue, saturation and value getters
 * each call ColorToHSV and keep one of its three outputs.
 */
#include "graphics/render/Function_Graphics_Texture.h"

#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "image/Image_Color.h"
#include "graphics/render/Graphics_Texture.h"

namespace {

BUILTIN(TextureExistsFn) { result.SetReal(BoolReal(TextureExists(ArgInt(args, 0)))); }
BUILTIN(TextureGetWidthFn) { result.SetReal(TextureWidthRatio(ArgInt(args, 0))); }
BUILTIN(TextureGetHeightFn) { result.SetReal(TextureHeightRatio(ArgInt(args, 0))); }
BUILTIN(TextureSetInterpolationFn) { TextureSetInterpolation(ArgBool(args, 0)); }
BUILTIN(TextureSetBlendingFn) { TextureSetBlending(ArgBool(args, 0)); }
BUILTIN(TextureSetRepeatFn) { TextureSetRepeat(ArgBool(args, 0)); }
BUILTIN(TexturePreloadFn) { TexturePreload(ArgInt(args, 0)); }
BUILTIN(TextureSetPriorityFn) { TextureSetPriority(ArgInt(args, 0), ArgInt(args, 1)); }

// Components are not clamped. make_color(255, 128, 0) gives 255 + 32768 + 0 = 33023.
BUILTIN(MakeColorFn) {
  result.SetReal(
      static_cast<double>(ArgInt64(args, 0) + 256 * ArgInt64(args, 1) + 65536 * ArgInt64(args, 2)));
}
BUILTIN(MakeColorHsvFn) {
  result.SetReal(HSVToColor(static_cast<double>(ArgInt64(args, 0)), static_cast<double>(ArgInt64(args, 1)),
                            static_cast<double>(ArgInt64(args, 2))));
}
// Remainders truncate, as the colour arithmetic always did.
BUILTIN(ColorGetRedFn) { result.SetReal(static_cast<double>(ArgInt64(args, 0) % 256)); }
// Tracing 33023: 33023 / 256 = 128, and 128 % 256 = 128 for green. Red is 33023 % 256 = 255, and
// blue is 33023 / 65536 = 0.
BUILTIN(ColorGetGreenFn) { result.SetReal(static_cast<double>((ArgInt64(args, 0) / 256) % 256)); }
BUILTIN(ColorGetBlueFn) { result.SetReal(static_cast<double>((ArgInt64(args, 0) / 65536) % 256)); }

// Shared by the three HSV getters: each one converts the whole colour and keeps a single
// component.
void Hsv(const RValue* args, int& h, int& s, int& v) { ColorToHSV(ArgInt64(args, 0), h, s, v); }
BUILTIN(ColorGetHueFn) {
  int h, s, v;
  Hsv(args, h, s, v);
  result.SetReal(h);
}
BUILTIN(ColorGetSaturationFn) {
  int h, s, v;
  Hsv(args, h, s, v);
  result.SetReal(s);
}
BUILTIN(ColorGetValueFn) {
  int h, s, v;
  Hsv(args, h, s, v);
  result.SetReal(v);
}
BUILTIN(MergeColorFn) { result.SetReal(MergeColor(ArgInt64(args, 0), ArgInt64(args, 1), ArgReal(args, 2))); }

const BuiltinEntry kEntries[] = {
    {"texture_exists", TextureExistsFn},
    {"texture_get_width", TextureGetWidthFn},
    {"texture_get_height", TextureGetHeightFn},
    {"texture_set_interpolation", TextureSetInterpolationFn},
    {"texture_set_blending", TextureSetBlendingFn},
    {"texture_set_repeat", TextureSetRepeatFn},
    {"texture_preload", TexturePreloadFn},
    {"texture_set_priority", TextureSetPriorityFn},
    {"make_color", MakeColorFn},
    {"make_color_rgb", MakeColorFn},
    {"make_color_hsv", MakeColorHsvFn},
    {"color_get_red", ColorGetRedFn},
    {"color_get_green", ColorGetGreenFn},
    {"color_get_blue", ColorGetBlueFn},
    {"color_get_hue", ColorGetHueFn},
    {"color_get_saturation", ColorGetSaturationFn},
    {"color_get_value", ColorGetValueFn},
    {"merge_color", MergeColorFn},
};

}  // namespace

void RegisterGraphicsTextureFunctions() {
  RegisterFunctions(kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0]));
}
