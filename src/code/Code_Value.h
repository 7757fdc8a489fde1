// The value record of the code language and the conversions every part of
// the runner shares: truth, integer rounding, value to text, text to real.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Immutable, reference-counted 8-bit byte string. Copying shares the text, so
// reading a variable never copies it. Single-threaded by design: values never
// cross to the audio thread.
class RString {
 public:
  RString() = default;
  RString(std::string_view s);
  RString(const char* s) : RString(std::string_view(s)) {}
  RString(const std::string& s) : RString(std::string_view(s)) {}
  RString(const RString& o) noexcept : rep_(o.rep_) { Retain(); }
  RString(RString&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  // Inline: every value copied or dropped passes through these.
  RString& operator=(const RString& o) noexcept {
    Rep* shared = o.rep_;  // taken first: o may be this very string
    o.Retain();
    Release();
    rep_ = shared;
    return *this;
  }
  RString& operator=(RString&& o) noexcept {
    if (this != &o) {
      Release();
      rep_ = o.rep_;
      o.rep_ = nullptr;
    }
    return *this;
  }
  ~RString() { Release(); }

  const char* data() const { return rep_ ? rep_->text : ""; }
  size_t size() const { return rep_ ? rep_->len : 0; }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return {data(), size()}; }
  std::string str() const { return std::string(view()); }
  char operator[](size_t i) const { return data()[i]; }
  operator std::string_view() const { return view(); }
  // Back to the empty text.
  void Clear() { Release(); }

  friend bool operator==(const RString& a, const RString& b) {
    return a.rep_ == b.rep_ || a.view() == b.view();
  }
  friend bool operator==(const RString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const RString& a, const char* b) { return a.view() == std::string_view(b); }

 private:
  struct Rep {
    uint32_t refs;
    uint32_t len;
    char text[1];  // len bytes plus a terminator
  };
  void Retain() const {
    if (rep_) ++rep_->refs;
  }
  void Release() {
    if (rep_ && --rep_->refs == 0) std::free(rep_);
    rep_ = nullptr;
  }
  Rep* rep_ = nullptr;
};

// Every expression, variable, argument and function result.
struct RValue {
  static constexpr int32_t kReal = 0;
  static constexpr int32_t kString = 1;

  int32_t kind = kReal;
  double real = 0.0;
  RString str;

  RValue() = default;
  RValue(double r) : real(r) {}
  RValue(RString s) : kind(kString), str(std::move(s)) {}
  RValue(const char* s) : kind(kString), str(s) {}
  RValue(std::string_view s) : kind(kString), str(s) {}
  RValue(const std::string& s) : kind(kString), str(s) {}

  bool IsString() const { return kind == kString; }
  bool IsReal() const { return kind != kString; }
  // Making a real or a string leaves the other field as it was: callers that
  // read the field they want without checking the kind rely on that.
  void SetReal(double r) {
    kind = kReal;
    real = r;
  }
  void SetString(RString s) {
    kind = kString;
    str = std::move(s);
  }
  // The value becomes the real r with no text, as a newly made real is.
  void AssignReal(double r) {
    kind = kReal;
    real = r;
    str.Clear();
  }
};

// A real is true at 0.5 or more; true results are 1, false 0.
inline bool IsTrue(double r) { return r >= 0.5; }
inline bool IsTrue(const RValue& v) { return v.real >= 0.5; }
inline double BoolReal(bool b) { return b ? 1.0 : 0.0; }

// Rounds to the nearest integer, halves to even, saturating: NaN gives 0,
// values beyond the 64-bit range give the nearest end. The one conversion
// from double to integer used everywhere.
int64_t RoundToInt64Slow(double r);
inline int64_t RoundToInt64(double r) {
  // Whole numbers in range (ids, indices, counts: nearly every call) need no
  // rounding; NaN and the rest take the full road. The processor's
  // truncation gives INT64_MIN for NaN and values out of range, which only
  // -2^63 itself converts back to.
#if defined(__SSE2__)
  const int64_t i = _mm_cvttsd_si64(_mm_set_sd(r));
  if (static_cast<double>(i) == r) return i;
#else
  if (r > -9007199254740992.0 && r < 9007199254740992.0) {
    const int64_t i = static_cast<int64_t>(r);
    if (static_cast<double>(i) == r) return i;
  }
#endif
  return RoundToInt64Slow(r);
}
// The low 32 bits of RoundToInt64 (array indices, ids, counts, most arguments).
inline int32_t RoundToInt32(double r) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(RoundToInt64(r))));
}
// Boolean variables and fields: true when the rounded value is above 0.5.
inline bool ToBoolField(double r) { return RoundToInt64(r) > 0; }

// The decimal separator of the user's regional settings, read once from a
// private locale object (the global locale is never changed).
char DecimalSeparator();
void SetDecimalSeparator(char c);  // for tests and explicit configuration

// Display text of a real with the given decimal separator: integral values
// as plain digits, others with two decimals after rounding to 10 significant
// digits (halves away from zero on the decimal digits).
std::string RealToText(double r, char separator);
// Display text of a value (strings as they are; reals with the regional
// decimal separator).
std::string ValueToText(const RValue& v);

// Strict text to real: blanks trimmed, empty gives 0, otherwise an optional
// sign, digits with an optional "." and fraction, an optional exponent.
// Returns false (and sets out to 0) for any other text.
bool TextToReal(std::string_view text, double& out);
