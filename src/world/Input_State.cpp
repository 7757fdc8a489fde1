/*
 * Holds the shared input variables; ClearInputState zeroes keys and buttons but keeps
 * KeyboardString and the mouse position.
 */
#include "world/Input_State.h"

int32_t KeyboardKey = 0;
int32_t KeyboardLastKey = 0;
char KeyboardLastChar = 0;
std::string KeyboardString;
int32_t MouseButton = 0;
int32_t MouseLastButton = 0;
double MouseX = 0, MouseY = 0;

void ClearInputState() {
  KeyboardKey = 0;
  KeyboardLastKey = 0;
  KeyboardLastChar = 0;
  MouseButton = 0;
  MouseLastButton = 0;
}
