// Built-in functions of sprites and backgrounds: the resource functions,
// their texture ids and the drawing families (with the tiled surface
// variants, which tile over the room as backgrounds do).
#pragma once

class CInstance;

void RegisterSpriteFunctions();

// The calling instance's image_index (a negative frame argument draws it);
// filled by the world. Without it frame 0 is used.
extern double (*SelfImageIndexHook)(CInstance* self);
// Width and height of the current room (the tiled families cover it);
// false when there is none. Without it the used back-buffer size is used.
extern bool (*RoomSizeHook)(double& width, double& height);
