#pragma once
// Renegade's dates: the count of seconds since 1970 it keeps a day's
// record under, and the MM-DD-YYYY text it writes (logDateText writes one). Its calendar has a leap
// year in every year divisible by 4, no time zone and no leap seconds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/clock.h"
#include "log/log_date.h"

namespace vornel {

/// Days in `month` of `year` in Renegade's calendar.
int daysInMonth(int year, int month);

/// Days since 1970-01-01 (negative before it).
std::int64_t dayNumberOf(const CalendarDate& date);
CalendarDate dateOfDayNumber(std::int64_t dayNumber);

/// The day a date count falls in: any second of it, negative counts
/// before 1970 included. Inline: it is asked once a record.
inline std::int64_t dayNumberOfCount(std::int64_t seconds) {
  constexpr std::int64_t secondsPerDay = 86400;
  const std::int64_t days = seconds / secondsPerDay;
  return seconds % secondsPerDay < 0 ? days - 1 : days;
}
/// The count Renegade gives a day: its first second, 00:00:01.
std::int64_t countOfDayNumber(std::int64_t dayNumber);

/// A date written MM-DD-YYYY that names a day of the calendar; nothing otherwise.
std::optional<CalendarDate> readDateText(std::string_view text);

}  // namespace vornel
