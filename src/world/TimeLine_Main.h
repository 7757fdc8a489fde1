// Time lines as the game runs them: the compiled actions of every moment,
// the per-step advance of the instances' time lines in both directions with
// looping, and the time line functions.
#pragma once

struct CInstance;

// Compiles the actions of every moment (the preparation step); false after
// a fatal compilation error.
bool CompileTimeLines();
// The time line stage of a step: every running instance's time line moves
// by its speed and performs the moments it passes.
void AdvanceTimeLines();
// Performs moment `moment` (an index) of time line `line` with self and other.
void PerformMoment(CInstance* self, CInstance* other, int line, int moment);
// The index of the moment at `step`, made (empty) when there is none.
int AddMoment(int line, int step);
// Removes the moment at exactly `step`, if there is one.
void DeleteMoment(int line, int step);
// Forgets every compiled moment (game data cleared).
void ClearTimeLineActions();

void RegisterTimeLineFunctions();
