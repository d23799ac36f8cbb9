#include "log/date_count.h"

#include <gtest/gtest.h>

#include <vector>

namespace vornel {

// For the expectations: the host's date has no comparison of its own.
bool operator==(const CalendarDate& a, const CalendarDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

namespace {

TEST(DateCount, TheDayOfACountAtItsEdges) {
  struct Case {
    std::int64_t seconds;
    std::string date;
  };
  const std::vector<Case> cases = {
      {1, "01-01-1970"},  // the first second of the count
      {0, "01-01-1970"},
      {86399, "01-01-1970"},  // the day's last second
      {86400, "01-02-1970"},
      {-1, "12-31-1969"},  // before 1970: the day before, not 1970 again
      {-86400, "12-31-1969"},
      {-86401, "12-30-1969"},
      {1635033601, "10-24-2021"},  // as Renegade counts 2021-10-24
      {946598401, "12-31-1999"},
      {946684801, "01-01-2000"},  // 2000 is a leap year
      {951782401, "02-29-2000"},
      {951868801, "03-01-2000"},
      {1709164801, "02-29-2024"},
      {1740787201, "03-01-2025"},  // 2025 is not
      {1740700801, "02-28-2025"},
      {2147483647, "01-19-2038"},   // the largest count
      {-2147483648, "12-13-1901"},  // the smallest
  };
  for (const Case& c : cases) {
    EXPECT_EQ(logDateText(dateOfDayNumber(dayNumberOfCount(c.seconds))), c.date) << c.seconds;
  }
}

TEST(DateCount, DatesAndCountsGoBothWays) {
  for (std::int64_t day = -25000; day <= 25000; day += 7) {
    const CalendarDate d = dateOfDayNumber(day);
    EXPECT_EQ(dayNumberOf(d), day);
    EXPECT_EQ(dayNumberOfCount(countOfDayNumber(day)), day);
    EXPECT_EQ(readDateText(logDateText(d)), d);
  }
  EXPECT_EQ(countOfDayNumber(dayNumberOf({2021, 10, 24})), 1635033601);
}

TEST(DateCount, ReadsOnlyDatesThatNameADay) {
  EXPECT_EQ(readDateText("12-31-1999"), (CalendarDate{1999, 12, 31}));
  EXPECT_EQ(readDateText("02-29-2100"), (CalendarDate{2100, 2, 29}));  // every fourth year
  for (const char* bad : {"02-29-2025", "13-01-2026", "00-10-2026", "04-31-2026", "12-00-2026",
                          "12/31/1999", "12-31-99", "1a-31-1999", "", "12-31-19999"}) {
    EXPECT_FALSE(readDateText(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace vornel
