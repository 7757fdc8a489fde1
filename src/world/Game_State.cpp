/*
 * Defines the one game-wide RGameState record that the code reads as Game.
 */
#include "world/Game_State.h"

RGameState Game;
