/*
 * Exposes the drawing built-ins to game code. Each handler unpacks positional arguments from the
 * RValue array, rounds the ones the drawing layer wants as integers, and forwards them to the
 * Draw, Surface and Texture functions. Shape handlers either use the current drawing colour or
 * build an ARGB value per argument from a game colour plus alpha. Surface handlers look the
 * surface up by id, report a missing one through GameError and skip the draw. The kEntries table
 * binds each game name to its handler, and RegisterGraphicsDrawFunctions hands the whole table to
 * the registry in one call.
 */
#include "graphics/Function_Graphics_Draw.h"

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "graphics/BM32_Color.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_Texture.h"
#include "graphics/Graphics_Window.h"
#include "system/System_Path.h"
#include "system/System_Secure.h"

namespace {

// Every handler shares this signature so it fits a BuiltinEntry; arguments arrive by position in
// a, and any result is written into r.
#define HANDLER(name) \
  void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, int argc, RValue* a, RValue& r)

// Game code passes angles in degrees and the texture calls take radians, so 90 becomes about
// 1.5708.
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Numeric arguments live in the real field; Int and Int64 round it for ids, sizes and colours,
// while D passes coordinates through unchanged.
int32_t Int(const RValue& v) { return RoundToInt32(v.real); }
int64_t Int64(const RValue& v) { return RoundToInt64(v.real); }
double D(const RValue& v) { return v.real; }
// A game colour argument with the current alpha, or with a given alpha.
uint32_t Col(const RValue& v) { return ColorToARGB(RoundToInt64(v.real), DrawGetAlpha()); }
// The explicit alpha is passed as a raw real and is not rounded like the colour.
uint32_t Col(const RValue& v, const RValue& alpha) { return ColorToARGB(RoundToInt64(v.real), alpha.real); }

// ---- state ---------------------------------------------------------------------------

HANDLER(SetColorFn) { DrawSetColor(Int64(a[0])); }
HANDLER(SetAlphaFn) { DrawSetAlpha(D(a[0])); }
HANDLER(GetColorFn) { r.SetReal(DrawGetColor()); }
HANDLER(GetAlphaFn) { r.SetReal(DrawGetAlpha()); }
HANDLER(SetBlendModeFn) { DrawSetBlendMode(Int(a[0])); }
HANDLER(SetBlendModeExtFn) { DrawSetBlendModeExt(Int(a[0]), Int(a[1])); }
HANDLER(SetCirclePrecisionFn) { DrawSetCirclePrecision(Int64(a[0])); }
// draw_clear always clears at full alpha; draw_clear_alpha takes its alpha from a[1].
HANDLER(ClearFn) { DrawClear(Int64(a[0]), 1.0); }
HANDLER(ClearAlphaFn) { DrawClear(Int64(a[0]), D(a[1])); }

// ---- shapes in the current colour ----------------------------------------------------------

HANDLER(PointFn) { DrawPoint(D(a[0]), D(a[1]), DrawColor()); }
// DrawColor is passed twice so both ends of the line get the same colour.
HANDLER(LineFn) { DrawLine(D(a[0]), D(a[1]), D(a[2]), D(a[3]), DrawColor(), DrawColor()); }
HANDLER(LineWidthFn) {
  DrawLineWidth(D(a[0]), D(a[1]), D(a[2]), D(a[3]), D(a[4]), DrawColor(), DrawColor());
}
// The colour is read once and repeated for all four colour parameters; a[4] is passed on as a
// truth value.
HANDLER(RectangleFn) {
  uint32_t c = DrawColor();
  DrawRectangle(D(a[0]), D(a[1]), D(a[2]), D(a[3]), c, c, c, c, IsTrue(a[4]));
}
HANDLER(RoundRectFn) {
  DrawRoundRect(D(a[0]), D(a[1]), D(a[2]), D(a[3]), DrawColor(), DrawColor(), IsTrue(a[4]));
}
HANDLER(TriangleFn) {
  uint32_t c = DrawColor();
  DrawTriangle(D(a[0]), D(a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]), c, c, c, IsTrue(a[6]));
}
HANDLER(CircleFn) { DrawCircle(D(a[0]), D(a[1]), D(a[2]), DrawColor(), DrawColor(), IsTrue(a[3])); }
HANDLER(EllipseFn) {
  DrawEllipse(D(a[0]), D(a[1]), D(a[2]), D(a[3]), DrawColor(), DrawColor(), IsTrue(a[4]));
}
HANDLER(ArrowFn) { DrawArrow(D(a[0]), D(a[1]), D(a[2]), D(a[3]), D(a[4])); }
HANDLER(ButtonFn) { DrawButton(D(a[0]), D(a[1]), D(a[2]), D(a[3]), IsTrue(a[4])); }
HANDLER(HealthbarFn) {
  DrawHealthbar(D(a[0]), D(a[1]), D(a[2]), D(a[3]), D(a[4]), Int64(a[5]), Int64(a[6]), Int64(a[7]),
                Int(a[8]), IsTrue(a[9]), IsTrue(a[10]));
}

// ---- shapes with their own colours -----------------------------------------------------------

HANDLER(PointColorFn) { DrawPoint(D(a[0]), D(a[1]), Col(a[2])); }
// Each colour argument is combined with the current alpha through Col, so these variants change
// the colour but never the transparency.
HANDLER(LineColorFn) { DrawLine(D(a[0]), D(a[1]), D(a[2]), D(a[3]), Col(a[4]), Col(a[5])); }
HANDLER(LineWidthColorFn) {
  DrawLineWidth(D(a[0]), D(a[1]), D(a[2]), D(a[3]), D(a[4]), Col(a[5]), Col(a[6]));
}
HANDLER(RectangleColorFn) {
  DrawRectangle(D(a[0]), D(a[1]), D(a[2]), D(a[3]), Col(a[4]), Col(a[5]), Col(a[6]), Col(a[7]),
                IsTrue(a[8]));
}
HANDLER(RoundRectColorFn) {
  DrawRoundRect(D(a[0]), D(a[1]), D(a[2]), D(a[3]), Col(a[4]), Col(a[5]), IsTrue(a[6]));
}
HANDLER(TriangleColorFn) {
  DrawTriangle(D(a[0]), D(a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]), Col(a[6]), Col(a[7]),
               Col(a[8]), IsTrue(a[9]));
}
HANDLER(CircleColorFn) {
  DrawCircle(D(a[0]), D(a[1]), D(a[2]), Col(a[3]), Col(a[4]), IsTrue(a[5]));
}
HANDLER(EllipseColorFn) {
  DrawEllipse(D(a[0]), D(a[1]), D(a[2]), D(a[3]), Col(a[4]), Col(a[5]), IsTrue(a[6]));
}

// ---- free primitives --------------------------------------------------------------------

HANDLER(PrimitiveBeginFn) { DrawPrimitiveBegin(Int(a[0]), -1); }
HANDLER(PrimitiveBeginTextureFn) { DrawPrimitiveBegin(Int(a[0]), Int(a[1])); }
HANDLER(VertexFn) { DrawVertex(D(a[0]), D(a[1]), DrawColor()); }
// Vertex colours take their alpha from the argument after the colour, not from the current alpha.
HANDLER(VertexColorFn) { DrawVertex(D(a[0]), D(a[1]), Col(a[2], a[3])); }
HANDLER(VertexTextureFn) { DrawVertex(D(a[0]), D(a[1]), DrawColor(), D(a[2]), D(a[3])); }
HANDLER(VertexTextureColorFn) {
  // Game code gives the texture coordinates first (a[2], a[3]) and the colour after them, but
  // DrawVertex takes the colour first, so the arguments are reordered here.
  DrawVertex(D(a[0]), D(a[1]), Col(a[4], a[5]), D(a[2]), D(a[3]));
}
HANDLER(PrimitiveEndFn) { DrawPrimitiveEnd(); }

// ---- surfaces -----------------------------------------------------------------------------

HANDLER(SurfaceCreateFn) { r.SetReal(SurfaceCreate(Int64(a[0]), Int64(a[1]))); }
HANDLER(SurfaceFreeFn) { SurfaceFree(Int(a[0])); }
HANDLER(SurfaceExistsFn) { r.SetReal(BoolReal(SurfaceExists(Int(a[0])))); }
// The width, height and texture queries answer -1 for an id with no surface and raise no error.
HANDLER(SurfaceGetWidthFn) {
  const RSurface* s = SurfaceGet(Int(a[0]));
  r.SetReal(s ? s->width : -1);
}
HANDLER(SurfaceGetHeightFn) {
  const RSurface* s = SurfaceGet(Int(a[0]));
  r.SetReal(s ? s->height : -1);
}
HANDLER(SurfaceGetTextureFn) {
  const RSurface* s = SurfaceGet(Int(a[0]));
  r.SetReal(s ? s->texture : -1);
}
HANDLER(SurfaceSetTargetFn) { r.SetReal(BoolReal(SurfaceSetTarget(Int(a[0])))); }
HANDLER(SurfaceResetTargetFn) { r.SetReal(BoolReal(SurfaceResetTarget())); }
// The room point through the view being drawn, read from the back buffer.
HANDLER(DrawGetPixelFn) {
  int x = 0, y = 0;
  // The view mapping is tried only when the current view is active. If the view is inactive or
  // RoomToRegion fails, the room coordinates are rounded and used directly as pixel coordinates.
  if (!MouseView(ViewCurrent).active || !RoomToRegion(ViewCurrent, a[0].real, a[1].real, x, y)) {
    x = RoundToInt32(a[0].real);
    y = RoundToInt32(a[1].real);
  }
  r.SetReal(DrawGetPixel(x, y));
}

// Both save functions use this: a[0] is the surface id and a[1] the file name. An empty name is
// reported as a game error, while a refused write permission returns with no message. Only after
// both checks is the name turned into a host path.
void SaveSurface(RValue* a, int64_t x, int64_t y, int64_t w, int64_t h) {
  const std::string name = a[1].str.str();
  if (name.empty()) {
    GameError("Trying to save surface to empty image file name.");
    return;
  }
  if (!SecureAllows(SecureAction::WriteFile, name)) return;
  SurfaceSave(Int(a[0]), HostPath(name), x, y, w, h);
}

// The whole-surface save is the part save from 0,0 with INT32_MAX as width and height; the part
// variant takes x, y, w and h from a[2] to a[5].
HANDLER(SurfaceSaveFn) { SaveSurface(a, 0, 0, INT32_MAX, INT32_MAX); }
HANDLER(SurfaceSavePartFn) { SaveSurface(a, Int64(a[2]), Int64(a[3]), Int64(a[4]), Int64(a[5])); }

HANDLER(SurfaceGetPixelFn) { r.SetReal(SurfaceGetPixel(Int(a[0]), Int64(a[1]), Int64(a[2]))); }
HANDLER(SurfaceCopyFn) { SurfaceCopy(Int(a[0]), Int64(a[1]), Int64(a[2]), Int(a[3])); }
HANDLER(SurfaceCopyPartFn) {
  SurfaceCopyPart(Int(a[0]), Int64(a[1]), Int64(a[2]), Int(a[3]), Int64(a[4]), Int64(a[5]),
                  Int64(a[6]), Int64(a[7]));
}

// The surface's texture, or -1 after reporting a missing surface.
int SurfaceTexture(const RValue& id) {
  const RSurface* s = SurfaceGet(Int(id));
  if (!s) {
    GameError("Trying to use non-existing surface.");
    return -1;
  }
  return s->texture;
}

HANDLER(DrawSurfaceFn) {
  // A negative t means the surface was missing and has already been reported, so nothing is drawn.
  int t = SurfaceTexture(a[0]);
  if (t >= 0) TextureDrawPlain(t, D(a[1]), D(a[2]));
}
HANDLER(DrawSurfaceExtFn) {
  int t = SurfaceTexture(a[0]);
  // a[6] is the colour and a[7] the alpha. The value in a[5] is converted from degrees, and the
  // two zeros fill the parameters between the colour and the position.
  if (t >= 0)
    TextureDrawTransformed(t, Int64(a[6]), 0, 0, D(a[1]), D(a[2]), D(a[3]), D(a[4]),
                           D(a[5]) * kDegToRad, D(a[7]));
}
// Scales the surface to cover a[3] by a[4] pixels, using the target size over the surface size: a
// 200 by 100 surface stretched to 400 by 50 draws at scales 2 and 0.5.
void Stretched(const RValue* a, int64_t color, double alpha) {
  int t = SurfaceTexture(a[0]);
  const RSurface* s = SurfaceGet(Int(a[0]));
  // A non-positive target size draws nothing. s is dereferenced only when t is non-negative, and
  // SurfaceTexture returns that only after it has found the surface.
  if (t < 0 || D(a[3]) <= 0 || D(a[4]) <= 0) return;
  TextureDrawTransformed(t, color, 0, 0, D(a[1]), D(a[2]), D(a[3]) / s->width, D(a[4]) / s->height,
                         0, alpha);
}
// The plain variant draws in white at full alpha; the ext variant takes the colour from a[5] and
// the alpha from a[6].
HANDLER(DrawSurfaceStretchedFn) { Stretched(a, 0xFFFFFF, 1); }
HANDLER(DrawSurfaceStretchedExtFn) { Stretched(a, Int64(a[5]), D(a[6])); }
HANDLER(DrawSurfacePartFn) {
  int t = SurfaceTexture(a[0]);
  // Unit scales, a zero angle and full alpha fill the transform parameters, so only the part
  // rectangle and the position come from the game.
  if (t >= 0)
    TextureDrawPart(t, 0xFFFFFF, D(a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]), D(a[6]), 1, 1, 0, 1);
}
HANDLER(DrawSurfacePartExtFn) {
  int t = SurfaceTexture(a[0]);
  if (t >= 0)
    TextureDrawPart(t, Int64(a[9]), D(a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]), D(a[6]), D(a[7]),
                    D(a[8]), 0, D(a[10]));
}
// The four colour arguments are split around the geometry: a[10] and a[11] go first, a[12] and
// a[13] come after the converted angle from a[9], and a[14] is the alpha.
HANDLER(DrawSurfaceGeneralFn) {
  int t = SurfaceTexture(a[0]);
  if (t >= 0)
    TextureDrawGeneral(t, Int64(a[10]), Int64(a[11]), D(a[1]), D(a[2]), D(a[3]), D(a[4]), D(a[5]),
                       D(a[6]), D(a[7]), D(a[8]), D(a[9]) * kDegToRad, Int64(a[12]), Int64(a[13]),
                       D(a[14]));
}

#undef HANDLER

// Binds each game-visible name to its handler; all the entries are registered together.
const BuiltinEntry kEntries[] = {
    {"draw_set_color", SetColorFn},
    {"draw_set_alpha", SetAlphaFn},
    {"draw_get_color", GetColorFn},
    {"draw_get_alpha", GetAlphaFn},
    {"draw_set_blend_mode", SetBlendModeFn},
    {"draw_set_blend_mode_ext", SetBlendModeExtFn},
    {"draw_set_circle_precision", SetCirclePrecisionFn},
    {"draw_clear", ClearFn},
    {"draw_clear_alpha", ClearAlphaFn},
    {"draw_point", PointFn},
    {"draw_line", LineFn},
    {"draw_line_width", LineWidthFn},
    {"draw_rectangle", RectangleFn},
    {"draw_roundrect", RoundRectFn},
    {"draw_triangle", TriangleFn},
    {"draw_circle", CircleFn},
    {"draw_ellipse", EllipseFn},
    {"draw_arrow", ArrowFn},
    {"draw_button", ButtonFn},
    {"draw_healthbar", HealthbarFn},
    {"draw_point_color", PointColorFn},
    {"draw_line_color", LineColorFn},
    {"draw_line_width_color", LineWidthColorFn},
    {"draw_rectangle_color", RectangleColorFn},
    {"draw_roundrect_color", RoundRectColorFn},
    {"draw_triangle_color", TriangleColorFn},
    {"draw_circle_color", CircleColorFn},
    {"draw_ellipse_color", EllipseColorFn},
    {"draw_primitive_begin", PrimitiveBeginFn},
    {"draw_primitive_begin_texture", PrimitiveBeginTextureFn},
    {"draw_vertex", VertexFn},
    {"draw_vertex_color", VertexColorFn},
    {"draw_vertex_texture", VertexTextureFn},
    {"draw_vertex_texture_color", VertexTextureColorFn},
    {"draw_primitive_end", PrimitiveEndFn},
    {"surface_create", SurfaceCreateFn},
    {"surface_free", SurfaceFreeFn},
    {"surface_exists", SurfaceExistsFn},
    {"surface_get_width", SurfaceGetWidthFn},
    {"surface_get_height", SurfaceGetHeightFn},
    {"surface_get_texture", SurfaceGetTextureFn},
    {"surface_set_target", SurfaceSetTargetFn},
    {"surface_reset_target", SurfaceResetTargetFn},
    {"surface_getpixel", SurfaceGetPixelFn},
    {"surface_save", SurfaceSaveFn},
    {"surface_save_part", SurfaceSavePartFn},
    {"draw_getpixel", DrawGetPixelFn},
    {"surface_copy", SurfaceCopyFn},
    {"surface_copy_part", SurfaceCopyPartFn},
    {"draw_surface", DrawSurfaceFn},
    {"draw_surface_ext", DrawSurfaceExtFn},
    {"draw_surface_stretched", DrawSurfaceStretchedFn},
    {"draw_surface_stretched_ext", DrawSurfaceStretchedExtFn},
    {"draw_surface_part", DrawSurfacePartFn},
    {"draw_surface_part_ext", DrawSurfacePartExtFn},
    {"draw_surface_general", DrawSurfaceGeneralFn},
};

}  // namespace

void RegisterGraphicsDrawFunctions() {
  // The entry count is derived from the array size, so adding or removing a table entry needs no
  // other change.
  RegisterFunctions(kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0]));
}
