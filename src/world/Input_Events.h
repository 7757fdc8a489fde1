// The input stages of a step: keyboard, joystick and mouse events, and the
// function keys, performed from the input state the window events left.
#pragma once

void KeyboardStage();
void JoystickStage();
void MouseStage();

// Installs the stages and the input clear into the main loop and the error
// report, and the close button's event.
void InstallInputStages();
