// Font resources beyond the stored record: the built-in default font, fonts
// made while the game runs (from a face or from a sprite's frames) and the
// coverage textures.
#pragma once

#include <cstdint>
#include <string>

class CFont;

// Face "Arial", size 12, characters 32 to 127; built on first use and kept.
CFont& DefaultFont();
// The font of an index, the default font when it is missing.
CFont& FontOrDefault(int index);
// The coverage texture of a face font, made on first need; -1 when the
// font has no sheet or no device exists yet.
int FontTexture(CFont& font);
// Makes the textures of every font (after the device is created: texture
// ids of an earlier device are no longer valid).
void PrepareFontTextures();

// Index of a new face font, -1 when no face is found or the size is absurd.
int FontAdd(const std::string& name, int32_t size, bool bold, bool italic, int32_t first,
            int32_t last);
bool FontReplace(int index, const std::string& name, int32_t size, bool bold, bool italic,
                 int32_t first, int32_t last);
// Index of a new sprite font, -1 when the sprite is missing.
int FontAddSprite(int sprite, int32_t first, bool proportional, int32_t separation);
bool FontReplaceSprite(int index, int sprite, int32_t first, bool proportional,
                       int32_t separation);
// Glyph metrics of a sprite font from the sprite's frames; false when the
// sprite is missing.
bool BuildSpriteFont(CFont& font, int sprite, int32_t first, bool proportional,
                     int32_t separation);
void FontDelete(int index);
