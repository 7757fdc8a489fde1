/*
 * Holds the program's one settings object and restores its defaults.
 */
#include "shell/Option_Main.h"

GameSettings Settings;

void ResetSettings() { Settings = GameSettings{}; }
