// Colour conversions. Game colours are 0x00BBGGRR (red in the low byte);
// device colours are 0xAARRGGBB.
#pragma once

#include <cstdint>

// Device colour of game colour `color` with alpha 0..1 (clamped, rounded).
uint32_t ColorToARGB(int64_t color, double alpha);
// Game colour of a device colour (alpha dropped).
int32_t ARGBToColor(uint32_t argb);
// Hue, saturation and value 0..255 of a game colour.
void ColorToHSV(int64_t color, int& hue, int& saturation, int& value);
// Game colour of hue, saturation, value in 0..255.
int32_t HSVToColor(double hue, double saturation, double value);
// Per channel round((1 - amount) × a + amount × b); the amount is not clamped.
int32_t MergeColor(int64_t a, int64_t b, double amount);
