#include "code/Function_Math.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <numbers>
#include <string_view>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Operator.h"

uint32_t RandomState = 0;

double RandomReal() {
  RandomState = RandomState * 134775813u + 1u;
  return RandomState / 4294967296.0;
}

int32_t RandomInt(int32_t m) {
  RandomState = RandomState * 134775813u + 1u;
  uint64_t product = static_cast<uint64_t>(RandomState) * static_cast<uint32_t>(m);
  return static_cast<int32_t>(static_cast<uint32_t>(product >> 32));
}

void Randomize() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  RandomState = static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000000000u + ts.tv_nsec);
}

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
  int32_t m = static_cast<int32_t>(static_cast<uint32_t>(Floor32(ArgReal(args, 0))) + 1u);
  result.SetReal(RandomInt(m));
}
BUILTIN(FnIrandomRange) {
  int32_t lo = Floor32(ArgReal(args, 0)), hi = Floor32(ArgReal(args, 1));
  int32_t m = static_cast<int32_t>(static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u);
  result.SetReal(static_cast<double>(lo) + RandomInt(m));
}
BUILTIN(FnRandomSetSeed) { RandomState = static_cast<uint32_t>(static_cast<uint64_t>(ArgInt64(args, 0))); }
BUILTIN(FnRandomGetSeed) { result.SetReal(static_cast<int32_t>(RandomState)); }
BUILTIN(FnRandomize) { Randomize(); }
BUILTIN(FnChoose) {
  if (argc <= 0) return;
  int32_t i = RandomInt(argc);
  if (i >= 0 && i < argc) result = args[i];
}

// ---- arithmetic ----
BUILTIN(FnAbs) { result.SetReal(std::fabs(ArgReal(args, 0))); }
BUILTIN(FnRound) { result.SetReal(static_cast<double>(ArgInt64(args, 0))); }
BUILTIN(FnFloor) { result.SetReal(Floor32(ArgReal(args, 0))); }
BUILTIN(FnCeil) { result.SetReal(Ceil32(ArgReal(args, 0))); }
BUILTIN(FnSign) {
  double x = ArgReal(args, 0);
  result.SetReal(x <= -kCompareEpsilon ? -1.0 : x >= kCompareEpsilon ? 1.0 : 0.0);
}
BUILTIN(FnFrac) {
  double x = ArgReal(args, 0);
  result.SetReal(std::isfinite(x) ? x - std::trunc(x) : 0.0);
}
BUILTIN(FnSqrt) { Checked(result, std::sqrt(ArgReal(args, 0)), "Cannot apply sqrt to negative number."); }
BUILTIN(FnSqr) { result.SetReal(ArgReal(args, 0) * ArgReal(args, 0)); }
BUILTIN(FnExp) { Checked(result, std::exp(ArgReal(args, 0)), "Error in function exp()."); }
BUILTIN(FnLn) { Checked(result, std::log(ArgReal(args, 0)), "Error in function ln()."); }
BUILTIN(FnLog2) { Checked(result, std::log2(ArgReal(args, 0)), "Error in function log2()."); }
BUILTIN(FnLog10) { Checked(result, std::log10(ArgReal(args, 0)), "Error in function log10()."); }
BUILTIN(FnSin) { result.SetReal(std::sin(ArgReal(args, 0))); }
BUILTIN(FnCos) { result.SetReal(std::cos(ArgReal(args, 0))); }
BUILTIN(FnTan) { result.SetReal(std::tan(ArgReal(args, 0))); }
BUILTIN(FnArcsin) { Checked(result, std::asin(ArgReal(args, 0)), "Error in function arcsin()."); }
BUILTIN(FnArccos) { Checked(result, std::acos(ArgReal(args, 0)), "Error in function arccos()."); }
BUILTIN(FnArctan) { Checked(result, std::atan(ArgReal(args, 0)), "Error in function arctan()."); }
BUILTIN(FnArctan2) {
  Checked(result, std::atan2(ArgReal(args, 0), ArgReal(args, 1)), "Error in function arctan2().");
}
BUILTIN(FnDegToRad) { result.SetReal(ArgReal(args, 0) * 0.017453292519943295769); }
BUILTIN(FnRadToDeg) { result.SetReal(ArgReal(args, 0) * 57.295779513082320877); }
BUILTIN(FnPower) {
  Checked(result, std::pow(ArgReal(args, 0), ArgReal(args, 1)), "Error in function power().");
}
BUILTIN(FnLogn) {
  double n = ArgReal(args, 0), x = ArgReal(args, 1);
  double v = (n > 0 && n != 1 && x > 0) ? std::log(x) / std::log(n) : NAN;
  Checked(result, v, "Error in function logn().");
}

// ---- aggregates ----
RValue MinOf(int argc, const RValue* a) {
  if (argc <= 0) return RValue();
  RValue r = a[0];
  for (int i = 1; i < argc; ++i) {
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
BUILTIN(FnMin) { result = MinOf(argc, args); }
BUILTIN(FnMax) { result = MaxOf(argc, args); }
BUILTIN(FnMin3) { result = MinOf(3, args); }
BUILTIN(FnMax3) { result = MaxOf(3, args); }
BUILTIN(FnMean) {
  if (argc <= 0) return;
  double sum = 0;
  for (int i = 0; i < argc; ++i) sum += ArgReal(args, i);
  result.SetReal(sum / argc);
}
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
  dec = dec < 0 ? 0 : dec > 18 ? 18 : dec;
  std::string text = FixedText(ArgReal(args, 0), static_cast<int>(dec));
  if (text.empty() || total > static_cast<int64_t>(kMaxStringLength)) {
    SetText(result, "ERROR");
    return;
  }
  if (total > static_cast<int64_t>(text.size())) text.insert(0, static_cast<size_t>(total) - text.size(), ' ');
  SetText(result, text);
}
BUILTIN(FnChr) {
  char c = static_cast<char>(static_cast<uint8_t>(static_cast<uint64_t>(ArgInt64(args, 0))));
  SetText(result, std::string_view(&c, 1));
}
BUILTIN(FnOrd) {
  result.SetReal(ArgText(args, 0).empty() ? 0 : static_cast<unsigned char>(ArgText(args, 0)[0]));
}
BUILTIN(FnStringLength) { result.SetReal(static_cast<double>(ArgText(args, 0).size())); }
BUILTIN(FnStringPos) {
  std::string_view sub = ArgText(args, 0), s = ArgText(args, 1);
  if (sub.empty()) return;
  size_t p = s.find(sub);
  result.SetReal(p == std::string_view::npos ? 0 : static_cast<double>(p + 1));
}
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
  if (index >= 1 && index <= len && count > 0)
    s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(std::min(count, len - index + 1)));
  SetText(result, s);
}
BUILTIN(FnStringInsert) {
  if (static_cast<double>(ArgText(args, 1).size()) + static_cast<double>(ArgText(args, 0).size()) >
      kMaxStringLength) {
    GameError(kStringTooLong);
    result = args[1];
    return;
  }
  std::string s = ArgText(args, 1).str();
  int64_t index = ArgInt64(args, 2);
  const int64_t len = static_cast<int64_t>(s.size());
  index = index < 1 ? 1 : index > len ? len + 1 : index;
  s.insert(static_cast<size_t>(index - 1), ArgText(args, 0));
  SetText(result, s);
}
template <bool Upper>
BUILTIN(FnStringCase) {
  std::string s = ArgText(args, 0).str();
  for (char& c : s) {
    if (Upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!Upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  SetText(result, s);
}
BUILTIN(FnStringRepeat) {
  RValue count(ArgReal(args, 1)), out;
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
  if (sub.empty()) return std::string(s);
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
  for (size_t p = s.find(sub); p != std::string_view::npos; p = s.find(sub, p + sub.size())) ++n;
  result.SetReal(n);
}

// ---- geometry ----
BUILTIN(FnPointDistance) {
  double dx = ArgReal(args, 2) - ArgReal(args, 0), dy = ArgReal(args, 3) - ArgReal(args, 1);
  result.SetReal(std::sqrt(dx * dx + dy * dy));
}
BUILTIN(FnPointDirection) {
  double dx = ArgReal(args, 2) - ArgReal(args, 0), dy = ArgReal(args, 3) - ArgReal(args, 1);
  if (dx == 0) {
    result.SetReal(dy > 0 ? 270.0 : dy < 0 ? 90.0 : 0.0);
    return;
  }
  double deg = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  result.SetReal(deg > 0 ? 360.0 - deg : 0.0 - deg);
}
double Snap(double b) {
  double n = static_cast<double>(RoundToInt64(b));
  return std::fabs(b - n) < 0.0001 ? n : b;
}
BUILTIN(FnLengthdirX) {
  result.SetReal(Snap(ArgReal(args, 0) * std::cos(ArgReal(args, 1) * std::numbers::pi / 180.0)));
}
BUILTIN(FnLengthdirY) {
  result.SetReal(Snap(-ArgReal(args, 0) * std::sin(ArgReal(args, 1) * std::numbers::pi / 180.0)));
}

const BuiltinEntry kMathFunctions[] = {
    {"is_real", FnIsReal}, {"is_string", FnIsString}, {"random", FnRandom},
    {"random_range", FnRandomRange}, {"irandom", FnIrandom}, {"irandom_range", FnIrandomRange},
    {"random_set_seed", FnRandomSetSeed}, {"random_get_seed", FnRandomGetSeed},
    {"randomize", FnRandomize}, {"choose", FnChoose},
    {"abs", FnAbs}, {"round", FnRound}, {"floor", FnFloor}, {"ceil", FnCeil}, {"sign", FnSign},
    {"frac", FnFrac}, {"sqrt", FnSqrt}, {"sqr", FnSqr}, {"exp", FnExp}, {"ln", FnLn},
    {"log2", FnLog2}, {"log10", FnLog10}, {"sin", FnSin}, {"cos", FnCos}, {"tan", FnTan},
    {"arcsin", FnArcsin}, {"arccos", FnArccos}, {"arctan", FnArctan}, {"arctan2", FnArctan2},
    {"degtorad", FnDegToRad}, {"radtodeg", FnRadToDeg}, {"power", FnPower}, {"logn", FnLogn},
    {"min", FnMin}, {"max", FnMax}, {"min3", FnMin3}, {"max3", FnMax3}, {"mean", FnMean},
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
    {"point_distance", FnPointDistance}, {"point_direction", FnPointDirection},
    {"lengthdir_x", FnLengthdirX}, {"lengthdir_y", FnLengthdirY},
};

}  // namespace

void RegisterMathFunctions() {
  RegisterFunctions(kMathFunctions, sizeof kMathFunctions / sizeof kMathFunctions[0]);
}
