// Named constants: the built-in ones, the extension packages' and the game's
// own. A later definition of a name hides an earlier one.
#pragma once

#include <string>
#include <string_view>

#include "code/Code_Value.h"

void DefineConstant(std::string_view name, const RValue& value);
// The value of the most recently defined constant of this name.
bool FindConstant(std::string_view name, RValue& value);
int ConstantCount();
// The name of the i-th definition (0 <= i < ConstantCount()).
const std::string& ConstantName(int i);

// Defines the built-in constants once (later calls do nothing).
void DefineBuiltinConstants();
// Drops every constant but the built-in ones (a new game's preparation, tests).
void ResetConstants();

// Defines one constant from a name text and a value expression, evaluated
// with a temporary instance. Failures show "Constant name X  is not valid."
// or "Value for constant X  is not valid." and return false.
bool DefineConstantFromTexts(std::string_view name, std::string_view valueText);
