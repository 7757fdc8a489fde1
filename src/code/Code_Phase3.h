// Phase three: the parser turns the bound token list into the code tree.
#pragma once

#include <vector>

#include "code/Code_Phase2.h"

class CCode;

bool CodePhase3(CCode& code, const std::vector<RToken2>& tokens);
