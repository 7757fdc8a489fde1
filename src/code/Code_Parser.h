// Phase three: the parser turns the bound token list into the code tree.
#pragma once

#include <vector>

#include "code/Code_Binder.h"

class CCode;

bool ParseTokens(CCode& code, const std::vector<RToken2>& tokens);
