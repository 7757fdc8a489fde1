// Built-in functions of textures and colours.
#pragma once

// Registers texture_* and the colour functions. sprite_get_texture and
// background_get_texture belong with the sprite and background tables.
void RegisterGraphicsTextureFunctions();
