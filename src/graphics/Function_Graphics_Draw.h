// Built-in functions of drawing primitives, colours, blending and surfaces.
#pragma once

// Registers the functions that need neither the room nor the instance:
// drawing state, shapes, free primitives and surfaces. The sprite and
// background families, the tiled surface variants (they tile over the
// room), draw_getpixel (it maps through the view being drawn), draw_path
// and the two surface writers (they wait for the common write policy) are
// left to those parts.
void RegisterGraphicsDrawFunctions();
