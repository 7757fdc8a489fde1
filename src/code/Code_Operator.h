// The operators of the language, shared by the executor and constant folding.
#pragma once

#include <string_view>

#include "code/Code_Lexer.h"
#include "code/Code_Value.h"

// Absolute tolerance of real comparisons.
constexpr double kCompareEpsilon = 1e-13;

// Longest string that concatenation and repetition build; beyond it the
// operation fails with kStringTooLong instead of exhausting memory.
constexpr double kMaxStringLength = 256.0 * 1024 * 1024;
constexpr const char* kStringTooLong = "String too long.";

// Byte-wise ordering of two strings: negative, 0 or positive.
int CompareText(std::string_view a, std::string_view b);

// A comparison operator (101 is equality) applied to the difference d of
// its operands, within the tolerance.
inline bool CompareResult(int op, double d) {
  constexpr double e = kCompareEpsilon;
  switch (op) {
    case kTokAssign:
    case kOpEqual: return d > -e && d < e;
    case kOpNotEqual: return d < -e || d > e;
    case kOpLess: return d < -e;
    case kOpLessEqual: return d <= e;
    case kOpGreaterEqual: return d >= -e;
    case kOpGreater: return d > e;
  }
  return false;
}

// The common case, inline: two reals under an operator that cannot fail.
// False leaves the operation to ApplyBinaryGeneral.
inline bool ApplyRealBinary(int op, double l, double r, double& out) {
  switch (op) {
    case kOpPlus: out = l + r; return true;
    case kOpMinus: out = l - r; return true;
    case kOpMultiply: out = l * r; return true;
    case kOpAnd: out = BoolReal(IsTrue(l) && IsTrue(r)); return true;
    case kOpOr: out = BoolReal(IsTrue(l) || IsTrue(r)); return true;
    case kOpXor: out = BoolReal(IsTrue(l) != IsTrue(r)); return true;
    case kTokAssign:
    case kOpEqual:
    case kOpNotEqual:
    case kOpLess:
    case kOpLessEqual:
    case kOpGreaterEqual:
    case kOpGreater: out = BoolReal(CompareResult(op, l - r)); return true;
  }
  return false;
}

// The operator of a compound assignment token (+= is kOpPlus); 0 for others.
int CompoundOperator(int assign);
// Applies a one-operand operator; returns null or the error text.
const char* ApplyUnary(int op, const RValue& a, RValue& out);
// Applies a two-operand operator (101 is equality) to any operands; returns
// null or the error text.
const char* ApplyBinaryGeneral(int op, const RValue& left, const RValue& right, RValue& out);
// The same, with two reals under a plain operator handled inline.
inline const char* ApplyBinary(int op, const RValue& left, const RValue& right, RValue& out) {
  double v;
  if (left.IsReal() && right.IsReal() && ApplyRealBinary(op, left.real, right.real, v)) {
    out.SetReal(v);
    return nullptr;
  }
  return ApplyBinaryGeneral(op, left, right, out);
}
