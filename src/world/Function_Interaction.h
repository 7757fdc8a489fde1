// Built-in functions that move instances, test places and shapes against
// the room's instances and (de)activate instances by region.
#pragma once

void RegisterInteractionFunctions();
