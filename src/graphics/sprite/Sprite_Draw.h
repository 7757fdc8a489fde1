// The drawing operations of sprites and backgrounds, for the built-in
// functions and for room drawing (instances, backgrounds, tiles). Frames
// wrap; a sprite without frames or an image without a texture draws
// nothing. Angles are in degrees, colours game colours, alpha 0..1.
#pragma once

#include <cstdint>

#include "graphics/sprite/Background_Class.h"
#include "graphics/sprite/Sprite_Class.h"

// Plain: at (x, y) minus the origin, white and opaque.
void SpriteDraw(const CSprite& s, int64_t frame, double x, double y);
void SpriteDrawTransformed(const CSprite& s, int64_t frame, double x, double y, double xScale,
                           double yScale, double angle, int64_t color, double alpha);
// Nothing unless both sizes are positive.
void SpriteDrawStretched(const CSprite& s, int64_t frame, double x, double y, double width,
                         double height, int64_t color, double alpha);
void SpriteDrawPart(const CSprite& s, int64_t frame, double left, double top, double width,
                    double height, double x, double y, double xScale, double yScale,
                    int64_t color, double alpha);
void SpriteDrawGeneral(const CSprite& s, int64_t frame, double left, double top, double width,
                       double height, double x, double y, double xScale, double yScale,
                       double angle, int64_t c1, int64_t c2, int64_t c3, int64_t c4, double alpha);
// Tiles in both directions over the visible rectangle.
void SpriteDrawTiled(const CSprite& s, int64_t frame, double x, double y, double xScale,
                     double yScale, int64_t color, double alpha, double visibleLeft,
                     double visibleTop, double visibleWidth, double visibleHeight);

void BackgroundDraw(const CBackground& b, double x, double y);
void BackgroundDrawTransformed(const CBackground& b, double x, double y, double xScale,
                               double yScale, double angle, int64_t color, double alpha);
void BackgroundDrawStretched(const CBackground& b, double x, double y, double width,
                             double height, int64_t color, double alpha);
void BackgroundDrawPart(const CBackground& b, double left, double top, double width,
                        double height, double x, double y, double xScale, double yScale,
                        int64_t color, double alpha);
void BackgroundDrawGeneral(const CBackground& b, double left, double top, double width,
                           double height, double x, double y, double xScale, double yScale,
                           double angle, int64_t c1, int64_t c2, int64_t c3, int64_t c4,
                           double alpha);
// Room backgrounds choose each direction of tiling.
void BackgroundDrawTiled(const CBackground& b, bool horizontal, bool vertical, double x, double y,
                         double xScale, double yScale, int64_t color, double alpha,
                         double visibleLeft, double visibleTop, double visibleWidth,
                         double visibleHeight);
