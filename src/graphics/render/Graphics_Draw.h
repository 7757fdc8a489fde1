// The drawing state (colour, alpha, blend mode, circle precision) and the
// primitives of game drawing: points, lines, rectangles, triangles, circles
// and ellipses, arrows, buttons, health bars and free primitives built
// vertex by vertex. Colours passed in are device colours 0xAARRGGBB; the
// built-in layer converts game colours with the current or a given alpha.
#pragma once

#include <cstdint>

// ---- state ---------------------------------------------------------------------------

void DrawSetColor(int64_t gameColor);
// Clamped to 0..1; the colour's alpha byte follows.
void DrawSetAlpha(double alpha);
int32_t DrawGetColor();  // game colour
double DrawGetAlpha();
uint32_t DrawColor();    // device colour with the current alpha
// bm_normal 0, bm_add 1, bm_max 2, bm_subtract 3; other values act as normal.
void DrawSetBlendMode(int mode);
// The two factors are stored unchanged; values the renderer does not know
// (outside 1..13) are refused and leave the factors as they were.
bool DrawSetBlendModeExt(int source, int destination);
// Clamped to 4..64 and rounded down to a multiple of 4.
void DrawSetCirclePrecision(int64_t segments);
int DrawCirclePrecision();
// Back to the start-up state (colour black, alpha 1, normal blending, precision 24).
void DrawResetState();

// ---- primitives ---------------------------------------------------------------------------

// Clears the colour of the current viewport.
void DrawClear(int64_t gameColor, double alpha);
void DrawPoint(double x, double y, uint32_t color);
void DrawLine(double x1, double y1, double x2, double y2, uint32_t color1, uint32_t color2);
void DrawLineWidth(double x1, double y1, double x2, double y2, double width, uint32_t color1,
                   uint32_t color2);
// Corners top-left, top-right, bottom-right, bottom-left take colours 1..4.
void DrawRectangle(double x1, double y1, double x2, double y2, uint32_t c1, uint32_t c2,
                   uint32_t c3, uint32_t c4, bool outline);
void DrawRoundRect(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t edge,
                   bool outline);
void DrawTriangle(double x1, double y1, double x2, double y2, double x3, double y3, uint32_t c1,
                  uint32_t c2, uint32_t c3, bool outline);
void DrawEllipse(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t edge,
                 bool outline);
void DrawCircle(double x, double y, double r, uint32_t centre, uint32_t edge, bool outline);
void DrawArrow(double x1, double y1, double x2, double y2, double size);
void DrawButton(double x1, double y1, double x2, double y2, bool up);
// The bar's colour runs from minColor through middleColor (-1: their mix) to maxColor.
void DrawHealthbar(double x1, double y1, double x2, double y2, double amount, int64_t backColor,
                   int64_t minColor, int64_t maxColor, int direction, bool showBack,
                   bool showBorder, int64_t middleColor = -1);

// ---- free primitives --------------------------------------------------------------------

// Kind 1..6 (point list .. triangle fan); texture -1 for none.
void DrawPrimitiveBegin(int kind, int texture);
// Ignored once 1001 vertices are stored.
void DrawVertex(double x, double y, uint32_t color, double u = 0, double v = 0);
void DrawPrimitiveEnd();

// ---- pixels ---------------------------------------------------------------------------------

// Game colour of a pixel of the back buffer's used area; 0 outside it.
int32_t DrawGetPixel(int64_t x, int64_t y);
