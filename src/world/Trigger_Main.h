// Triggers as the game runs them: each condition compiled once, then tested
// at its moment of every step for the instances of every object with an
// event for it; where it holds, the trigger event runs.
#pragma once

// Compiles every condition (the preparation step); false after a fatal
// compilation error.
bool CompileTriggers();
// Tests the triggers of moment 0 (begin step), 1 (step) or 2 (end step).
void CheckTriggers(int moment);
// Forgets the compiled conditions (game data cleared).
void ClearTriggerCode();
