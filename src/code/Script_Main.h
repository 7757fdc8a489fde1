// The script table: the game's named programs, called like functions. The
// game-file loader feeds it with ScriptAdd; scripts are compiled once before
// the game starts.
#pragma once

#include <string>
#include <string_view>

class CCode;

// Appends a script and returns its number. An empty name is allowed (the
// loader's records decide); a script is compiled by CompileScripts.
int ScriptAdd(std::string_view name, std::string_view source);
// Marks a script as deleted (its number stays taken).
void ScriptDelete(int s);
// Removes every script.
void ScriptsClear();
int ScriptCount();

// The first existing script with exactly this name, or -1.
int FindScript(std::string_view name);
bool ScriptExists(int s);
// The name, or "<undefined>" when the script does not exist.
std::string ScriptName(int s);
// The source text, or "" when the script does not exist.
std::string ScriptText(int s);
// The compiled unit, compiling it on first use; null when the script does
// not exist or does not compile (the pending code error then holds why).
CCode* ScriptCode(int s);

// Compiles every script in order; the first failure is reported as
// "COMPILATION ERROR in Script: " + name (fatal) and stops.
bool CompileScripts();

void RegisterScriptFunctions();
