#include "code/Code_Value.h"

#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "code/Code_Memory.h"

// ---- RString ------------------------------------------------------------

RString::RString(std::string_view s) {
  if (s.empty()) return;
  if (s.size() > UINT32_MAX - sizeof(Rep)) throw std::bad_alloc();
  MemoryReserve(int64_t(sizeof(Rep) + s.size()), "a string");
  void* mem = std::malloc(sizeof(Rep) + s.size());
  if (!mem) throw std::bad_alloc();
  rep_ = static_cast<Rep*>(mem);
  rep_->refs = 1;
  rep_->len = static_cast<uint32_t>(s.size());
  std::memcpy(rep_->text, s.data(), s.size());
  rep_->text[s.size()] = '\0';
}

// ---- numbers ------------------------------------------------------------

int64_t RoundToInt64Slow(double r) {
  if (std::isnan(r)) return 0;
  // 2^63 is exactly representable; anything at or beyond it saturates.
  constexpr double kLimit = 9223372036854775808.0;
  if (r >= kLimit) return std::numeric_limits<int64_t>::max();
  if (r < -kLimit) return std::numeric_limits<int64_t>::min();
  // nearbyint rounds halves to even in the default rounding mode.
  double n = std::nearbyint(r);
  if (n >= kLimit) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(n);
}

namespace {

char g_separator = 0;

char ReadLocaleSeparator() {
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (!loc) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  char sep = (radix && radix[0] && !radix[1]) ? radix[0] : '.';
  freelocale(loc);
  return sep;
}

// Digits of |r| rounded to 10 significant digits, with the decimal exponent:
// value = 0.d1d2...d10 * 10^exp10.
struct Decimal {
  char digits[10];
  int exp10;  // position of the decimal point relative to the first digit
};

Decimal ToDecimal10(double a) {
  // Near-exact decimal expansion, then 10 significant digits rounded half
  // away from zero (the platform's printf would round exact ties to even).
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.60e", a);  // d.ddd...e[+-]xx
  const char* e = std::strchr(buf, 'e');
  int exp10 = std::atoi(e + 1) + 1;
  char digits[12];
  digits[0] = buf[0];
  std::memcpy(digits + 1, buf + 2, 10);  // 11 significant digits
  Decimal d{};
  std::memcpy(d.digits, digits, 10);
  if (digits[10] >= '5') {
    int i = 9;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits[0] = '1';
      ++exp10;
    }
  }
  d.exp10 = exp10;
  return d;
}

std::string FixedTwoDecimals(double r, char separator) {
  double a = std::fabs(r);
  Decimal d = ToDecimal10(a);
  // Integer digits then two decimals, rounded half away from zero on the
  // decimal digits (0.125 gives 0.13, 2.675 gives 2.68).
  std::string intPart;
  std::string frac;
  int keep = d.exp10 + 2;  // digits kept: integer part plus two decimals
  // Build the digit string with leading zeros so that exactly `keep` digits
  // (at least 2) remain before rounding.
  std::string all;
  if (d.exp10 < 0) all.assign(-d.exp10, '0');
  all.append(d.digits, 10);
  int intDigits = d.exp10 < 0 ? 0 : d.exp10;
  keep = intDigits + 2;
  std::string kept = all.substr(0, std::min<size_t>(keep, all.size()));
  while (static_cast<int>(kept.size()) < keep) kept.push_back('0');
  bool roundUp = static_cast<size_t>(keep) < all.size() && all[keep] >= '5';
  if (roundUp) {
    int i = keep - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i >= 0)
      ++kept[i];
    else {
      kept.insert(kept.begin(), '1');
      ++intDigits;
    }
  }
  intPart = kept.substr(0, intDigits);
  frac = kept.substr(intDigits);
  if (intPart.empty()) intPart = "0";
  bool zero = kept.find_first_not_of('0') == std::string::npos;
  std::string out;
  if (r < 0 && !zero) out.push_back('-');
  out += intPart;
  out.push_back(separator);
  out += frac;
  return out;
}

std::string ExponentText(double r, char separator) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9E", r);
  std::string s(buf);
  if (separator != '.') {
    size_t p = s.find('.');
    if (p != std::string::npos) s[p] = separator;
  }
  return s;
}

}  // namespace

char DecimalSeparator() {
  if (!g_separator) g_separator = ReadLocaleSeparator();
  return g_separator;
}

void SetDecimalSeparator(char c) { g_separator = c; }

std::string RealToText(double r, char separator) {
  if (std::isnan(r)) return "NAN";
  if (std::isinf(r)) return r > 0 ? "INF" : "-INF";
  constexpr double kLimit = 9223372036854775808.0;
  if (std::fabs(r) < kLimit && std::nearbyint(r) == r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(RoundToInt64(r)));
    return buf;
  }
  // More than 10 integer digits: exponent notation.
  if (std::fabs(r) >= 1e10) {
    Decimal d = ToDecimal10(std::fabs(r));
    if (d.exp10 > 10) return ExponentText(r, separator);
  }
  return FixedTwoDecimals(r, separator);
}

std::string ValueToText(const RValue& v) {
  if (v.IsString()) return v.str.str();
  return RealToText(v.real, DecimalSeparator());
}

bool TextToReal(std::string_view text, double& out) {
  out = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  std::string_view s = text.substr(b, e - b);
  if (s.empty()) return true;

  size_t i = 0;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (s[i] == '+' || s[i] == '-') ++i;
  size_t mantissaDigits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++mantissaDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != s.size()) return false;

  // from_chars rejects a leading '+'.
  std::string_view num = s;
  if (num[0] == '+') num.remove_prefix(1);
  double value = 0;
  auto res = std::from_chars(num.data(), num.data() + num.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    // Overflow gives infinity, underflow zero, as the platform's reader did.
    bool negative = num[0] == '-';
    size_t epos = num.find_first_of("eE");
    bool tiny = epos != std::string_view::npos && num.find('-', epos) != std::string_view::npos;
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    if (negative) value = -value;
  } else if (res.ec != std::errc()) {
    return false;
  }
  out = value;
  return true;
}
