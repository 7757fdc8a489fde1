// The world's built-in variables.
#pragma once

#include "world/Game_State.h"

// Registers the 138 variables after the code language's argument ones.
void RegisterWorldVariables();
int WorldGlobalVariableCount();
int WorldInstanceVariableCount();
