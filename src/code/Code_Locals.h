// Phase four: binds names declared with "var" to the run's locals, turns
// variables with a constant designator into fast nodes and folds constant
// operations.
#pragma once

class CCode;

bool ResolveLocals(CCode& code);
