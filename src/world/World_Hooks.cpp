/*
 * Defines the one shared RWorldHooks, default-constructed until something fills it.
 */
#include "world/World_Hooks.h"

RWorldHooks WorldHooks;
