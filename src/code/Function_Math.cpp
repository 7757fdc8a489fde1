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

using Args = RValue*;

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
void FnIsReal(CInstance*, CInstance*, int, Args a, RValue& r) { r.SetReal(BoolReal(a[0].IsReal())); }
void FnIsString(CInstance*, CInstance*, int, Args a, RValue& r) { r.SetReal(BoolReal(a[0].IsString())); }
void FnRandom(CInstance*, CInstance*, int, Args a, RValue& r) { r.SetReal(a[0].real * RandomReal()); }
void FnRandomRange(CInstance*, CInstance*, int, Args a, RValue& r) {
  r.SetReal(a[0].real + RandomReal() * (a[1].real - a[0].real));
}
void FnIrandom(CInstance*, CInstance*, int, Args a, RValue& r) {
  int32_t m = static_cast<int32_t>(static_cast<uint32_t>(Floor32(a[0].real)) + 1u);
  r.SetReal(RandomInt(m));
}
void FnIrandomRange(CInstance*, CInstance*, int, Args a, RValue& r) {
  int32_t lo = Floor32(a[0].real), hi = Floor32(a[1].real);
  int32_t m = static_cast<int32_t>(static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u);
  r.SetReal(static_cast<double>(lo) + RandomInt(m));
}
void FnRandomSetSeed(CInstance*, CInstance*, int, Args a, RValue&) {
  RandomState = static_cast<uint32_t>(static_cast<uint64_t>(RoundToInt64(a[0].real)));
}
void FnRandomGetSeed(CInstance*, CInstance*, int, Args, RValue& r) {
  r.SetReal(static_cast<int32_t>(RandomState));
}
void FnRandomize(CInstance*, CInstance*, int, Args, RValue&) { Randomize(); }
void FnChoose(CInstance*, CInstance*, int argc, Args a, RValue& r) {
  if (argc <= 0) return;
  int32_t i = RandomInt(argc);
  if (i >= 0 && i < argc) r = a[i];
}

// ---- arithmetic ----
void FnAbs(CInstance*, CInstance*, int, Args a, RValue& r) { r.SetReal(std::fabs(a[0].real)); }
void FnRound(CInstance*, CInstance*, int, Args a, RValue& r) {
  r.SetReal(static_cast<double>(RoundToInt64(a[0].real)));
}
void FnFloor(CInstance*, CInstance*, int, Args a, RValue& r) { r.SetReal(Floor32(a[0].real)); }
void FnCeil(CInstance*, CInstance*, int, Args a, RValue& r) { r.SetReal(Ceil32(a[0].real)); }
void FnSign(CInstance*, CInstance*, int, Args a, RValue& r) {
  double x = a[0].real;
  r.SetReal(x <= -kCompareEpsilon ? -1.0 : x >= kCompareEpsilon ? 1.0 : 0.0);
}
void FnFrac(CInstance*, CInstance*, int, Args a, RValue& r) {
  double x = a[0].real;
  r.SetReal(std::isfinite(x) ? x - std::trunc(x) : 0.0);
}
void FnSqrt(CInstance*, CInstance*, int, Args a, RValue& r) {
  Checked(r, std::sqrt(a[0].real), "Cannot apply sqrt to negative number.");
}
void FnSqr(CInstance*, CInstance*, int, Args a, RValue& r) { r.SetReal(a[0].real * a[0].real); }
void FnExp(CInstance*, CInstance*, int, Args a, RValue& r) { Checked(r, std::exp(a[0].real), "Error in function exp()."); }
void FnLn(CInstance*, CInstance*, int, Args a, RValue& r) { Checked(r, std::log(a[0].real), "Error in function ln()."); }
void FnLog2(CInstance*, CInstance*, int, Args a, RValue& r) { Checked(r, std::log2(a[0].real), "Error in function log2()."); }
void FnLog10(CInstance*, CInstance*, int, Args a, RValue& r) {
  Checked(r, std::log10(a[0].real), "Error in function log10().");
}
void FnSin(CInstance*, CInstance*, int, Args a, RValue& r) { r.SetReal(std::sin(a[0].real)); }
void FnCos(CInstance*, CInstance*, int, Args a, RValue& r) { r.SetReal(std::cos(a[0].real)); }
void FnTan(CInstance*, CInstance*, int, Args a, RValue& r) { r.SetReal(std::tan(a[0].real)); }
void FnArcsin(CInstance*, CInstance*, int, Args a, RValue& r) {
  Checked(r, std::asin(a[0].real), "Error in function arcsin().");
}
void FnArccos(CInstance*, CInstance*, int, Args a, RValue& r) {
  Checked(r, std::acos(a[0].real), "Error in function arccos().");
}
void FnArctan(CInstance*, CInstance*, int, Args a, RValue& r) {
  Checked(r, std::atan(a[0].real), "Error in function arctan().");
}
void FnArctan2(CInstance*, CInstance*, int, Args a, RValue& r) {
  Checked(r, std::atan2(a[0].real, a[1].real), "Error in function arctan2().");
}
void FnDegToRad(CInstance*, CInstance*, int, Args a, RValue& r) { r.SetReal(a[0].real * 0.017453292519943295769); }
void FnRadToDeg(CInstance*, CInstance*, int, Args a, RValue& r) { r.SetReal(a[0].real * 57.295779513082320877); }
void FnPower(CInstance*, CInstance*, int, Args a, RValue& r) {
  Checked(r, std::pow(a[0].real, a[1].real), "Error in function power().");
}
void FnLogn(CInstance*, CInstance*, int, Args a, RValue& r) {
  double n = a[0].real, x = a[1].real;
  double v = (n > 0 && n != 1 && x > 0) ? std::log(x) / std::log(n) : NAN;
  Checked(r, v, "Error in function logn().");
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
void FnMin(CInstance*, CInstance*, int argc, Args a, RValue& r) { r = MinOf(argc, a); }
void FnMax(CInstance*, CInstance*, int argc, Args a, RValue& r) { r = MaxOf(argc, a); }
void FnMin3(CInstance*, CInstance*, int, Args a, RValue& r) { r = MinOf(3, a); }
void FnMax3(CInstance*, CInstance*, int, Args a, RValue& r) { r = MaxOf(3, a); }
void FnMean(CInstance*, CInstance*, int argc, Args a, RValue& r) {
  if (argc <= 0) return;
  double sum = 0;
  for (int i = 0; i < argc; ++i) sum += a[i].real;
  r.SetReal(sum / argc);
}
void FnMedian(CInstance*, CInstance*, int argc, Args a, RValue& r) {
  const double half = argc / 2.0;
  for (int i = 0; i < argc; ++i) {
    int below = 0, notAbove = 0;
    for (int k = 0; k < argc; ++k) {
      if (a[k].real < a[i].real) ++below;
      if (a[k].real <= a[i].real) ++notAbove;
    }
    if (below < half && notAbove >= half) {
      r = a[i];
      return;
    }
  }
}

// ---- conversion and strings ----
void FnReal(CInstance*, CInstance*, int, Args a, RValue& r) {
  if (a[0].IsReal()) {
    r.SetReal(a[0].real);
    return;
  }
  double v = 0;
  if (!TextToReal(a[0].str.view(), v)) {
    GameError("Error in function real().");
    v = 0;
  }
  r.SetReal(v);
}
void FnString(CInstance*, CInstance*, int, Args a, RValue& r) {
  if (a[0].IsString())
    r = a[0];
  else
    SetText(r, RealToText(a[0].real, '.'));
}
void FnStringFormat(CInstance*, CInstance*, int, Args a, RValue& r) {
  if (a[0].IsString()) {
    r = a[0];
    return;
  }
  int64_t total = RoundToInt64(a[1].real);
  int64_t dec = RoundToInt64(a[2].real);
  dec = dec < 0 ? 0 : dec > 18 ? 18 : dec;
  std::string text = FixedText(a[0].real, static_cast<int>(dec));
  if (text.empty() || total > static_cast<int64_t>(kMaxStringLength)) {
    SetText(r, "ERROR");
    return;
  }
  if (total > static_cast<int64_t>(text.size())) text.insert(0, static_cast<size_t>(total) - text.size(), ' ');
  SetText(r, text);
}
void FnChr(CInstance*, CInstance*, int, Args a, RValue& r) {
  char c = static_cast<char>(static_cast<uint8_t>(static_cast<uint64_t>(RoundToInt64(a[0].real))));
  SetText(r, std::string_view(&c, 1));
}
void FnOrd(CInstance*, CInstance*, int, Args a, RValue& r) {
  r.SetReal(a[0].str.empty() ? 0 : static_cast<unsigned char>(a[0].str[0]));
}
void FnStringLength(CInstance*, CInstance*, int, Args a, RValue& r) { r.SetReal(static_cast<double>(a[0].str.size())); }
void FnStringPos(CInstance*, CInstance*, int, Args a, RValue& r) {
  std::string_view sub = a[0].str.view(), s = a[1].str.view();
  if (sub.empty()) return;
  size_t p = s.find(sub);
  r.SetReal(p == std::string_view::npos ? 0 : static_cast<double>(p + 1));
}
std::string_view Copy(std::string_view s, double indexReal, double countReal) {
  int64_t index = RoundToInt64(indexReal), count = RoundToInt64(countReal);
  if (index < 1) index = 1;
  const int64_t len = static_cast<int64_t>(s.size());
  if (count <= 0 || index > len) return {};
  return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(std::min(count, len - index + 1)));
}
void FnStringCopy(CInstance*, CInstance*, int, Args a, RValue& r) { SetText(r, Copy(a[0].str.view(), a[1].real, a[2].real)); }
void FnStringCharAt(CInstance*, CInstance*, int, Args a, RValue& r) { SetText(r, Copy(a[0].str.view(), a[1].real, 1)); }
void FnStringDelete(CInstance*, CInstance*, int, Args a, RValue& r) {
  std::string s = a[0].str.str();
  int64_t index = RoundToInt64(a[1].real), count = RoundToInt64(a[2].real);
  const int64_t len = static_cast<int64_t>(s.size());
  if (index >= 1 && index <= len && count > 0)
    s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(std::min(count, len - index + 1)));
  SetText(r, s);
}
void FnStringInsert(CInstance*, CInstance*, int, Args a, RValue& r) {
  std::string s = a[1].str.str();
  int64_t index = RoundToInt64(a[2].real);
  const int64_t len = static_cast<int64_t>(s.size());
  index = index < 1 ? 1 : index > len ? len + 1 : index;
  s.insert(static_cast<size_t>(index - 1), a[0].str.view());
  SetText(r, s);
}
template <bool Upper>
void FnStringCase(CInstance*, CInstance*, int, Args a, RValue& r) {
  std::string s = a[0].str.str();
  for (char& c : s) {
    if (Upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!Upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  SetText(r, s);
}
void FnStringRepeat(CInstance*, CInstance*, int, Args a, RValue& r) {
  RValue count(a[1].real), out;
  if (const char* error = ApplyBinary(kOpMultiply, count, RValue(a[0].str), out)) {
    GameError(error);
    SetText(r, "");
    return;
  }
  SetText(r, out.str.view());
}
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
template <bool Letters, bool Digits>
void FnStringFilter(CInstance*, CInstance*, int, Args a, RValue& r) {
  std::string s;
  for (char c : a[0].str.view())
    if ((Letters && IsLetter(c)) || (Digits && IsDigitChar(c))) s += c;
  SetText(r, s);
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
void FnStringReplace(CInstance*, CInstance*, int, Args a, RValue& r) {
  SetText(r, Replace(a[0].str.view(), a[1].str.view(), a[2].str.view(), false));
}
void FnStringReplaceAll(CInstance*, CInstance*, int, Args a, RValue& r) {
  SetText(r, Replace(a[0].str.view(), a[1].str.view(), a[2].str.view(), true));
}
void FnStringCount(CInstance*, CInstance*, int, Args a, RValue& r) {
  std::string_view sub = a[0].str.view(), s = a[1].str.view();
  if (sub.empty()) return;
  int n = 0;
  for (size_t p = s.find(sub); p != std::string_view::npos; p = s.find(sub, p + sub.size())) ++n;
  r.SetReal(n);
}

// ---- geometry ----
void FnPointDistance(CInstance*, CInstance*, int, Args a, RValue& r) {
  double dx = a[2].real - a[0].real, dy = a[3].real - a[1].real;
  r.SetReal(std::sqrt(dx * dx + dy * dy));
}
void FnPointDirection(CInstance*, CInstance*, int, Args a, RValue& r) {
  double dx = a[2].real - a[0].real, dy = a[3].real - a[1].real;
  if (dx == 0) {
    r.SetReal(dy > 0 ? 270.0 : dy < 0 ? 90.0 : 0.0);
    return;
  }
  double deg = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  r.SetReal(deg > 0 ? 360.0 - deg : 0.0 - deg);
}
double Snap(double b) {
  double n = static_cast<double>(RoundToInt64(b));
  return std::fabs(b - n) < 0.0001 ? n : b;
}
void FnLengthdirX(CInstance*, CInstance*, int, Args a, RValue& r) {
  r.SetReal(Snap(a[0].real * std::cos(a[1].real * std::numbers::pi / 180.0)));
}
void FnLengthdirY(CInstance*, CInstance*, int, Args a, RValue& r) {
  r.SetReal(Snap(-a[0].real * std::sin(a[1].real * std::numbers::pi / 180.0)));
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
