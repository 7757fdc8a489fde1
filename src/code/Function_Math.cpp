/*
 * Implements the built-in math, random, string and geometry functions and registers them from one
 * table. A shared RandomState drives a 32-bit linear congruential generator that every random
 * function advances, so random_set_seed repeats the same sequence. Functions of reals are written
 * once as a RealFunction. Templates wrap each into a handler that reads its arguments as reals and
 * a pure form for calls whose arguments are already reals; the Finite variants report non-finite
 * results and give 0. RegisterMathFunctions must run before any of these names can be called.
 */
#include "code/Function_Math.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <numbers>
#include <string_view>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Operator.h"

// Shared generator state; each draw advances it once.
uint32_t RandomState = 0;

double RandomReal() {
  // The product wraps modulo 2^32, and dividing by 2^32 maps the state into [0, 1).
  RandomState = RandomState * 134775813u + 1u;
  return RandomState / 4294967296.0;
}

int32_t RandomInt(int32_t m) {
  RandomState = RandomState * 134775813u + 1u;
  // The high 32 bits of state * m fall in [0, m) for positive m: state 2^31 and m = 10 give 5.
  uint64_t product = static_cast<uint64_t>(RandomState) * static_cast<uint32_t>(m);
  return static_cast<int32_t>(static_cast<uint32_t>(product >> 32));
}

void Randomize() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Nanoseconds of the monotonic clock, truncated to their low 32 bits.
  RandomState = static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000000000u + ts.tv_nsec);
}

// Rounds half up on the shortest round-trip decimal digits of x rather than on its binary value; a
// non-finite x gives an empty string.
std::string FixedText(double x, int decimals) {
  if (!std::isfinite(x)) return "";
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  std::string digits(buf, res.ptr);
  bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  size_t dot = digits.find('.');
  std::string whole = dot == std::string::npos ? digits : digits.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : digits.substr(dot + 1);
  // Only the first dropped digit decides: 2.675 with 2 decimals has frac 675 and digit 5, so 267
  // becomes 268 and the text 2.68.
  bool roundUp = frac.size() > static_cast<size_t>(decimals) && frac[decimals] >= '5';
  frac.resize(decimals, '0');
  std::string all = whole + frac;
  if (roundUp) {
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0 && all[i] == '9') all[i--] = '0';
    if (i < 0)
      all.insert(all.begin(), '1');
    else
      ++all[i];
  }
  std::string text = all.substr(0, all.size() - decimals);
  if (decimals > 0) text += "." + all.substr(all.size() - decimals);
  // A value that rounds to all zeros loses its minus sign: -0.04 with 1 decimal gives 0.0.
  if (negative && all.find_first_not_of('0') != std::string::npos) text.insert(text.begin(), '-');
  return text;
}

namespace {

// Floor and ceiling as 32-bit integers (wrapping), safe for any double.
int32_t Floor32(double x) { return RoundToInt32(std::floor(x)); }
int32_t Ceil32(double x) { return RoundToInt32(std::ceil(x)); }

void SetText(RValue& r, std::string_view s) { r.SetString(RString(s)); }

// Results of undefined or overflowing operations report and give 0.
void Checked(RValue& result, double v, const char* message) {
  if (std::isfinite(v)) {
    result.SetReal(v);
  } else {
    GameError(message);
    result.SetReal(0.0);
  }
}

// ---- type tests and random numbers ----
BUILTIN(FnIsReal) { result.SetReal(BoolReal(args[0].IsReal())); }
BUILTIN(FnIsString) { result.SetReal(BoolReal(args[0].IsString())); }
BUILTIN(FnRandom) { result.SetReal(ArgReal(args, 0) * RandomReal()); }
BUILTIN(FnRandomRange) {
  result.SetReal(ArgReal(args, 0) + RandomReal() * (ArgReal(args, 1) - ArgReal(args, 0)));
}
BUILTIN(FnIrandom) {
  // irandom(x) draws from 0..floor(x): x = 5 gives m = 6.
  int32_t m = static_cast<int32_t>(static_cast<uint32_t>(Floor32(ArgReal(args, 0))) + 1u);
  result.SetReal(RandomInt(m));
}
BUILTIN(FnIrandomRange) {
  int32_t lo = Floor32(ArgReal(args, 0)), hi = Floor32(ArgReal(args, 1));
  // irandom_range(2, 5) gives m = 4 and results 2..5.
  int32_t m = static_cast<int32_t>(static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u);
  result.SetReal(static_cast<double>(lo) + RandomInt(m));
}
// Only the low 32 bits of the integer become the state.
BUILTIN(FnRandomSetSeed) { RandomState = static_cast<uint32_t>(static_cast<uint64_t>(ArgInt64(args, 0))); }
// The state reads back as a signed 32-bit value.
BUILTIN(FnRandomGetSeed) { result.SetReal(static_cast<int32_t>(RandomState)); }
BUILTIN(FnRandomize) { Randomize(); }
BUILTIN(FnChoose) {
  // With no arguments the result is left untouched; otherwise RandomInt(argc) picks the argument
  // returned.
  if (argc <= 0) return;
  int32_t i = RandomInt(argc);
  if (i >= 0 && i < argc) result = args[i];
}

// ---- functions of reals ----
// One computation serves the handler (arguments read as reals) and the
// pure form that calls with real arguments take.
using RealFunction = double (*)(const double* a, int argc);

inline void ReadReals(const RValue* args, double* a) {
  // Every slot is filled, so F can index its arguments by position without checking argc.
  for (int i = 0; i < kMaxFunctionArgs; ++i) a[i] = ArgReal(args, i);
}
template <RealFunction F>
BUILTIN(Real) {
  double a[kMaxFunctionArgs];
  ReadReals(args, a);
  result.SetReal(F(a, argc));
}
template <RealFunction F>
const RValue* PureReal(const double* a, int argc, RValue& tmp) {
  tmp.AssignReal(F(a, argc));
  return &tmp;
}
// Undefined or overflowing results report Message and give 0; the pure
// form leaves those to the handler.
template <RealFunction F, const char* Message>
BUILTIN(Finite) {
  double a[kMaxFunctionArgs];
  ReadReals(args, a);
  Checked(result, F(a, argc), Message);
}
template <RealFunction F>
const RValue* PureFinite(const double* a, int argc, RValue& tmp) {
  const double v = F(a, argc);
  // Returning nullptr sends the call to the Finite handler, which reports the error.
  if (!std::isfinite(v)) return nullptr;
  tmp.AssignReal(v);
  return &tmp;
}

double AbsOf(const double* a, int) { return std::fabs(a[0]); }
// Rounds through a 64-bit integer, so the result is always integral.
double RoundOf(const double* a, int) { return static_cast<double>(RoundToInt64(a[0])); }
double FloorOf(const double* a, int) { return Floor32(a[0]); }
double CeilOf(const double* a, int) { return Ceil32(a[0]); }
// Values within kCompareEpsilon of zero count as zero.
double SignOf(const double* a, int) { return a[0] <= -kCompareEpsilon ? -1.0 : a[0] >= kCompareEpsilon ? 1.0 : 0.0; }
// Keeps the sign of x, so -2.75 gives -0.75; infinities and NaN give 0.
double FracOf(const double* a, int) { return std::isfinite(a[0]) ? a[0] - std::trunc(a[0]) : 0.0; }
double SqrtOf(const double* a, int) { return std::sqrt(a[0]); }
double SqrOf(const double* a, int) { return a[0] * a[0]; }
double ExpOf(const double* a, int) { return std::exp(a[0]); }
double LnOf(const double* a, int) { return std::log(a[0]); }
double Log2Of(const double* a, int) { return std::log2(a[0]); }
double Log10Of(const double* a, int) { return std::log10(a[0]); }
double SinOf(const double* a, int) { return std::sin(a[0]); }
double CosOf(const double* a, int) { return std::cos(a[0]); }
double TanOf(const double* a, int) { return std::tan(a[0]); }
double ArcsinOf(const double* a, int) { return std::asin(a[0]); }
double ArccosOf(const double* a, int) { return std::acos(a[0]); }
double ArctanOf(const double* a, int) { return std::atan(a[0]); }
double Arctan2Of(const double* a, int) { return std::atan2(a[0], a[1]); }
double DegToRadOf(const double* a, int) { return a[0] * 0.017453292519943295769; }
double RadToDegOf(const double* a, int) { return a[0] * 57.295779513082320877; }
double PowerOf(const double* a, int) { return std::pow(a[0], a[1]); }
double LognOf(const double* a, int) {
  const double n = a[0], x = a[1];
  // An invalid base or argument yields NaN, which the Finite wrapper then reports; logn(2, 8) is
  // 3.
  return (n > 0 && n != 1 && x > 0) ? std::log(x) / std::log(n) : NAN;
}
double MeanOf(const double* a, int argc) {
  // An empty argument list averages to 0.
  if (argc <= 0) return 0;
  double sum = 0;
  for (int i = 0; i < argc; ++i) sum += a[i];
  return sum / argc;
}

constexpr char kSqrtError[] = "Cannot apply sqrt to negative number.";
constexpr char kExpError[] = "Error in function exp().";
constexpr char kLnError[] = "Error in function ln().";
constexpr char kLog2Error[] = "Error in function log2().";
constexpr char kLog10Error[] = "Error in function log10().";
constexpr char kArcsinError[] = "Error in function arcsin().";
constexpr char kArccosError[] = "Error in function arccos().";
constexpr char kArctanError[] = "Error in function arctan().";
constexpr char kArctan2Error[] = "Error in function arctan2().";
constexpr char kPowerError[] = "Error in function power().";
constexpr char kLognError[] = "Error in function logn().";

// ---- aggregates ----
RValue MinOf(int argc, const RValue* a) {
  if (argc <= 0) return RValue();
  RValue r = a[0];
  for (int i = 1; i < argc; ++i) {
    // The kind of the current minimum chooses numeric or text comparison; the negated test lets a
    // NaN argument replace the minimum.
    if (r.IsReal() ? !(a[i].real >= r.real) : CompareText(a[i].str.view(), r.str.view()) < 0) r = a[i];
  }
  return r;
}
RValue MaxOf(int argc, const RValue* a) {
  if (argc <= 0) return RValue();
  RValue r = a[0];
  for (int i = 1; i < argc; ++i) {
    if (r.IsReal() ? a[i].real > r.real : CompareText(a[i].str.view(), r.str.view()) > 0) r = a[i];
  }
  return r;
}
// MinOf and MaxOf over reals.
double RealMinOf(const double* a, int argc) {
  // With no arguments the result is 0; a NaN argument replaces the minimum here as well.
  double r = argc > 0 ? a[0] : 0;
  for (int i = 1; i < argc; ++i)
    if (!(a[i] >= r)) r = a[i];
  return r;
}
double RealMaxOf(const double* a, int argc) {
  double r = argc > 0 ? a[0] : 0;
  for (int i = 1; i < argc; ++i)
    if (a[i] > r) r = a[i];
  return r;
}
BUILTIN(FnMin) { result = MinOf(argc, args); }
BUILTIN(FnMax) { result = MaxOf(argc, args); }
// min3 and max3 always compare the first three arguments, whatever argc is.
BUILTIN(FnMin3) { result = MinOf(3, args); }
BUILTIN(FnMax3) { result = MaxOf(3, args); }
// Returns the first argument with fewer than half the values below it and at least half at or
// below it. For 5, 1, 3, 3, half is 2 and the first 3 has 1 value below and 3 at or below. Even
// counts give the lower middle; no arguments leave the result unset.
BUILTIN(FnMedian) {
  const double half = argc / 2.0;
  for (int i = 0; i < argc; ++i) {
    int below = 0, notAbove = 0;
    for (int k = 0; k < argc; ++k) {
      if (ArgReal(args, k) < ArgReal(args, i)) ++below;
      if (ArgReal(args, k) <= ArgReal(args, i)) ++notAbove;
    }
    if (below < half && notAbove >= half) {
      result = args[i];
      return;
    }
  }
}

// ---- conversion and strings ----
BUILTIN(FnReal) {
  if (args[0].IsReal()) {
    result.SetReal(ArgReal(args, 0));
    return;
  }
  double v = 0;
  // Text that does not parse reports an error and gives 0.
  if (!TextToReal(ArgText(args, 0), v)) {
    GameError("Error in function real().");
    v = 0;
  }
  result.SetReal(v);
}
BUILTIN(FnString) {
  if (args[0].IsString())
    result = args[0];
  else
    SetText(result, RealToText(ArgReal(args, 0), '.'));
}
BUILTIN(FnStringFormat) {
  if (args[0].IsString()) {
    result = args[0];
    return;
  }
  int64_t total = ArgInt64(args, 1);
  int64_t dec = ArgInt64(args, 2);
  // Decimals are clamped to 0..18 before formatting.
  dec = dec < 0 ? 0 : dec > 18 ? 18 : dec;
  std::string text = FixedText(ArgReal(args, 0), static_cast<int>(dec));
  // string_format(3.14159, 8, 2) gives 3.14 padded on the left with spaces to 8 characters; a
  // non-finite value or a width beyond kMaxStringLength gives ERROR.
  if (text.empty() || total > static_cast<int64_t>(kMaxStringLength)) {
    SetText(result, "ERROR");
    return;
  }
  if (total > static_cast<int64_t>(text.size())) text.insert(0, static_cast<size_t>(total) - text.size(), ' ');
  SetText(result, text);
}
BUILTIN(FnChr) {
  // Only the low 8 bits of the code are kept, so 321 gives the byte 65.
  char c = static_cast<char>(static_cast<uint8_t>(static_cast<uint64_t>(ArgInt64(args, 0))));
  SetText(result, std::string_view(&c, 1));
}
BUILTIN(FnOrd) {
  // Empty text gives 0; otherwise the first byte is read as unsigned.
  result.SetReal(ArgText(args, 0).empty() ? 0 : static_cast<unsigned char>(ArgText(args, 0)[0]));
}
BUILTIN(FnStringLength) { result.SetReal(static_cast<double>(ArgText(args, 0).size())); }
BUILTIN(FnStringPos) {
  std::string_view sub = ArgText(args, 0), s = ArgText(args, 1);
  // An empty search string leaves the result unset; positions are 1-based, and 0 means not found.
  if (sub.empty()) return;
  size_t p = s.find(sub);
  result.SetReal(p == std::string_view::npos ? 0 : static_cast<double>(p + 1));
}
// Positions are 1-based; the index is rounded and raised to at least 1, and the count is cut to
// what remains, so (hello, 4, 10) gives lo. A count of 0 or less, or a start past the end, gives
// empty text.
std::string_view Copy(std::string_view s, double indexReal, double countReal) {
  int64_t index = RoundToInt64(indexReal), count = RoundToInt64(countReal);
  if (index < 1) index = 1;
  const int64_t len = static_cast<int64_t>(s.size());
  if (count <= 0 || index > len) return {};
  return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(std::min(count, len - index + 1)));
}
BUILTIN(FnStringCopy) { SetText(result, Copy(ArgText(args, 0), ArgReal(args, 1), ArgReal(args, 2))); }
BUILTIN(FnStringCharAt) { SetText(result, Copy(ArgText(args, 0), ArgReal(args, 1), 1)); }
BUILTIN(FnStringDelete) {
  std::string s = ArgText(args, 0).str();
  int64_t index = ArgInt64(args, 1), count = ArgInt64(args, 2);
  const int64_t len = static_cast<int64_t>(s.size());
  // An index outside 1..length or a count of 0 or less leaves the text unchanged.
  if (index >= 1 && index <= len && count > 0)
    s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(std::min(count, len - index + 1)));
  SetText(result, s);
}
BUILTIN(FnStringInsert) {
  // The length check comes first; on overflow the error is reported and the target text is
  // returned as it was.
  if (static_cast<double>(ArgText(args, 1).size()) + static_cast<double>(ArgText(args, 0).size()) >
      kMaxStringLength) {
    GameError(kStringTooLong);
    result = args[1];
    return;
  }
  std::string s = ArgText(args, 1).str();
  int64_t index = ArgInt64(args, 2);
  const int64_t len = static_cast<int64_t>(s.size());
  // The index is clamped to 1..length+1, where length+1 appends.
  index = index < 1 ? 1 : index > len ? len + 1 : index;
  s.insert(static_cast<size_t>(index - 1), ArgText(args, 0));
  SetText(result, s);
}
template <bool Upper>
BUILTIN(FnStringCase) {
  std::string s = ArgText(args, 0).str();
  // Only ASCII letters change case; other bytes pass unchanged.
  for (char& c : s) {
    if (Upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!Upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  SetText(result, s);
}
BUILTIN(FnStringRepeat) {
  RValue count(ArgReal(args, 1)), out;
  // Repetition goes through the multiply operator with a number and a text, so its rules and
  // length errors are the operator's; an error gives empty text.
  if (const char* error = ApplyBinary(kOpMultiply, count, RValue(ArgText(args, 0)), out)) {
    GameError(error);
    SetText(result, "");
    return;
  }
  SetText(result, out.str.view());
}
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
template <bool Letters, bool Digits>
BUILTIN(FnStringFilter) {
  std::string s;
  for (char c : ArgText(args, 0).view())
    if ((Letters && IsLetter(c)) || (Digits && IsDigitChar(c))) s += c;
  SetText(result, s);
}
std::string Replace(std::string_view s, std::string_view sub, std::string_view with, bool all) {
  // An empty search string returns the text unchanged.
  if (sub.empty()) return std::string(s);
  // Only a replace-all that grows the text can exceed the limit. Occurrences are counted first and
  // the new size is computed in double; if too long, the error is reported and the original
  // returned.
  if (all && with.size() > sub.size()) {
    double count = 0;
    for (size_t p = s.find(sub); p != std::string_view::npos; p = s.find(sub, p + sub.size())) ++count;
    if (static_cast<double>(s.size()) + count * static_cast<double>(with.size() - sub.size()) > kMaxStringLength) {
      GameError(kStringTooLong);
      return std::string(s);
    }
  }
  std::string out;
  size_t from = 0;
  for (;;) {
    size_t p = s.find(sub, from);
    if (p == std::string_view::npos) break;
    // Matches are non-overlapping, left to right: replacing aa with b in aaa gives ba.
    out.append(s.substr(from, p - from)).append(with);
    from = p + sub.size();
    if (!all) break;
  }
  out.append(s.substr(from));
  return out;
}
BUILTIN(FnStringReplace) {
  SetText(result, Replace(ArgText(args, 0), ArgText(args, 1), ArgText(args, 2), false));
}
BUILTIN(FnStringReplaceAll) {
  SetText(result, Replace(ArgText(args, 0), ArgText(args, 1), ArgText(args, 2), true));
}
BUILTIN(FnStringCount) {
  std::string_view sub = ArgText(args, 0), s = ArgText(args, 1);
  if (sub.empty()) return;
  int n = 0;
  // Counts non-overlapping matches, so aa occurs twice in aaaa.
  for (size_t p = s.find(sub); p != std::string_view::npos; p = s.find(sub, p + sub.size())) ++n;
  result.SetReal(n);
}

// ---- geometry ----
double PointDistanceOf(const double* a, int) {
  const double dx = a[2] - a[0], dy = a[3] - a[1];
  return std::sqrt(dx * dx + dy * dy);
}
double PointDirectionOf(const double* a, int) {
  const double dx = a[2] - a[0], dy = a[3] - a[1];
  // Vertical lines give an exact 90 or 270; y grows downward, so a target below (dy > 0) is 270.
  if (dx == 0) return dy > 0 ? 270.0 : dy < 0 ? 90.0 : 0.0;
  const double deg = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  // Maps the atan2 angle into [0, 360) with y flipped: dx = 1, dy = -1 gives atan2 -45 and a
  // result of 45.
  return deg > 0 ? 360.0 - deg : 0.0 - deg;
}
double Snap(double b) {
  double n = static_cast<double>(RoundToInt64(b));
  // Results within 0.0001 of an integer become that integer, so lengthdir_x(10, 90) gives exactly
  // 0 instead of a tiny cosine remainder.
  return std::fabs(b - n) < 0.0001 ? n : b;
}
double LengthdirXOf(const double* a, int) { return Snap(a[0] * std::cos(a[1] * std::numbers::pi / 180.0)); }
// Negated so that a direction of 90 points up on the downward y axis.
double LengthdirYOf(const double* a, int) { return Snap(-a[0] * std::sin(a[1] * std::numbers::pi / 180.0)); }

#define REAL(name, f) {name, Real<f>, PureReal<f>}
#define FINITE(name, f, message) {name, Finite<f, message>, PureFinite<f>}

// Entries with a third field also carry a pure form; min, max, min3 and max3 use the real-only
// versions for it.
const BuiltinEntry kMathFunctions[] = {
    {"is_real", FnIsReal}, {"is_string", FnIsString}, {"random", FnRandom},
    {"random_range", FnRandomRange}, {"irandom", FnIrandom}, {"irandom_range", FnIrandomRange},
    {"random_set_seed", FnRandomSetSeed}, {"random_get_seed", FnRandomGetSeed},
    {"randomize", FnRandomize}, {"choose", FnChoose},
    REAL("abs", AbsOf), REAL("round", RoundOf), REAL("floor", FloorOf), REAL("ceil", CeilOf),
    REAL("sign", SignOf), REAL("frac", FracOf), FINITE("sqrt", SqrtOf, kSqrtError), REAL("sqr", SqrOf),
    FINITE("exp", ExpOf, kExpError), FINITE("ln", LnOf, kLnError), FINITE("log2", Log2Of, kLog2Error),
    FINITE("log10", Log10Of, kLog10Error), REAL("sin", SinOf), REAL("cos", CosOf), REAL("tan", TanOf),
    FINITE("arcsin", ArcsinOf, kArcsinError), FINITE("arccos", ArccosOf, kArccosError),
    FINITE("arctan", ArctanOf, kArctanError), FINITE("arctan2", Arctan2Of, kArctan2Error),
    REAL("degtorad", DegToRadOf), REAL("radtodeg", RadToDegOf), FINITE("power", PowerOf, kPowerError),
    FINITE("logn", LognOf, kLognError),
    {"min", FnMin, PureReal<RealMinOf>}, {"max", FnMax, PureReal<RealMaxOf>},
    {"min3", FnMin3, PureReal<RealMinOf>}, {"max3", FnMax3, PureReal<RealMaxOf>}, REAL("mean", MeanOf),
    {"median", FnMedian},
    {"real", FnReal}, {"string", FnString}, {"string_format", FnStringFormat}, {"chr", FnChr},
    {"ord", FnOrd}, {"string_length", FnStringLength}, {"string_pos", FnStringPos},
    {"string_copy", FnStringCopy}, {"string_char_at", FnStringCharAt},
    {"string_delete", FnStringDelete}, {"string_insert", FnStringInsert},
    {"string_lower", FnStringCase<false>}, {"string_upper", FnStringCase<true>},
    {"string_repeat", FnStringRepeat}, {"string_letters", FnStringFilter<true, false>},
    {"string_digits", FnStringFilter<false, true>},
    {"string_lettersdigits", FnStringFilter<true, true>}, {"string_replace", FnStringReplace},
    {"string_replace_all", FnStringReplaceAll}, {"string_count", FnStringCount},
    REAL("point_distance", PointDistanceOf), REAL("point_direction", PointDirectionOf),
    REAL("lengthdir_x", LengthdirXOf), REAL("lengthdir_y", LengthdirYOf),
};

#undef REAL
#undef FINITE

}  // namespace

void RegisterMathFunctions() {
  // The entry count is computed from the array size, so adding an entry to the table is enough to
  // register it.
  RegisterFunctions(kMathFunctions, sizeof kMathFunctions / sizeof kMathFunctions[0]);
}
