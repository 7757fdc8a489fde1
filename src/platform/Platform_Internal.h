// Shared state of the platform implementation files (SDL types allowed here).
#pragma once

#include <SDL.h>

#include "platform/Platform.h"

namespace Platform::Internal {

SDL_Window* GameWindow();
SDL_GLContext GameContext();
// Sets the GL attributes for a 3.3 core context before a window is made.
void SetGLAttributes();
// Converts and dispatches one SDL event of the game window.
void DispatchEvent(const SDL_Event& e);
// Takes an event of the debug window (true) so that it never reaches the game.
bool RouteDebugWindowEvent(const SDL_Event& e);
// Runs the timers whose deadline has passed.
void RunDueTimers();
// Microseconds until the next enabled timer is due (or `cap`).
int64_t MicrosToNextTimer(int64_t cap);
// Turns a pending termination signal into a Quit event.
void CheckSignals();
// Loads into the current ImGui context the fonts registered by GuiFont that
// it lacks (call before NewFrame).
void SyncGuiFonts();
// A gamepad button as the key the runner's own windows take for it: A and
// Start are Enter, B and Back are Esc, the pad's arrows the arrow keys.
bool PadAsKey(const SDL_Event& e, SDL_Event& key);
// Waits until an event is pending or `ms` have passed (checking signals).
void WaitForGuiEvents(int ms);
class GuiWindow;
// Handles the pending events for a runner window (`gui`, or the game
// window's current ImGui context when null); false when its close button
// was used or the program asked to end (that request stays queued).
bool PumpGuiEvents(Uint32 windowId, GuiWindow* gui);
// Frees the ImGui context of the game window (before its GL context goes).
void ReleaseGameGui();
// Turns an event pushed by InjectKey back into a key event; false for others.
bool InjectedKeyEvent(const SDL_Event& s, Event& e);
// Opens the joystick and game-controller subsystems (failure leaves every
// joystick query failing) and closes them.
void InitJoysticks();
void ShutdownJoysticks();

}  // namespace Platform::Internal
