// Extension packages as the game runs them: their constants defined, their
// library functions defined through the external-call layer and their code
// files split into functions and compiled, once before the game starts;
// their initialisation and finalisation functions at every game start and
// end; a call of an extension function by number from game code.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The functions of a code file: (external name, body) for every "#define"
// section, bodies joined with CR LF.
std::vector<std::pair<std::string, std::string>> SplitExtensionCode(const std::vector<uint8_t>& text);

// The preparation step; false after a fatal compilation error.
bool PrepareExtensionPackages();
// At every game start and end; false after a fatal error.
bool InitExtensionPackages();
bool FinalExtensionPackages();
// Forgets the prepared functions (game data cleared).
void ClearExtensionFunctions();
// Lets game code find, count and call extension functions.
void InstallExtensionHooks();
