/*
 * Defines the one hook table, whose hooks stay empty until filled.
 */
#include "system/System_Hooks.h"

RSystemHooks SystemHooks;
