// Built-in functions of drawing primitives, colours, blending and surfaces.
#pragma once

// Registers the functions that need neither the room nor the instance:
// drawing state, shapes, free primitives and surfaces. The sprite and
// background families and the tiled surface variants register with the
// sprites (Function_Sprite); draw_getpixel (it maps through the view being
// drawn), draw_path and the two surface writers are left to those parts.
void RegisterGraphicsDrawFunctions();
