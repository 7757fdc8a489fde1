/*
 * Evaluates the language's operators on real and string values. Each Apply function either writes
 * the result to out and returns null, or returns an error text and leaves out as it was.
 * Comparisons take two reals or two strings. Arithmetic takes reals, except that + joins two
 * strings and a real times a string repeats it. div and mod share a quotient truncated toward zero
 * and wrapped to 32 bits; bitwise operators and shifts work on values rounded to 64-bit integers.
 */
#include "code/Code_Operator.h"

#include <cmath>
#include <cstdint>
#include <string>

// Byte-wise and case-sensitive; only the sign of the result is meaningful.
int CompareText(std::string_view a, std::string_view b) { return a.compare(b); }

namespace {

bool Compare(int op, const RValue& l, const RValue& r, RValue& out) {
  // Comparing a real with a string fails, which the caller turns into "Cannot compare arguments."
  if (l.IsString() != r.IsString()) return false;
  double d;
  if (l.IsString())
    d = CompareText(l.str.view(), r.str.view());
  else
    d = l.real - r.real;
  out.SetReal(BoolReal(CompareResult(op, d)));
  return true;
}

// The truncated quotient of div and mod: toward zero, wrapped to 32 bits.
int32_t TruncatedQuotient(double l, double r) {
  // For -7 / 2 the quotient -3.5 truncates to -3; a quotient of 2^32 + 5 wraps to 5.
  double q = std::trunc(l / r);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(RoundToInt64(q))));
}

double Shift(bool left, double value, double count) {
  // The value is unsigned here, so a right shift fills with zeros even when the value is negative.
  uint64_t v = static_cast<uint64_t>(RoundToInt64(value));
  // Only the count's low byte is used, read as signed. 300 becomes 44; a negative byte keeps its
  // low five bits, so 200 reads as -56 and shifts by 8; counts of 64 to 127 give 0.
  int8_t c = static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint64_t>(RoundToInt64(count))));
  int n = c;
  if (c < 0)
    n = c & 31;
  else if (c >= 64)
    return 0.0;
  uint64_t result = left ? v << n : v >> n;
  // The result is read back as signed, so 1 << 63 gives a negative number.
  return static_cast<double>(static_cast<int64_t>(result));
}

}  // namespace

const char* ApplyUnary(int op, const RValue& a, RValue& out) {
  if (a.IsString()) return "Wrong type of arguments to unary operator.";
  switch (op) {
    case kOpNot: out.SetReal(IsTrue(a.real) ? 0.0 : 1.0); return nullptr;
    case kOpPlus: out.SetReal(a.real); return nullptr;
    case kOpMinus: out.SetReal(-a.real); return nullptr;
    // Works on the rounded integer, so ~5 gives -6.
    case kOpBitNot: out.SetReal(static_cast<double>(~RoundToInt64(a.real))); return nullptr;
  }
  return "Internal error: unknown unary operator.";
}

const char* ApplyBinaryGeneral(int op, const RValue& l, const RValue& r, RValue& out) {
  const bool reals = l.IsReal() && r.IsReal();
  switch (op) {
    case kTokAssign:
    case kOpEqual:
    case kOpNotEqual:
    case kOpLess:
    case kOpLessEqual:
    case kOpGreaterEqual:
    case kOpGreater:
      return Compare(op, l, r, out) ? nullptr : "Cannot compare arguments.";
    case kOpAnd:
      if (!reals) return "Wrong type of arguments for &&.";
      out.SetReal(BoolReal(IsTrue(l.real) && IsTrue(r.real)));
      return nullptr;
    case kOpOr:
      if (!reals) return "Wrong type of arguments for ||.";
      out.SetReal(BoolReal(IsTrue(l.real) || IsTrue(r.real)));
      return nullptr;
    case kOpXor:
      if (!reals) return "Wrong type of arguments for ^^.";
      out.SetReal(BoolReal(IsTrue(l.real) != IsTrue(r.real)));
      return nullptr;
    case kOpPlus:
      if (reals) {
        out.SetReal(l.real + r.real);
      } else if (l.IsString() && r.IsString()) {
        // The lengths are summed as doubles, so the check itself cannot overflow.
        if (static_cast<double>(l.str.size()) + static_cast<double>(r.str.size()) > kMaxStringLength)
          return kStringTooLong;
        std::string s;
        s.reserve(l.str.size() + r.str.size());
        s.append(l.str.view()).append(r.str.view());
        out.SetString(RString(s));
      } else {
        return "Wrong type of arguments to +.";
      }
      return nullptr;
    case kOpMinus:
      if (!reals) return "Wrong type of arguments to -.";
      out.SetReal(l.real - r.real);
      return nullptr;
    case kOpMultiply:
      if (reals) {
        out.SetReal(l.real * r.real);
        return nullptr;
      }
      // Only a real times a string repeats it; "ab" * 3 is a type error.
      if (l.IsReal() && r.IsString()) {
        int64_t n = RoundToInt64(l.real);
        std::string s;
        // A count of zero or less yields the empty string; 3 * "ab" yields "ababab".
        if (n > 0) {
          if (static_cast<double>(n) * static_cast<double>(r.str.size()) > kMaxStringLength)
            return kStringTooLong;
          s.reserve(static_cast<size_t>(n) * r.str.size());
          for (int64_t i = 0; i < n; ++i) s.append(r.str.view());
        }
        // The count stays in the real field (the string operation keeps it).
        out.kind = RValue::kString;
        out.real = l.real;
        out.str = RString(s);
        return nullptr;
      }
      return "Wrong type of arguments to *.";
    case kOpDivide:
      if (!reals) return "Wrong type of arguments to /.";
      if (r.real == 0) return "Division by 0.";
      out.SetReal(l.real / r.real);
      return nullptr;
    case kOpDiv:
      if (!reals) return "Wrong type of arguments to div.";
      if (r.real == 0) return "Division by 0.";
      out.SetReal(TruncatedQuotient(l.real, r.real));
      return nullptr;
    case kOpMod:
      if (!reals) return "Wrong type of arguments to mod.";
      if (r.real == 0) return "Modulo by 0.";
      // The remainder takes the left operand's sign and keeps fractions: -7 mod 2 is -1, and 7.5
      // mod 2 is 1.5.
      out.SetReal(l.real - TruncatedQuotient(l.real, r.real) * r.real);
      return nullptr;
    case kOpBitOr:
    case kOpBitAnd:
    case kOpBitXor: {
      if (!reals)
        return op == kOpBitOr ? "Wrong type of arguments for |."
               : op == kOpBitAnd ? "Wrong type of arguments for &."
                                 : "Wrong type of arguments for ^.";
      int64_t a = RoundToInt64(l.real), b = RoundToInt64(r.real);
      int64_t v = op == kOpBitOr ? (a | b) : op == kOpBitAnd ? (a & b) : (a ^ b);
      out.SetReal(static_cast<double>(v));
      return nullptr;
    }
    case kOpShiftLeft:
    case kOpShiftRight:
      if (!reals)
        return op == kOpShiftLeft ? "Wrong type of arguments for <<." : "Wrong type of arguments for >>.";
      out.SetReal(Shift(op == kOpShiftLeft, l.real, r.real));
      return nullptr;
  }
  return "Internal error: unknown binary operator.";
}

// Returns 0 for any token that is not a compound assignment, including plain assignment.
int CompoundOperator(int assign) {
  switch (assign) {
    case kTokAddAssign: return kOpPlus;
    case kTokSubAssign: return kOpMinus;
    case kTokMulAssign: return kOpMultiply;
    case kTokDivAssign: return kOpDivide;
    case kTokOrAssign: return kOpBitOr;
    case kTokAndAssign: return kOpBitAnd;
    case kTokXorAssign: return kOpBitXor;
  }
  return 0;
}
