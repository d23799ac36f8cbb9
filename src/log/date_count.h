#pragma once
// Renegade's dates: the count of seconds since 1970 it keeps a day's
// record under, and the MM-DD-YYYY text it writes. Its calendar has a leap
// year in every year divisible by 4, no time zone and no leap seconds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornel {

struct CalendarDate {
  int year = 1970;
  int month = 1;  ///< 1 January
  int day = 1;
  bool operator==(const CalendarDate&) const = default;
};

/// Days in `month` of `year` in Renegade's calendar.
int daysInMonth(int year, int month);

/// Days since 1970-01-01 (negative before it).
std::int64_t dayNumberOf(const CalendarDate& date);
CalendarDate dateOfDayNumber(std::int64_t dayNumber);

/// The day a date count falls in: any second of it, negative counts
/// before 1970 included.
std::int64_t dayNumberOfCount(std::int64_t seconds);
/// The count Renegade gives a day: its first second, 00:00:01.
std::int64_t countOfDayNumber(std::int64_t dayNumber);

/// "12-31-1999".
std::string dateText(const CalendarDate& date);
/// A date written MM-DD-YYYY that names a day of the calendar; nothing otherwise.
std::optional<CalendarDate> readDateText(std::string_view text);

}  // namespace vornel
