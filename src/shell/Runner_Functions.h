// Installs the handlers of every family of built-in functions, once, before
// anything is compiled.
#pragma once

void RegisterAllFunctions();
