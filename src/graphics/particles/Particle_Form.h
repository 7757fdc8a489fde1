// The pictures of the built-in particle shapes, computed at start so that the
// runtime ships no picture files for them. Each is a white mask whose alpha is
// the brightness; drawing tints it with the particle's colour and alpha and
// scales it by the particle's size (size 1 = 64 x 64 on screen).
#pragma once

#include "image/Image_Bitmap.h"

// number of built-in shapes: pixel 0, disk 1, square 2, line 3, star 4, circle 5, ring 6, sphere 7,
// flare 8, spark 9, explosion 10, cloud 11, smoke 12, snow 13
constexpr int kParticleShapeCount = 14;

// The 64 x 64 picture of shape 0..13: white colour pixels (0x00FFFFFF) whose alpha
// is the shape's brightness, drawn about the centre (32, 32). Empty bitmap for other numbers.
CImage ParticleShapeImage(int shape);
