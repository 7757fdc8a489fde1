// The operators of the language, shared by the executor and constant folding.
#pragma once

#include <string_view>

#include "code/Code_Phase1.h"
#include "code/Code_Value.h"

// Absolute tolerance of real comparisons.
constexpr double kCompareEpsilon = 1e-13;

// Longest string that concatenation and repetition build; beyond it the
// operation fails with kStringTooLong instead of exhausting memory.
constexpr double kMaxStringLength = 256.0 * 1024 * 1024;
constexpr const char* kStringTooLong = "String too long.";

// Byte-wise ordering of two strings: negative, 0 or positive.
int CompareText(std::string_view a, std::string_view b);

// Applies a one-operand operator; returns null or the error text.
const char* ApplyUnary(int op, const RValue& a, RValue& out);
// Applies a two-operand operator (101 is equality); returns null or the error text.
const char* ApplyBinary(int op, const RValue& left, const RValue& right, RValue& out);
