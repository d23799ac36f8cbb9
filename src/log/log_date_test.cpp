#include "log/log_date.h"

#include <gtest/gtest.h>

namespace vornel {
namespace {

TEST(LogDate, DaysBeforeTodayOfEveryHeaderForm) {
  const CalendarDate newYear{2027, 1, 2};
  const struct {
    const char* header;
    CalendarDate today;
    std::optional<int> days;
  } cases[] = {
      {"01-01-2027", newYear, 1},
      {"01-02-2027", newYear, 0},
      {"12-31-2026", newYear, 2},       // across the year's end
      {"02-28-2024", {2024, 3, 1}, 2},  // a leap year's 29th
      {"01-03-2027", newYear, -1},      // the clock is behind
      {"12/22/96", {1996, 12, 24}, 2},  // the oldest releases' two-digit year
      {"01/02/27", newYear, 0},
      {"", newYear, std::nullopt},
      {"13-01-2026", newYear, std::nullopt},
      {"02-30-2026", newYear, std::nullopt},
      {"1-2-2027", newYear, std::nullopt},
      {"01-02-2027", {}, std::nullopt},  // a clock that cannot tell
  };
  for (const auto& c : cases) {
    EXPECT_EQ(daysBefore(c.header, c.today), c.days) << c.header;
  }
  EXPECT_EQ(logDateText(newYear), "01-02-2027");
}

}  // namespace
}  // namespace vornel
