// The input state the built-in variables and the function keys read. The
// input system fills it from window events; until it arrives, only game
// code changes it.
#pragma once

#include <cstdint>
#include <string>

extern int32_t KeyboardKey;
extern int32_t KeyboardLastKey;
extern char KeyboardLastChar;
extern std::string KeyboardString;
extern int32_t MouseButton;
extern int32_t MouseLastButton;
extern double MouseX, MouseY;  // room coordinates

// Clears keys, buttons and the last key, character and button.
void ClearInputState();
