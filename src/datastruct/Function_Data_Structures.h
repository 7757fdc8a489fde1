// The ds_ built-in functions over the data structures.
#pragma once

void RegisterDataStructureFunctions();
