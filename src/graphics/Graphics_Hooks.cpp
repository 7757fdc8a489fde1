/*
 * Defines the one shared hook table; every pointer starts as null.
 */
#include "graphics/Graphics_Hooks.h"

RGraphicsHooks GraphicsHooks;
