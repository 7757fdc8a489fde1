/*
 * Defines the one global CodeHooks that the header declares extern.
 */
#include "code/Code_Hooks.h"

RCodeHooks CodeHooks;
