/*
 * Turns a log header's date and the clock's into calendar days and subtracts them, and writes a
 * date in the header's form. Both dates pass through dayOf, so a bad digit or impossible day ends
 * as nullopt, not a count.
 */
#include "log/log_date.h"

#include <chrono>
#include <cstdio>

namespace vornel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number the digits at [at, at + count) of `text` spell; -1 if any is not a digit.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  int n = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!isDigit(text[i])) return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

std::optional<std::chrono::sys_days> dayOf(int year, int month, int day) {
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // The signed values are tested because a -1 from digitsAt, cast to unsigned, may leave any value
  // in month or day; ok() then refuses days such as 02-30.
  if (year <= 0 || month <= 0 || day <= 0 || !date.ok()) return std::nullopt;
  return std::chrono::sys_days{date};
}

std::optional<std::chrono::sys_days> headerDay(std::string_view text) {
  if (text.size() == 10 && text[2] == '-' && text[5] == '-') {
    return dayOf(digitsAt(text, 6, 4), digitsAt(text, 0, 2), digitsAt(text, 3, 2));
  }
  if (text.size() == 8 && text[2] == '/' && text[5] == '/') {
    // A -1 must stay -1: added to 2000 it would pass as 1999.
    const int yy = digitsAt(text, 6, 2);
    // A two-digit year of a board before 2000; 00 to 79 only past it.
    return dayOf(yy < 0 ? -1 : (yy >= 80 ? 1900 : 2000) + yy, digitsAt(text, 0, 2),
                 digitsAt(text, 3, 2));
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> daysBefore(std::string_view logDate, const CalendarDate& today) {
  const auto log = headerDay(logDate);
  const auto now = dayOf(today.year, today.month, today.day);
  if (!log || !now) return std::nullopt;
  // Whole days: 12-31-2026 seen from 01-02-2027 gives 2.
  return static_cast<int>((*now - *log).count());
}

std::string logDateText(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  return text;
}

}  // namespace vornel
