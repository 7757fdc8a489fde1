// What the compiler needs from the world: resource names as values and
// trigger constants.
#pragma once

#include <string_view>

// Index of the first resource of that kind (ResourceKind) with exactly that
// name, or -1.
int WorldResourceIndex(int kind, std::string_view name);
// The trigger whose constant has that name, or -1.
int TriggerConstantIndex(std::string_view name);
