// Built-in functions of sprites and backgrounds: the resource functions,
// their texture ids and the drawing families (with the tiled surface
// variants, which tile over the room as backgrounds do).
#pragma once

class CInstance;

void RegisterSpriteFunctions();
