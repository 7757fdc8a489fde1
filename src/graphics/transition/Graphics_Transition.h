// Room transitions: the last picture of the old room and the first picture
// of the new one are kept in two surfaces and shown blended over a number of
// frames, by one of the built-in transitions or by a game function named with
// transition_define. The room change calls capture before it leaves the old
// room and play (or cancel) once the new room has been entered.
#pragma once

#include <string>
#include <string_view>

constexpr int kTransitionBuiltinLast = 21;
constexpr int kTransitionKindLimit = 1000000;  // game-defined kinds lie below it

// ---- the table of game-defined transitions ---------------------------------------------

// Looks the name up among scripts, extension functions and built-in
// functions, and stores what it finds for the kind; false when the kind is
// out of range or the name names nothing (the old entry then stays).
bool TransitionDefine(int kind, std::string_view name);
// Built-in kinds and kinds with a stored entry.
bool TransitionExists(int kind);
// Empties the table and drops a pending capture (tests, a new run).
void TransitionReset();

// ---- a room change ------------------------------------------------------------------------

// For a valid kind: draws the old room (drawOld) into a surface of the used
// back-buffer size and leaves a second one as the render target, so the new
// room's first picture lands there. Failing surfaces cancel the animation.
void TransitionCapture(int kind, void (*drawOld)());
// After the new room was drawn: steps + 1 frames (steps below 1 count as 1)
// for fractions 0 .. 1, each presented; without a capture only the frame
// drawn is presented. Both surfaces are freed.
void TransitionPlay(int steps);
// The room change ended without drawing: back to the back buffer, both
// surfaces freed, nothing shown.
void TransitionCancel();
// A capture waits for play.
bool TransitionPending();

// One frame of a transition into the current target: the pictures are two
// surfaces of size w × h, f the fraction shown, steps the frame count of the
// whole transition (the interlaced kinds count in steps). A game-defined
// entry runs for any kind that has one.
void TransitionDrawFrame(int kind, int oldSurface, int newSurface, int w, int h, double f,
                         int steps);

// transition_define and transition_exists.
void RegisterTransitionFunctions();
