// Facts of the run that the file, registry and DLL functions need and that
// other subsystems provide: the game id (set by the loader), the command line
// (set from main) and the run's temporary directory (set when it is made).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamefile/Game_Data.h"  // GameId

extern std::vector<std::string> ProgramArguments;  // argv, program first
extern std::string RunTempDirectory;               // "" until made

// Directory of the running executable, without the final "/".
std::string ProgramDirectory();
// Full path of the running executable.
std::string ProgramPath();
