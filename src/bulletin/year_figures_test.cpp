/*
 * Checks the year's figures from made-up HISTORY.DAT bytes through to the table lines and the
 * expanded codes. Each test joins records into one file and has yearOf read it into a YearFigures.
 * The last record of a file is the current day and is not counted, which is why most of the files
 * end with an empty one.
 */
#include "bulletin/year_figures.h"

#include <gtest/gtest.h>

#include <vector>

#include "bulletin/year_expand.h"
#include "bulletin/year_text.h"
#include "log/history_faults.h"
#include "testing/history_testing.h"
#include "testing/year_testing.h"

namespace vornel {
namespace {

using testing::Counters;
using testing::r120Day;
using testing::yearOf;

// The counters not named stay 0, so those codes show "0" and not an empty text in a month that has
// a day.
Counters calls(std::int32_t n, std::int32_t minutes = 0) {
  Counters c{};
  c[counter::calls] = n;
  c[counter::minutes] = minutes;
  return c;
}

// Months are numbered back from September 2026, so February is month 8, January 9 and October 2025
// month 12.
TEST(YearFigures, MonthsWithoutARecordShowNothingButTheirName) {
  // Three months of a board down from March to August: only January,
  // February and September have days; the newest month is September.
  const YearFigures y =
      yearOf(r120Day({2026, 1, 31}, calls(4, 1440)) + r120Day({2026, 2, 1}, calls(6)) +
             r120Day({2026, 9, 30}, calls(2)) + r120Day({2026, 10, 1}, {}));
  EXPECT_EQ(y.monthText("LD", 1), "Sep 2026");
  EXPECT_EQ(y.monthText("LD", 12), "Oct 2025");
  EXPECT_EQ(y.monthText("NC", 1), "2");
  EXPECT_EQ(y.monthText("NC", 2), "");  // August: no record
  EXPECT_EQ(y.monthNumber("NC", 2), std::nullopt);
  EXPECT_EQ(y.monthText("NC", 8), "6");    // February
  EXPECT_EQ(y.monthText("PA", 9), "100");  // January's one day of 1440 minutes
  EXPECT_EQ(y.monthText("DY", 12), "");
  EXPECT_EQ(y.twelveMonths("NC"), "12");
  EXPECT_EQ(y.twelveMonths("PA"), "33");  // 1440 * 100 div (1440 * 3)
  EXPECT_EQ(y.twelveMonths("LD"), "01-31-2026 to 09-30-2026");
  // February's 6 calls beat January's 4 and September's 2. They all fell on one day, so that day
  // is the busiest too.
  EXPECT_EQ(y.busiestMonth("NC"), 6);
  ASSERT_TRUE(y.busiestDay().has_value());
  EXPECT_EQ(y.busiestDay()->date, "02-01-2026");
  EXPECT_EQ(y.twelveMonths("DO"), "");  // a code the record has no figure for
  EXPECT_EQ(y.monthText("VC", 1), "");
}

TEST(YearFigures, TheNewestMonthIsTheLastWholeDaysAndOlderDaysCountSinceTheFirst) {
  // Out of order, one in the future: the newest month is March 2026, the
  // latest day not after the current one; 2024 counts in the totals only.
  const YearFigures y = yearOf(r120Day({2024, 2, 29}, calls(50)) + r120Day({2026, 3, 2}, calls(1)) +
                               r120Day({2025, 4, 1}, calls(3)) + r120Day({2030, 1, 1}, calls(7)) +
                               r120Day({2026, 3, 3}, {}));
  EXPECT_EQ(y.monthText("LD", 1), "Mar 2026");
  // Eleven months before March 2026 is April 2025, the oldest month still in the year.
  EXPECT_EQ(y.monthText("NC", 12), "3");  // April 2025
  EXPECT_EQ(y.twelveMonths("NC"), "4");
  // 50 + 1 + 3 + 7: the day in 2030 counts here, though not in the 12 months, whose sum is 1 + 3.
  EXPECT_EQ(y.allTime("NC"), "61");
  EXPECT_EQ(y.allTime("DY"), "4");
  EXPECT_EQ(y.allTime("LD"), "02-29-2024 to 01-01-2030");
  EXPECT_EQ(y.busiestDay()->date, "02-29-2024");
  EXPECT_EQ(y.busiestDay()->calls, 50);
}

TEST(YearFigures, AMonthComeBackToAndOneTooBigFor32Bits) {
  // January's calls pass 2^32, so it is kept apart from the packed months;
  // the file comes back to January, then to February.
  const std::int32_t most = INT32_MAX;
  // Two days of the largest 32-bit count still fit an unsigned 32-bit figure, 4294967294; the
  // third takes January past it. January is then put away whole and reopened from there, February
  // packed and unpacked.
  const YearFigures y =
      yearOf(r120Day({2026, 1, 1}, calls(most)) + r120Day({2026, 1, 2}, calls(most)) +
             r120Day({2026, 1, 3}, calls(most)) + r120Day({2026, 2, 1}, calls(5)) +
             r120Day({2026, 1, 4}, calls(1)) + r120Day({2026, 2, 2}, calls(2)) +
             r120Day({2026, 2, 3}, {}));
  EXPECT_EQ(y.monthText("LD", 1), "Feb 2026");
  EXPECT_EQ(y.monthText("NC", 1), "7");
  EXPECT_EQ(y.monthText("DY", 1), "2");
  // 3 * 2147483647 + 1, so the day added after the return joined the three from before.
  EXPECT_EQ(y.monthText("NC", 2), "6442450942");
  EXPECT_EQ(y.monthText("DY", 2), "4");
  EXPECT_EQ(y.twelveMonths("NC"), "6442450949");
  EXPECT_EQ(y.twelveMonths("LD"), "01-01-2026 to 02-02-2026");
  EXPECT_EQ(y.allTime("DY"), "6");
  EXPECT_EQ(y.busiestMonth("NC"), 6442450942);
}

// The only record is the current day, so there is no whole day: not even "LD" has a month to name.
TEST(YearFigures, TheBoardsFirstDayAloneHasNoFigure) {
  const YearFigures y = yearOf(r120Day({2026, 1, 1}, calls(3)));
  for (std::string_view code : yearCodes) {
    EXPECT_EQ(y.twelveMonths(code), "") << code;
    EXPECT_EQ(y.allTime(code), "") << code;
    EXPECT_EQ(y.monthText(code, 1), "") << code;
  }
  EXPECT_FALSE(y.busiestDay().has_value());
  EXPECT_FALSE(y.speedTotal().has_value());
  const std::vector<std::string> lines = yearTableLines(y);
  EXPECT_EQ(lines.front(), "The last 12 months");
  // The line before the last tells since when there are days, the last one the busiest day.
  EXPECT_EQ(lines[lines.size() - 2], "No whole day recorded yet");
  EXPECT_EQ(lines.back(), "Busiest day ever: none, no calls recorded");
}

TEST(YearFigures, SpeedsFromTheReleasesThatKeepThem) {
  testing::Speeds s{};
  s[0] = 2;
  s[19] = 40;
  const YearFigures r120 = yearOf(r120Day({2026, 1, 5}, calls(42), s) + r120Day({2026, 1, 6}, {}));
  EXPECT_EQ(r120.speedCalls(19), 40);
  EXPECT_EQ(r120.speedCalls(20), 0);
  // There are 21 slots, 0 to 20, so 21 gives nothing where the unused slot 20 gives 0.
  EXPECT_EQ(r120.speedCalls(21), std::nullopt);
  EXPECT_EQ(r120.speedName(0), "other");
  EXPECT_EQ(r120.speedName(20), "115200");
  EXPECT_EQ(r120.speedTotal(), 42);
  EXPECT_EQ(r120.busiestSpeed(), 40);
  // A text is followed by a cursor-back of its own length, and the template's cursor-forward stays
  // after a bar. Slot 0 has 2 of the busiest slot's 40 calls, half a column of 10, hence the
  // single \xdd; slot 19 fills both its columns with \xdb.
  EXPECT_EQ(expandYearText("@SP19|@SN19|@BSP00\x1b[10C|@BSP19\x1b[2C|@SP", r120),
            "40\x1b[2D|57600\x1b[5D|\xdd\x1b[1D\x1b[10C|\xdb\xdb\x1b[2D\x1b[2C|42\x1b[2D");

  const YearFigures y2k =
      yearOf(testing::y2kRecord("01-05-1999", calls(42)) + testing::y2kRecord("01-06-1999", {}));
  EXPECT_EQ(y2k.twelveMonths("NC"), "42");
  EXPECT_EQ(y2k.speedCalls(19), std::nullopt);
  EXPECT_EQ(y2k.speedName(19), "");
  // Without speeds the codes vanish with no cursor-back, and the template's own cursor-forward is
  // left as it was.
  EXPECT_EQ(expandYearText("@SP19|@SN19|@BSP19\x1b[2C|@SP|", y2k), "||\x1b[2C||");
}

TEST(YearFigures, TheTableStaysWithinItsColumnsWhateverTheFigures) {
  Counters most{};
  most.fill(2147483647);
  most[counter::minutes] = mostMinutesInADay;
  std::string file;
  for (int d = 1; d <= 28; ++d) file += r120Day({2026, 2, d}, most);
  const YearFigures y = yearOf(file + r120Day({2026, 3, 1}, {}));
  EXPECT_EQ(y.twelveMonths("NC"), "60129542116");  // 28 days of 2,147,483,647
  for (const std::string& line : yearTableLines(y)) {
    EXPECT_LE(line.size(), yearTableWidth) << line;
  }
  const std::vector<std::string> lines = yearTableLines(y);
  // Three lines of heading and the 11 older months come before the newest. The 11 digits of a
  // count do not fit 7 columns and become stars, one column short of the width to keep the gap;
  // the minutes, 28 * 367200, do fit.
  EXPECT_EQ(lines[14], "Feb 2026   ****** ****** ****** ****** ****** ******  10281600 ********");
}

}  // namespace
}  // namespace vornel
