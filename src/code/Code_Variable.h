// Reading and assigning variable nodes for the executor.
#pragma once

#include "code/Code_Exec.h"

int ReadVariable(RRun& run, const RToken& node, RValue& out);
int AssignVariable(RRun& run, const RToken& node);
