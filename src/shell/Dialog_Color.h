// The runner's colour dialog: a colour picker drawn over the game. Game
// colours are 0xBBGGRR, red in the low byte.
#pragma once

#include <cstdint>

// Red, green and blue 0..1 of a game colour (bits above the 24 colour bits
// are ignored), and back, each channel rounded to the nearest of 0..255.
void ColorToRgb(int32_t color, float rgb[3]);
int32_t RgbToColor(const float rgb[3]);

// The chosen colour, or -1 when cancelled (Cancel, Esc, the window closed).
int32_t ShowColorDialog(int32_t defaultColor);
