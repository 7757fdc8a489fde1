// Dynamic code (execute_string, execute_file), debug messages, program
// priority and the date functions.
#pragma once

#include <cstdint>
#include <string>

// ---- dates: reals counting days since 30 December 1899, the fraction is the time of day ----
struct RDateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};
bool ValidDate(int64_t year, int64_t month, int64_t day);
bool ValidTime(int64_t hour, int64_t minute, int64_t second);
double EncodeDate(int year, int month, int day);
// Splits a date; values outside years 1..9999 are clamped to that range.
RDateParts DecodeDate(double date);
double DateNow();

void RegisterMiscFunctions();
