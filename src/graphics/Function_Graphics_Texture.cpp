/*
 * Exposes texture settings, texture queries, and colour packing and unpacking to game code.
 * Arguments are rounded to integers and forwarded to the texture and colour helpers, and the table
 * is registered in one call.
 */
#include "graphics/Function_Graphics_Texture.h"

#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "graphics/BM32_Color.h"
#include "graphics/Graphics_Texture.h"

namespace {

#define HANDLER(name) \
  void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, int argc, RValue* a, RValue& r)

int32_t Int(const RValue& v) { return RoundToInt32(v.real); }
int64_t Int64(const RValue& v) { return RoundToInt64(v.real); }

HANDLER(TextureExistsFn) { r.SetReal(BoolReal(TextureExists(Int(a[0])))); }
// Width and height come back as the ratios the texture layer reports, not as pixel counts.
HANDLER(TextureGetWidthFn) { r.SetReal(TextureWidthRatio(Int(a[0]))); }
HANDLER(TextureGetHeightFn) { r.SetReal(TextureHeightRatio(Int(a[0]))); }
HANDLER(TextureSetInterpolationFn) { TextureSetInterpolation(IsTrue(a[0])); }
HANDLER(TextureSetBlendingFn) { TextureSetBlending(IsTrue(a[0])); }
HANDLER(TextureSetRepeatFn) { TextureSetRepeat(IsTrue(a[0])); }
HANDLER(TexturePreloadFn) { TexturePreload(Int(a[0])); }
HANDLER(TextureSetPriorityFn) { TextureSetPriority(Int(a[0]), Int(a[1])); }

// Packs red, green and blue into one number with red in the low byte, so make_color(255, 128, 0)
// gives 255 + 32768 = 33023. The components are added without masking. Both make_color and
// make_color_rgb use this handler.
HANDLER(MakeColorFn) {
  r.SetReal(static_cast<double>(Int64(a[0]) + 256 * Int64(a[1]) + 65536 * Int64(a[2])));
}
HANDLER(MakeColorHsvFn) {
  // Each HSV component is rounded to an integer before HSVToColor sees it.
  r.SetReal(HSVToColor(static_cast<double>(Int64(a[0])), static_cast<double>(Int64(a[1])),
                       static_cast<double>(Int64(a[2]))));
}
// Remainders truncate, as the colour arithmetic always did.
HANDLER(ColorGetRedFn) { r.SetReal(static_cast<double>(Int64(a[0]) % 256)); }
// Unpacking 33023 gives 255 for red, 33023 / 256 = 128 for green and 0 for blue. A negative colour
// yields zero or negative components, because % keeps the sign.
HANDLER(ColorGetGreenFn) { r.SetReal(static_cast<double>((Int64(a[0]) / 256) % 256)); }
HANDLER(ColorGetBlueFn) { r.SetReal(static_cast<double>((Int64(a[0]) / 65536) % 256)); }

// ColorToHSV fills all three components, and each getter keeps only one of them.
void Hsv(const RValue& c, int& h, int& s, int& v) { ColorToHSV(RoundToInt64(c.real), h, s, v); }
HANDLER(ColorGetHueFn) {
  int h, s, v;
  Hsv(a[0], h, s, v);
  r.SetReal(h);
}
HANDLER(ColorGetSaturationFn) {
  int h, s, v;
  Hsv(a[0], h, s, v);
  r.SetReal(s);
}
HANDLER(ColorGetValueFn) {
  int h, s, v;
  Hsv(a[0], h, s, v);
  r.SetReal(v);
}
// The mix fraction in a[2] is passed without rounding.
HANDLER(MergeColorFn) { r.SetReal(MergeColor(Int64(a[0]), Int64(a[1]), a[2].real)); }

#undef HANDLER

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
