#include "graphics/render/Function_Graphics_Draw.h"

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "image/Image_Color.h"
#include "graphics/render/Graphics_Draw.h"
#include "graphics/render/Graphics_Surface.h"
#include "graphics/render/Graphics_Texture.h"
#include "graphics/window/Graphics_Window.h"
#include "system/System_Path.h"
#include "system/System_Secure.h"

namespace {

// Game angles are in degrees. draw_surface_ext and draw_surface_general multiply their rotation by
// this before drawing, so 90 becomes about 1.5708 radians.
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// A game colour argument with the current alpha, or with a given alpha.
uint32_t Col(const RValue* args, int i) { return ColorToARGB(ArgInt64(args, i), DrawGetAlpha()); }
// The alpha argument comes from its own index rather than the current alpha. VertexColorFn reads
// the colour from args[2] and the alpha from args[3].
uint32_t Col(const RValue* args, int i, int alpha) {
  return ColorToARGB(ArgInt64(args, i), ArgReal(args, alpha));
}

// ---- state ---------------------------------------------------------------------------

BUILTIN(SetColorFn) { DrawSetColor(ArgInt64(args, 0)); }
BUILTIN(SetAlphaFn) { DrawSetAlpha(ArgReal(args, 0)); }
BUILTIN(GetColorFn) { result.SetReal(DrawGetColor()); }
BUILTIN(GetAlphaFn) { result.SetReal(DrawGetAlpha()); }
BUILTIN(SetBlendModeFn) { DrawSetBlendMode(ArgInt(args, 0)); }
BUILTIN(SetBlendModeExtFn) { DrawSetBlendModeExt(ArgInt(args, 0), ArgInt(args, 1)); }
BUILTIN(SetCirclePrecisionFn) { DrawSetCirclePrecision(ArgInt64(args, 0)); }
// draw_clear always clears with alpha 1.0, while draw_clear_alpha takes its alpha from the second
// argument.
BUILTIN(ClearFn) { DrawClear(ArgInt64(args, 0), 1.0); }
BUILTIN(ClearAlphaFn) { DrawClear(ArgInt64(args, 0), ArgReal(args, 1)); }

// ---- shapes in the current colour ----------------------------------------------------------

BUILTIN(PointFn) { DrawPoint(ArgReal(args, 0), ArgReal(args, 1), DrawColor()); }
// DrawLine takes one colour per end, and both ends get the current colour.
BUILTIN(LineFn) {
  DrawLine(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), DrawColor(), DrawColor());
}
BUILTIN(LineWidthFn) {
  DrawLineWidth(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                DrawColor(), DrawColor());
}
BUILTIN(RectangleFn) {
  // The current colour is read once and given to all four corners; the fifth argument is passed on
  // as a flag.
  uint32_t c = DrawColor();
  DrawRectangle(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), c, c, c, c,
                ArgBool(args, 4));
}
BUILTIN(RoundRectFn) {
  DrawRoundRect(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), DrawColor(),
                DrawColor(), ArgBool(args, 4));
}
// DrawTriangle takes one colour per corner, and all three get the current colour.
BUILTIN(TriangleFn) {
  uint32_t c = DrawColor();
  DrawTriangle(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
               ArgReal(args, 5), c, c, c, ArgBool(args, 6));
}
BUILTIN(CircleFn) {
  DrawCircle(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), DrawColor(), DrawColor(),
             ArgBool(args, 3));
}
BUILTIN(EllipseFn) {
  DrawEllipse(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), DrawColor(),
              DrawColor(), ArgBool(args, 4));
}
// No colour is passed: DrawArrow gets only its five real arguments.
BUILTIN(ArrowFn) {
  DrawArrow(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4));
}
BUILTIN(ButtonFn) {
  DrawButton(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgBool(args, 4));
}
// Arguments 5 to 7 are read as 64-bit integers, argument 8 as an int and the last two as flags,
// all passed on in order.
BUILTIN(HealthbarFn) {
  DrawHealthbar(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                ArgInt64(args, 5), ArgInt64(args, 6), ArgInt64(args, 7), ArgInt(args, 8), ArgBool(args, 9),
                ArgBool(args, 10));
}

// ---- shapes with their own colours -----------------------------------------------------------

BUILTIN(PointColorFn) { DrawPoint(ArgReal(args, 0), ArgReal(args, 1), Col(args, 2)); }
// Each end gets its own colour argument, combined with the current alpha by Col.
BUILTIN(LineColorFn) {
  DrawLine(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), Col(args, 4),
           Col(args, 5));
}
BUILTIN(LineWidthColorFn) {
  DrawLineWidth(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                Col(args, 5), Col(args, 6));
}
// The corner colours come from args[4] to args[7], each combined with the current alpha.
BUILTIN(RectangleColorFn) {
  DrawRectangle(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), Col(args, 4),
                Col(args, 5), Col(args, 6), Col(args, 7), ArgBool(args, 8));
}
BUILTIN(RoundRectColorFn) {
  DrawRoundRect(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), Col(args, 4),
                Col(args, 5), ArgBool(args, 6));
}
BUILTIN(TriangleColorFn) {
  DrawTriangle(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
               ArgReal(args, 5), Col(args, 6), Col(args, 7), Col(args, 8), ArgBool(args, 9));
}
BUILTIN(CircleColorFn) {
  DrawCircle(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), Col(args, 3), Col(args, 4),
             ArgBool(args, 5));
}
BUILTIN(EllipseColorFn) {
  DrawEllipse(ArgReal(args, 0), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), Col(args, 4),
              Col(args, 5), ArgBool(args, 6));
}

// ---- free primitives --------------------------------------------------------------------

BUILTIN(PrimitiveBeginFn) { DrawPrimitiveBegin(ArgInt(args, 0), -1); }
// The plain variant passes -1 in this position, where this one passes args[1].
BUILTIN(PrimitiveBeginTextureFn) { DrawPrimitiveBegin(ArgInt(args, 0), ArgInt(args, 1)); }
BUILTIN(VertexFn) { DrawVertex(ArgReal(args, 0), ArgReal(args, 1), DrawColor()); }
// Unlike the other colour builtins, this one takes alpha from the argument after the colour
// instead of the current alpha.
BUILTIN(VertexColorFn) { DrawVertex(ArgReal(args, 0), ArgReal(args, 1), Col(args, 2, 3)); }
BUILTIN(VertexTextureFn) {
  DrawVertex(ArgReal(args, 0), ArgReal(args, 1), DrawColor(), ArgReal(args, 2), ArgReal(args, 3));
}
BUILTIN(VertexTextureColorFn) {
  // The texture coordinates sit at args[2] and args[3], before the colour (args[4]) and its alpha
  // (args[5]), so the argument order differs from DrawVertex's.
  DrawVertex(ArgReal(args, 0), ArgReal(args, 1), Col(args, 4, 5), ArgReal(args, 2), ArgReal(args, 3));
}
BUILTIN(PrimitiveEndFn) { DrawPrimitiveEnd(); }

// ---- surfaces -----------------------------------------------------------------------------

BUILTIN(SurfaceCreateFn) { result.SetReal(SurfaceCreate(ArgInt64(args, 0), ArgInt64(args, 1))); }
BUILTIN(SurfaceFreeFn) { SurfaceFree(ArgInt(args, 0)); }
BUILTIN(SurfaceExistsFn) { result.SetReal(BoolReal(SurfaceExists(ArgInt(args, 0)))); }
// Returns -1 for a missing surface and reports no error; the height and texture getters do the
// same.
BUILTIN(SurfaceGetWidthFn) {
  const RSurface* s = SurfaceGet(ArgInt(args, 0));
  result.SetReal(s ? s->width : -1);
}
BUILTIN(SurfaceGetHeightFn) {
  const RSurface* s = SurfaceGet(ArgInt(args, 0));
  result.SetReal(s ? s->height : -1);
}
BUILTIN(SurfaceGetTextureFn) {
  const RSurface* s = SurfaceGet(ArgInt(args, 0));
  result.SetReal(s ? s->texture : -1);
}
// The success flag from SurfaceSetTarget comes back to the game as a real through BoolReal.
BUILTIN(SurfaceSetTargetFn) { result.SetReal(BoolReal(SurfaceSetTarget(ArgInt(args, 0)))); }
BUILTIN(SurfaceResetTargetFn) { result.SetReal(BoolReal(SurfaceResetTarget())); }
// The room point through the view being drawn, read from the back buffer.
BUILTIN(DrawGetPixelFn) {
  int x = 0, y = 0;
  // When the current view is inactive or the point cannot be mapped, the arguments are used
  // directly as integer back-buffer coordinates.
  if (!MouseView(ViewCurrent).active ||
      !RoomToRegion(ViewCurrent, ArgReal(args, 0), ArgReal(args, 1), x, y)) {
    x = ArgInt(args, 0);
    y = ArgInt(args, 1);
  }
  result.SetReal(DrawGetPixel(x, y));
}

// args[0] is the surface and args[1] the file name. An empty name is reported as an error, and a
// write the security check refuses returns here without a message of its own.
void SaveSurface(const RValue* args, int64_t x, int64_t y, int64_t w, int64_t h) {
  const std::string name = ArgText(args, 1).str();
  if (name.empty()) {
    GameError("Trying to save surface to empty image file name.");
    return;
  }
  if (!SecureAllows(SecureAction::WriteFile, name)) return;
  // The old file stays when the write fails; the game hears of it.
  bool writeFailed = false;
  // The game name goes through HostPath before SurfaceSave sees it. The error message, though,
  // shows the name as the game gave it.
  SurfaceSave(ArgInt(args, 0), HostPath(name), x, y, w, h, &writeFailed);
  if (writeFailed) GameError("Failed to save surface to file " + name);
}

// Passes INT32_MAX as the width and height instead of reading the surface's size; only the part
// variant takes a region from the game.
BUILTIN(SurfaceSaveFn) { SaveSurface(args, 0, 0, INT32_MAX, INT32_MAX); }
BUILTIN(SurfaceSavePartFn) {
  SaveSurface(args, ArgInt64(args, 2), ArgInt64(args, 3), ArgInt64(args, 4), ArgInt64(args, 5));
}

BUILTIN(SurfaceGetPixelFn) {
  result.SetReal(SurfaceGetPixel(ArgInt(args, 0), ArgInt64(args, 1), ArgInt64(args, 2)));
}
BUILTIN(SurfaceCopyFn) {
  SurfaceCopy(ArgInt(args, 0), ArgInt64(args, 1), ArgInt64(args, 2), ArgInt(args, 3));
}
BUILTIN(SurfaceCopyPartFn) {
  SurfaceCopyPart(ArgInt(args, 0), ArgInt64(args, 1), ArgInt64(args, 2), ArgInt(args, 3), ArgInt64(args, 4),
                  ArgInt64(args, 5), ArgInt64(args, 6), ArgInt64(args, 7));
}

// The surface's texture, or -1 after reporting a missing surface.
int SurfaceTexture(const RValue* args) {
  const RSurface* s = FoundOrReport(SurfaceGet(ArgInt(args, 0)), "Trying to use non-existing surface.");
  return s ? s->texture : -1;
}

// Draws only when a texture was found; a missing surface has already been reported by
// SurfaceTexture.
BUILTIN(DrawSurfaceFn) {
  int t = SurfaceTexture(args);
  if (t >= 0) TextureDrawPlain(t, ArgReal(args, 1), ArgReal(args, 2));
}
// The game's order differs from TextureDrawTransformed's: the colour args[6] goes first, the
// rotation args[5] is converted to radians and the alpha args[7] goes last.
BUILTIN(DrawSurfaceExtFn) {
  int t = SurfaceTexture(args);
  if (t >= 0)
    TextureDrawTransformed(t, ArgInt64(args, 6), 0, 0, ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3),
                           ArgReal(args, 4), ArgReal(args, 5) * kDegToRad, ArgReal(args, 7));
}
// The target width and height in args[3] and args[4] become scale factors by dividing by the
// surface size. For example, a 64x32 surface stretched to 128x96 is drawn with scales 2 and 3. A
// zero or negative target size draws nothing, which also keeps a zero factor out of the draw.
void Stretched(const RValue* args, int64_t color, double alpha) {
  int t = SurfaceTexture(args);
  // The surface is looked up a second time for its size; it is dereferenced only after t >= 0 has
  // shown that it exists.
  const RSurface* s = SurfaceGet(ArgInt(args, 0));
  if (t < 0 || ArgReal(args, 3) <= 0 || ArgReal(args, 4) <= 0) return;
  TextureDrawTransformed(t, color, 0, 0, ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3) / s->width,
                         ArgReal(args, 4) / s->height, 0, alpha);
}
// The plain variant uses white (0xFFFFFF) and alpha 1. The ext variant takes the colour from
// args[5] and the alpha from args[6].
BUILTIN(DrawSurfaceStretchedFn) { Stretched(args, 0xFFFFFF, 1); }
BUILTIN(DrawSurfaceStretchedExtFn) { Stretched(args, ArgInt64(args, 5), ArgReal(args, 6)); }
// The fixed 1, 1 and the last 1 fill the slots that draw_surface_part_ext takes from args[7],
// args[8] and args[10]. 0xFFFFFF stands where it takes args[9].
BUILTIN(DrawSurfacePartFn) {
  int t = SurfaceTexture(args);
  if (t >= 0)
    TextureDrawPart(t, 0xFFFFFF, ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3), ArgReal(args, 4),
                    ArgReal(args, 5), ArgReal(args, 6), 1, 1, 0, 1);
}
BUILTIN(DrawSurfacePartExtFn) {
  int t = SurfaceTexture(args);
  if (t >= 0)
    TextureDrawPart(t, ArgInt64(args, 9), ArgReal(args, 1), ArgReal(args, 2), ArgReal(args, 3),
                    ArgReal(args, 4), ArgReal(args, 5), ArgReal(args, 6), ArgReal(args, 7), ArgReal(args, 8),
                    0, ArgReal(args, 10));
}
// Colours come from args[10] to args[13] and the alpha from args[14]; only the rotation args[9] is
// converted from degrees.
BUILTIN(DrawSurfaceGeneralFn) {
  int t = SurfaceTexture(args);
  if (t >= 0)
    TextureDrawGeneral(t, ArgInt64(args, 10), ArgInt64(args, 11), ArgReal(args, 1), ArgReal(args, 2),
                       ArgReal(args, 3), ArgReal(args, 4), ArgReal(args, 5), ArgReal(args, 6),
                       ArgReal(args, 7), ArgReal(args, 8), ArgReal(args, 9) * kDegToRad, ArgInt64(args, 12),
                       ArgInt64(args, 13), ArgReal(args, 14));
}

// Game name to builtin. A name is callable only if it is listed here.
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

// The count comes from the array's size, so adding an entry to kEntries needs no other change.
void RegisterGraphicsDrawFunctions() {
  RegisterFunctions(kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0]));
}
