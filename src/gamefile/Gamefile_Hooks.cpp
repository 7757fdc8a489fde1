/*
 * Defines the one global hook table, and every hook starts out empty.
 */
#include "gamefile/Gamefile_Hooks.h"

RGamefileHooks GamefileHooks;
