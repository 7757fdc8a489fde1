// Built-in functions of the display, the game window and the screen.
#pragma once

void RegisterGraphicsWindowFunctions();
