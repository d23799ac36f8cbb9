/*
 * Turns calendar dates into day numbers counted from 1970-01-01 and back, and reads MM-DD-YYYY
 * text into a date. Both conversions take out whole four-year cycles first and step through the
 * rest by year and month, so a distant date costs no more than a near one. They share isLeap and
 * daysInMonth, which keeps them each other's inverse.
 */
#include "log/date_count.h"

namespace vornel {
namespace {

constexpr std::int64_t secondsPerDay = 86400;
constexpr std::int64_t daysPerFourYears = 4 * 365 + 1;

bool isLeap(int year) { return year % 4 == 0; }

// C++ division rounds toward zero; this rounds down, also below zero. For 1967, floorDiv(-1, 4) is
// -1, so the cycle starts in 1964 and the year loop still counts forward.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

int daysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && isLeap(year)) return 29;
  return days[month - 1];
}

std::int64_t dayNumberOf(const CalendarDate& date) {
  // Whole four-year cycles from 1968 (a leap year), then the years and
  // months of the last one.
  const std::int64_t fromCycle = date.year - 1968;
  const std::int64_t cycles = floorDiv(fromCycle, 4);
  std::int64_t days = cycles * daysPerFourYears;
  for (int y = static_cast<int>(1968 + cycles * 4); y < date.year; ++y)
    days += isLeap(y) ? 366 : 365;
  for (int m = 1; m < date.month; ++m) days += daysInMonth(date.year, m);
  days += date.day - 1;
  return days - (365 + 366);  // 1968 and 1969
}

CalendarDate dateOfDayNumber(std::int64_t dayNumber) {
  std::int64_t days = dayNumber + 365 + 366;  // from 1968-01-01
  const std::int64_t cycles = floorDiv(days, daysPerFourYears);
  // Leaves 0 to 1460, before 1968 too. Day 0 gives 731, less 366 and 365: 1970-01-01.
  days -= cycles * daysPerFourYears;
  CalendarDate date;
  date.year = static_cast<int>(1968 + cycles * 4);
  while (days >= (isLeap(date.year) ? 366 : 365)) days -= isLeap(date.year++) ? 366 : 365;
  date.month = 1;
  while (days >= daysInMonth(date.year, date.month)) days -= daysInMonth(date.year, date.month++);
  date.day = static_cast<int>(days) + 1;
  return date;
}

std::int64_t countOfDayNumber(std::int64_t dayNumber) { return dayNumber * secondsPerDay + 1; }

std::optional<CalendarDate> readDateText(std::string_view text) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return std::nullopt;
  int digits[8];
  std::size_t k = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 2 || i == 5) continue;
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    digits[k++] = text[i] - '0';
  }
  const CalendarDate date{digits[4] * 1000 + digits[5] * 100 + digits[6] * 10 + digits[7],
                          digits[0] * 10 + digits[1], digits[2] * 10 + digits[3]};
  // The month is checked before daysInMonth uses it to index its table.
  if (date.month < 1 || date.month > 12) return std::nullopt;
  if (date.day < 1 || date.day > daysInMonth(date.year, date.month)) return std::nullopt;
  return date;
}

}  // namespace vornel
