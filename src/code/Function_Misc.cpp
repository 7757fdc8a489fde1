/*
 * Built-in handlers for running text as code, debug output, process priority, the window and
 * clipboard, and the date functions, gathered in one name table that RegisterMiscFunctions hands
 * to RegisterFunctions. Dates are reals counting days from 30 December 1899, with the fraction as
 * the time of day. For negative dates the fraction is measured away from zero, so WholeDay,
 * TimeFraction and WithTime split and join them consistently. Calendar work goes through day
 * counts since 1970 plus the kDayOf1970 offset. Date handlers that reject their arguments return
 * without setting result.
 */
#include "code/Function_Misc.h"
#include "code/Code_Hooks.h"

#include <cstdio>
#include <sys/resource.h>
#include <sys/time.h>

#include <clocale>
#include <cmath>
#include <ctime>
#include <fstream>
#include <locale.h>
#include <sstream>

#include "code/Code_Error.h"
#include "code/Code_Operator.h"
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Variable_BuiltIn.h"
#include "platform/Platform.h"


namespace {

// ---- dynamic code ----

// Runs a text as a program with the arguments after the first, reporting a
// compile failure with the given prefix; the arguments are restored after.
void ExecuteText(CInstance* self, CInstance* other, const std::string& text, int argc, RValue* args,
                 RValue& result, const char* compilePrefix) {
  // The frame lives until this function returns, so the text sees the arguments after it both
  // while compiling and while running.
  ArgumentFrame frame(args + 1, argc - 1);
  CCode code(text, false);
  if (!code.Compile()) {
    // Copied first so the message survives ClearCodeError.
    std::string message = Errors.codeText;
    ClearCodeError();
    ReportError(compilePrefix + message, false);
    return;
  }
  RunAndReport(self, other, code, result);
}

BUILTIN(FnExecuteString) {
  // With no argument there is nothing to run, and result stays as passed.
  if (argc < 1) return;
  ExecuteText(self, other, ArgText(args, 0).str(), argc, args, result,
              "COMPILATION ERROR in string to be executed\r");
}

BUILTIN(FnExecuteFile) {
  if (argc < 1) return;
  std::ifstream file(ArgText(args, 0).str(), std::ios::binary);
  if (!file) {
    GameError("Trying to execute non-existing file.");
    return;
  }
  // A code file is read up to the one string cap and no further (a device
  // such as /dev/zero never ends).
  std::string raw;
  char chunk[65536];
  // A short final read sets the fail state but leaves gcount at the bytes it got, so the second
  // test keeps that last chunk; the next pass reads nothing and ends the loop.
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    raw.append(chunk, size_t(file.gcount()));
    // Checked after every chunk, so at most one chunk past the cap is ever held.
    if (static_cast<double>(raw.size()) > kMaxStringLength) {
      GameError(kStringTooLong);
      return;
    }
  }
  // Lines end with CR LF, LF or CR; each is joined followed by a CR.
  std::string text;
  text.reserve(raw.size() + 1);
  size_t start = 0;
  // Example: "a\r\nb\nc" becomes "a\rb\rc\r". A trailing terminator adds no empty line, two in a
  // row such as "\n\n" leave one empty line, and an empty file gives empty text.
  while (start < raw.size()) {
    size_t end = raw.find_first_of("\r\n", start);
    if (end == std::string::npos) end = raw.size();
    text.append(raw, start, end - start).push_back('\r');
    // A CR directly followed by LF counts as a single terminator, so CR LF does not yield an extra
    // empty line.
    if (end < raw.size() && raw[end] == '\r' && end + 1 < raw.size() && raw[end + 1] == '\n') ++end;
    start = end + 1;
  }
  ExecuteText(self, other, text, argc, args, result, "COMPILATION ERROR in file to be executed\r");
}

// One line on stdout in every run mode, and the debug window when there is one.
BUILTIN(FnShowDebugMessage) {
  // Written with fwrite on its exact length, so an embedded zero byte does not cut the text short.
  const std::string text = ValueToText(args[0]);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);  // keeps messages and errors in order when both are piped
  if (CodeHooks.debugMessage) CodeHooks.debugMessage(text);
}

// Best effort through the nice value; never a real-time class.
BUILTIN(FnSetProgramPriority) {
  int nice = 0;
  // Levels 2 and 3 share one nice value, and any level not listed keeps 0, the normal priority.
  switch (ArgInt(args, 0)) {
    case 1: nice = -5; break;
    case 2:
    case 3: nice = -10; break;
    case -1: nice = 5; break;
    case -2: nice = 10; break;
    case -3: nice = 19; break;
  }
  // A negative nice usually needs privilege; the return value is ignored, so a refused call leaves
  // the priority as it was.
  setpriority(PRIO_PROCESS, 0, nice);
}

// ---- calendar ----

constexpr double kMsPerDay = 86400000.0;
// Date reals count from 30 December 1899, so EncodeDate adds this to a days-since-1970 count:
// 2000-01-01 is 10957 since 1970 and 36526 as a date.
constexpr int64_t kDayOf1970 = 25569;  // 1 January 1970 as a day number
// These bounds are what WholeDay clamps to, so decoding always lands in years 1 to 9999.
constexpr int64_t kFirstDay = -693593;  // 1 January 0001
constexpr int64_t kLastDay = 2958465;   // 31 December 9999

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int64_t y, int64_t m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1..12; ValidDate checks the month before calling this.
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1 January 1970 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Counting years from March puts the leap day at the year's end. For 2000-01-01: y becomes 1999,
  // era 4, yoe 399, doy 306, doe 146037, and 4*146097 + 146037 - 719468 is 10957.
  y -= m <= 2;
  // Floor division for negative years, since integer division truncates toward zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  // Inverse of DaysFromCivil: shifts to an era count starting on 1 March of year 0, then recovers
  // year of era, day of year and month. Shifted months 10 and 11 are January and February of the
  // next year.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// The whole day of a date, clamped to the valid years; NaN gives day 0.
int64_t WholeDay(double date) {
  if (std::isnan(date)) return 0;
  // trunc rounds toward zero, so -1.25 belongs to day -1, matching TimeFraction's distance from
  // zero.
  double t = std::trunc(date);
  if (t < kFirstDay) return kFirstDay;
  if (t > kLastDay) return kLastDay;
  return static_cast<int64_t>(t);
}

// The time of day, whatever the sign of the date.
double TimeFraction(double date) {
  // Infinities and NaN have no time of day; returning 0 keeps them from giving NaN hours in
  // DecodeDate.
  if (!std::isfinite(date)) return 0.0;
  // Example: -1.25 gives 0.25, the same time as 1.25.
  return std::fabs(date - std::trunc(date));
}

// Joins a day and a time the way WholeDay and TimeFraction split them: WithTime(-1, 0.25) is
// -1.25.
double WithTime(double day, double time) { return day >= 0 ? day + time : day - time; }

// No range check; callers pass values ValidTime accepted. 12:00:00 gives 0.5.
double EncodeTime(int64_t h, int64_t m, int64_t s) { return (h * 3600 + m * 60 + s) / 86400.0; }

// Weekday with 1 for Sunday up to 7 for Saturday.
int Weekday(int64_t day) { return static_cast<int>(1 + (((day + 6) % 7) + 7) % 7); }

int DayOfYear(const RDateParts& p) {
  return static_cast<int>(DaysFromCivil(p.year, p.month, p.day) - DaysFromCivil(p.year, 1, 1) + 1);
}

int IsoWeeksInYear(int64_t y) {
  // A year has 53 ISO weeks when its p is 4 or the previous year's p is 3. For 2020: 2020 + 505 -
  // 20 + 5 is 2510, and 2510 % 7 is 4.
  auto p = [](int64_t year) { return (year + year / 4 - year / 100 + year / 400) % 7; };
  return 52 + (p(y) == 4 || p(y - 1) == 3 ? 1 : 0);
}

int IsoWeek(double date) {
  const RDateParts p = DecodeDate(date);
  const int64_t day = WholeDay(date);
  const int w = Weekday(day);
  const int iso = w == 1 ? 7 : w - 1;  // Monday 1 .. Sunday 7
  // Example: 1 January 2021 is a Friday, iso 5, so (1 - 5 + 10) / 7 is 0 and the day falls in week
  // 53 of 2020.
  int week = (DayOfYear(p) - iso + 10) / 7;
  if (week < 1) return IsoWeeksInYear(p.year - 1);
  // Late December days whose week's Thursday lies in the next year belong to week 1.
  if (week > IsoWeeksInYear(p.year)) return 1;
  return week;
}

// Moves a date by whole months, keeping the time and clamping the day.
double IncMonths(double date, int64_t months) {
  const RDateParts p = DecodeDate(date);
  // Beyond ten thousand years any result leaves the valid range, and the bound keeps the sum below
  // far from overflow.
  if (months > 120000 || months < -120000) return 0.0;
  int64_t total = static_cast<int64_t>(p.year) * 12 + (p.month - 1) + months;
  // A total that reaches year 0 or below fails ValidDate and gives 0.
  int64_t y = total / 12, m = total % 12 + 1;
  if (!ValidDate(y, m, 1)) return 0.0;
  // Example: 31 January 2021 plus one month gives total 24253, year 2021, month 2, and day 31
  // clamped to 28.
  int64_t d = std::min<int64_t>(p.day, DaysInMonth(y, m));
  return WithTime(EncodeDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)),
                  TimeFraction(date));
}

// Regional short date and long time texts from the user's locale, read into
// a private locale object.
std::string RegionalText(double date, bool withDate, bool withTime) {
  // Made once, from the environment's time settings; if that fails, the null handle makes the code
  // below fall back to strftime under the process's current locale.
  static locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  const RDateParts p = DecodeDate(date);
  std::tm tm{};
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  // Weekday gives 1 for Sunday, while tm_wday counts Sunday as 0.
  tm.tm_wday = Weekday(WholeDay(date)) - 1;
  tm.tm_yday = DayOfYear(p) - 1;
  const char* format = withDate && withTime ? "%x %X" : withDate ? "%x" : "%X";
  char buf[128];
  // strftime returns 0 when the text does not fit in buf, which gives an empty string.
  size_t n = loc ? strftime_l(buf, sizeof buf, format, &tm, loc) : strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

int Compare(double a, double b, double tolerance) {
  // Differences under the tolerance count as equal; otherwise the sign decides -1 or 1.
  if (std::fabs(a - b) < tolerance) return 0;
  return a < b ? -1 : 1;
}

// ---- date handlers ----

BUILTIN(FnDateCurrentDatetime) { result.SetReal(DateNow()); }
BUILTIN(FnDateCurrentDate) { result.SetReal(std::trunc(DateNow())); }
BUILTIN(FnDateCurrentTime) { result.SetReal(TimeFraction(DateNow())); }
BUILTIN(FnDateCreateDatetime) {
  int64_t y = ArgInt64(args, 0), mo = ArgInt64(args, 1), d = ArgInt64(args, 2);
  int64_t h = ArgInt64(args, 3), mi = ArgInt64(args, 4), s = ArgInt64(args, 5);
  // If either check fails, result stays as passed.
  if (!ValidDate(y, mo, d) || !ValidTime(h, mi, s)) return;
  result.SetReal(WithTime(EncodeDate(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d)),
                          EncodeTime(h, mi, s)));
}
BUILTIN(FnDateCreateDate) {
  int64_t y = ArgInt64(args, 0), mo = ArgInt64(args, 1), d = ArgInt64(args, 2);
  if (ValidDate(y, mo, d))
    result.SetReal(EncodeDate(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d)));
}
BUILTIN(FnDateCreateTime) {
  int64_t h = ArgInt64(args, 0), mi = ArgInt64(args, 1), s = ArgInt64(args, 2);
  if (ValidTime(h, mi, s)) result.SetReal(EncodeTime(h, mi, s));
}
BUILTIN(FnDateValidDatetime) {
  result.SetReal(BoolReal(ValidDate(ArgInt64(args, 0), ArgInt64(args, 1), ArgInt64(args, 2)) &&
                          ValidTime(ArgInt64(args, 3), ArgInt64(args, 4), ArgInt64(args, 5))));
}
BUILTIN(FnDateValidDate) {
  result.SetReal(BoolReal(ValidDate(ArgInt64(args, 0), ArgInt64(args, 1), ArgInt64(args, 2))));
}
BUILTIN(FnDateValidTime) {
  result.SetReal(BoolReal(ValidTime(ArgInt64(args, 0), ArgInt64(args, 1), ArgInt64(args, 2))));
}
BUILTIN(FnDateIncYear) {
  int64_t n = ArgInt64(args, 1);
  // The year count is bounded before the multiplication, so the product stays within IncMonths'
  // own bound.
  result.SetReal(n > 10000 || n < -10000 ? 0.0 : IncMonths(ArgReal(args, 0), n * 12));
}
BUILTIN(FnDateIncMonth) { result.SetReal(IncMonths(ArgReal(args, 0), ArgInt64(args, 1))); }
// Per is how many units make a day: date_inc_hour with 6 adds 6/24 = 0.25.
template <int Per>  // units per day
BUILTIN(FnDateInc) {
  result.SetReal(ArgReal(args, 0) + static_cast<double>(ArgInt64(args, 1)) / Per);
}
BUILTIN(FnDateIncWeek) { result.SetReal(ArgReal(args, 0) + 7.0 * static_cast<double>(ArgInt64(args, 1))); }
template <int RDateParts::*Field>
BUILTIN(FnDateGet) {
  // Field points to a member of RDateParts, so one template serves year, month, day, hour, minute
  // and second.
  result.SetReal(DecodeDate(ArgReal(args, 0)).*Field);
}
BUILTIN(FnDateGetWeek) { result.SetReal(IsoWeek(ArgReal(args, 0))); }
BUILTIN(FnDateGetWeekday) { result.SetReal(Weekday(WholeDay(ArgReal(args, 0)))); }
BUILTIN(FnDateGetDayOfYear) { result.SetReal(DayOfYear(DecodeDate(ArgReal(args, 0)))); }
double HourOfYear(double date) {
  RDateParts p = DecodeDate(date);
  // Hours of the days before this one, plus its own hour; midnight of 2 January is hour 24.
  return (DayOfYear(p) - 1) * 24.0 + p.hour;
}
BUILTIN(FnDateGetHourOfYear) { result.SetReal(HourOfYear(ArgReal(args, 0))); }
BUILTIN(FnDateGetMinuteOfYear) {
  result.SetReal(HourOfYear(ArgReal(args, 0)) * 60 + DecodeDate(ArgReal(args, 0)).minute);
}
BUILTIN(FnDateGetSecondOfYear) {
  RDateParts p = DecodeDate(ArgReal(args, 0));
  result.SetReal((HourOfYear(ArgReal(args, 0)) * 60 + p.minute) * 60 + p.second);
}
// Spans: the absolute difference in days scaled by Num/Den.
template <int Num, int Den>
BUILTIN(FnDateSpan) {
  // Num/Den converts days to the unit: 0.5 days is 12 hours with 24/1, and 14 days is 2 weeks with
  // 1/7.
  result.SetReal(std::fabs(ArgReal(args, 0) - ArgReal(args, 1)) * Num / Den);
}
// 365.25 is the mean year length; 30.4375 below is a twelfth of it.
BUILTIN(FnDateYearSpan) { result.SetReal(std::fabs(ArgReal(args, 0) - ArgReal(args, 1)) / 365.25); }
BUILTIN(FnDateMonthSpan) { result.SetReal(std::fabs(ArgReal(args, 0) - ArgReal(args, 1)) / 30.4375); }
// The equality tolerance is one millisecond as a fraction of a day.
BUILTIN(FnDateCompareDatetime) { result.SetReal(Compare(ArgReal(args, 0), ArgReal(args, 1), 1 / kMsPerDay)); }
BUILTIN(FnDateCompareDate) {
  // Whole days differ by at least 1, so the 0.5 tolerance only equates the same day.
  result.SetReal(Compare(static_cast<double>(WholeDay(ArgReal(args, 0))),
                         static_cast<double>(WholeDay(ArgReal(args, 1))), 0.5));
}
BUILTIN(FnDateCompareTime) {
  result.SetReal(Compare(TimeFraction(ArgReal(args, 0)), TimeFraction(ArgReal(args, 1)), 1 / kMsPerDay));
}
BUILTIN(FnDateDateOf) { result.SetReal(static_cast<double>(WholeDay(ArgReal(args, 0)))); }
BUILTIN(FnDateTimeOf) { result.SetReal(TimeFraction(ArgReal(args, 0))); }
BUILTIN(FnDateDatetimeString) {
  // The time part appears only when the date has a non-zero time of day.
  result.SetString(RString(RegionalText(ArgReal(args, 0), true, TimeFraction(ArgReal(args, 0)) != 0)));
}
BUILTIN(FnDateDateString) { result.SetString(RString(RegionalText(ArgReal(args, 0), true, false))); }
BUILTIN(FnDateTimeString) { result.SetString(RString(RegionalText(ArgReal(args, 0), false, true))); }
BUILTIN(FnDateDaysInMonth) {
  RDateParts p = DecodeDate(ArgReal(args, 0));
  result.SetReal(DaysInMonth(p.year, p.month));
}
BUILTIN(FnDateDaysInYear) { result.SetReal(IsLeap(DecodeDate(ArgReal(args, 0)).year) ? 366 : 365); }
BUILTIN(FnDateLeapYear) { result.SetReal(BoolReal(IsLeap(DecodeDate(ArgReal(args, 0)).year))); }
BUILTIN(FnDateIsToday) { result.SetReal(BoolReal(WholeDay(ArgReal(args, 0)) == WholeDay(DateNow()))); }

BUILTIN(FnWindowHandle) { result.SetReal(static_cast<double>(Platform::NativeWindowHandle())); }
BUILTIN(FnSetApplicationTitle) {
  // A non-string title is ignored.
  if (args[0].IsString()) Platform::SetApplicationTitle(ArgText(args, 0));
}
BUILTIN(FnClipboardHasText) { result.SetReal(BoolReal(Platform::ClipboardHasText())); }
BUILTIN(FnClipboardGetText) { result.SetString(RString(Platform::GetClipboardText())); }
BUILTIN(FnClipboardSetText) { Platform::SetClipboardText(ArgText(args, 0)); }

// The date_inc, date_get and span entries reuse one template, differing only in their template
// arguments.
const BuiltinEntry kMiscFunctions[] = {
    {"window_handle", FnWindowHandle},
    {"set_application_title", FnSetApplicationTitle},
    {"clipboard_has_text", FnClipboardHasText},
    {"clipboard_get_text", FnClipboardGetText},
    {"clipboard_set_text", FnClipboardSetText},
    {"execute_string", FnExecuteString},
    {"execute_file", FnExecuteFile},
    {"show_debug_message", FnShowDebugMessage},
    {"set_program_priority", FnSetProgramPriority},
    {"date_current_datetime", FnDateCurrentDatetime},
    {"date_current_date", FnDateCurrentDate},
    {"date_current_time", FnDateCurrentTime},
    {"date_create_datetime", FnDateCreateDatetime},
    {"date_create_date", FnDateCreateDate},
    {"date_create_time", FnDateCreateTime},
    {"date_valid_datetime", FnDateValidDatetime},
    {"date_valid_date", FnDateValidDate},
    {"date_valid_time", FnDateValidTime},
    {"date_inc_year", FnDateIncYear},
    {"date_inc_month", FnDateIncMonth},
    {"date_inc_week", FnDateIncWeek},
    {"date_inc_day", FnDateInc<1>},
    {"date_inc_hour", FnDateInc<24>},
    {"date_inc_minute", FnDateInc<1440>},
    {"date_inc_second", FnDateInc<86400>},
    {"date_get_year", FnDateGet<&RDateParts::year>},
    {"date_get_month", FnDateGet<&RDateParts::month>},
    {"date_get_day", FnDateGet<&RDateParts::day>},
    {"date_get_hour", FnDateGet<&RDateParts::hour>},
    {"date_get_minute", FnDateGet<&RDateParts::minute>},
    {"date_get_second", FnDateGet<&RDateParts::second>},
    {"date_get_week", FnDateGetWeek},
    {"date_get_weekday", FnDateGetWeekday},
    {"date_get_day_of_year", FnDateGetDayOfYear},
    {"date_get_hour_of_year", FnDateGetHourOfYear},
    {"date_get_minute_of_year", FnDateGetMinuteOfYear},
    {"date_get_second_of_year", FnDateGetSecondOfYear},
    {"date_year_span", FnDateYearSpan},
    {"date_month_span", FnDateMonthSpan},
    {"date_week_span", FnDateSpan<1, 7>},
    {"date_day_span", FnDateSpan<1, 1>},
    {"date_hour_span", FnDateSpan<24, 1>},
    {"date_minute_span", FnDateSpan<1440, 1>},
    {"date_second_span", FnDateSpan<86400, 1>},
    {"date_compare_datetime", FnDateCompareDatetime},
    {"date_compare_date", FnDateCompareDate},
    {"date_compare_time", FnDateCompareTime},
    {"date_date_of", FnDateDateOf},
    {"date_time_of", FnDateTimeOf},
    {"date_datetime_string", FnDateDatetimeString},
    {"date_date_string", FnDateDateString},
    {"date_time_string", FnDateTimeString},
    {"date_days_in_month", FnDateDaysInMonth},
    {"date_days_in_year", FnDateDaysInYear},
    {"date_leap_year", FnDateLeapYear},
    {"date_is_today", FnDateIsToday},
};

}  // namespace

bool ValidDate(int64_t year, int64_t month, int64_t day) {
  // DaysInMonth indexes by month, so short-circuit order checks the month range before calling it.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool ValidTime(int64_t hour, int64_t minute, int64_t second) {
  // Seconds stop at 59, so there is no leap second.
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

double EncodeDate(int year, int month, int day) {
  // Example: 1970-01-01 gives 0 + 25569.
  return static_cast<double>(DaysFromCivil(year, month, day) + kDayOf1970);
}

RDateParts DecodeDate(double date) {
  RDateParts p;
  CivilFromDays(WholeDay(date) - kDayOf1970, p.year, p.month, p.day);
  // Rounded to whole milliseconds. A time within half a millisecond of midnight rounds to a full
  // day, which the next line turns into 23:59:59.999 so the hour never reaches 24.
  int64_t ms = std::llround(TimeFraction(date) * kMsPerDay);
  if (ms >= static_cast<int64_t>(kMsPerDay)) ms = static_cast<int64_t>(kMsPerDay) - 1;
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.millisecond = static_cast<int>(ms % 1000);
  return p;
}

double DateNow() {
  timeval tv{};
  // gettimeofday supplies microseconds; localtime_r turns the seconds into local calendar fields
  // without shared static storage.
  gettimeofday(&tv, nullptr);
  std::tm tm{};
  time_t t = tv.tv_sec;
  localtime_r(&t, &tm);
  double day = EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  // tv_usec / 1000 is integer division, so the time has whole milliseconds.
  double ms = ((tm.tm_hour * 60.0 + tm.tm_min) * 60.0 + tm.tm_sec) * 1000.0 + tv.tv_usec / 1000;
  return day + ms / kMsPerDay;
}

void RegisterMiscFunctions() {
  RegisterFunctions(kMiscFunctions, sizeof kMiscFunctions / sizeof kMiscFunctions[0]);
}
