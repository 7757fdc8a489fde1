// The file, directory, INI, registry and program functions of game code.
#pragma once

#include <string>

// Registers the handlers.
void RegisterFileFunctions();
// Closes open files, searches and INI files, and reads secure mode from the
// preferences: at program start (and in tests).
void InitFileSystemState();

// The key of the game's own registry values: "\Software\Ludora\" + game id.
std::string GameRegistryKey();
