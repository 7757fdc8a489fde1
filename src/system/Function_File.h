// The file, directory, INI, registry and program functions of game code.
#pragma once

#include <string>

// Clears the file tables, reads secure mode and registers the handlers.
void RegisterFileFunctions();

// The root of the registry functions whose names end in _ext
// (0 current user, 1 local machine, 2 classes root, 3 users).
extern int RegistryRootExt;

// The key of the game's own registry values: "\Software\Ludora\" + game id.
std::string GameRegistryKey();
