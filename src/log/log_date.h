#pragma once
// The date of a log's day header, against the clock's: a board whose
// maintenance stopped running goes on showing an old day.

#include <optional>
#include <string>
#include <string_view>

#include "host/clock.h"

namespace vornel {

/// How many days the header's date `logDate` (MM-DD-YYYY, or MM/DD/YY as
/// the oldest releases wrote it) lies before `today`, negative after it;
/// nothing when either is not a date.
std::optional<int> daysBefore(std::string_view logDate, const CalendarDate& today);

/// `date` as the log writes one: MM-DD-YYYY.
std::string logDateText(const CalendarDate& date);

}  // namespace vornel
