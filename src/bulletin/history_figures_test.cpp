/*
 * Checks the period's figures and the finished table lines against hand-worked values. The day
 * helper builds a record from raw log lines, so each test runs the whole path: the lines are
 * parsed into figures, the figures summed, and the sums laid out as text. Records are handed over
 * newest first while the expected rows read oldest first. The table tests compare whole lines,
 * blanks included, so a change to a column's width or label must be made here too.
 */
#include "bulletin/history_figures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/history_text.h"

namespace vornel {
namespace {

// A day as Renegade 1.25 sums it up.
HistoryDay day(const std::string& date, int calls, int minutes, const std::string& downloads) {
  // New users, posts, mail and uploads are left unset, so those figures come out absent rather
  // than 0.
  HistoryDay d;
  d.hasLog = true;
  d.stats.logDate = date;
  d.stats.totalMinsLine = "Total mins active..: " + std::to_string(minutes);
  // The call count is read back from between the bracket and the next blank: 187 minutes and 5
  // calls make "12 (5 calls)", which gives 5 for NC.
  d.stats.percentLine = "Percent of activity: " + std::to_string(minutes * 100 / 1440) + " (" +
                        std::to_string(calls) + " calls)";
  d.stats.downloadsLine = "Downloads today....: " + downloads;
  // One door per logged day makes the DO total equal to the number of days that have a log.
  d.stats.doorsOpened = 1;
  d.extras.feedbackLine = "FeedBack sent......: 1";
  return d;
}

// The default record has hasLog false, which is all it takes to stand for a lost day.
const HistoryDay noLog{};

TEST(HistoryFigures, ThePeriodSumsItsDays) {
  // Newest first: a 1.25 day, a day before 1.19 ("k" sizes), a lost day.
  const HistoryFigures f({day("12-21-2026", 5, 187, "2-650 KB"), day("12-20-1998", 7, 300, "2-1657k"),
                          noLog});
  EXPECT_EQ(f.period("NC"), "12");
  EXPECT_EQ(f.period("TM"), "487");
  EXPECT_EQ(f.period("PA"), "16");  // 487 * 100 div (2 * 1440)
  EXPECT_EQ(f.period("DN"), "4");
  // 6500 + 16570 tenths are 2307 KB, or 2.25 MB, which is cut to one decimal.
  EXPECT_EQ(f.period("DK"), "2.2 MB");  // 650 + 1657 KB
  EXPECT_EQ(f.period("DO"), "2");
  EXPECT_EQ(f.period("FB"), "2");
  EXPECT_EQ(f.period("ER"), "");  // no day logged it
  // A code that no day logged has an empty period, not "0".
  EXPECT_EQ(f.period("NU"), "");
  EXPECT_EQ(f.period("UK"), "");
  EXPECT_EQ(f.period("LD"), "12-20-1998 to 12-21-2026");
  EXPECT_EQ(f.dayText("DK", 2), "1.6 MB");  // 1657k, as today's releases write it
  EXPECT_EQ(f.dayText("NC", 1), "5");
  EXPECT_EQ(f.dayText("LD", 3), "no log");
  EXPECT_EQ(f.dayText("NC", 3), "");
  EXPECT_EQ(f.dayNumber("DK", 1), 6500);
  EXPECT_EQ(f.busiest("NC"), 7);
  // The largest figure falls back to 0 here although the period's text for the same code is empty.
  EXPECT_EQ(f.busiest("ER"), 0);
}

// Spells out the padding by hand instead of calling cellRight, so a mistake there cannot hide in
// the expected text. The date may have at most 10 characters and the numbers at most 7, as the
// padding is an unsigned subtraction. The parts add up to 10 + 9 * 7 = 73 columns.
std::string row(const std::string& date, const std::string& calls, const std::string& minutes) {
  // Calls, new users to mail empty, no downloads, uploads empty, minutes,
  // doors 1, no pages.
  std::string r = date + std::string(10 - date.size(), ' ');
  r += std::string(7 - calls.size(), ' ') + calls;
  r += std::string(3 * 7, ' ') + "      0" + std::string(7, ' ');
  r += std::string(7 - minutes.size(), ' ') + minutes + "      1      0";
  return r;
}

TEST(HistoryTable, DaysMissingAnywhere) {
  const HistoryDay a = day("12-19-2026", 3, 100, "0-0 KB");
  const HistoryDay b = day("12-20-2026", 9, 200, "0-0 KB");
  const HistoryDay c = day("12-21-2026", 4, 50, "0-0 KB");
  const std::string heading =
      "Date        Calls    New  Posts   Mail  Downs    Ups   Mins  Doors  Pages";
  const std::string rule(73, '-');
  struct Case {
    const char* what;
    std::vector<HistoryDay> days;  // newest first
    std::vector<std::string> lines;
  };
  // Totals count just the days with a log: 3 + 9 + 4 = 16 calls with all three, 9 + 4 = 13 once
  // the oldest is lost. The title still counts the lost days, but its dates run only between
  // logged ones.
  const std::vector<Case> cases = {
      {"none",
       {c, b, a},
       {"The last 3 days, 12-19-2026 to 12-21-2026", heading, rule, row("12-19-2026", "3", "100"),
        row("12-20-2026", "9", "200"), row("12-21-2026", "4", "50"), rule,
        "Total          16" + std::string(21, ' ') + "      0" + std::string(7, ' ') +
            "    350      3      0",
        "Busiest day: 12-20-2026, 9 calls"}},
      {"the first (oldest)",
       {c, b, noLog},
       {"The last 3 days, 12-20-2026 to 12-21-2026", heading, rule, "no log",
        row("12-20-2026", "9", "200"), row("12-21-2026", "4", "50"), rule,
        "Total          13" + std::string(21, ' ') + "      0" + std::string(7, ' ') +
            "    250      2      0",
        "Busiest day: 12-20-2026, 9 calls"}},
      {"the last (newest)",
       {noLog, b, a},
       {"The last 3 days, 12-19-2026 to 12-20-2026", heading, rule, row("12-19-2026", "3", "100"),
        row("12-20-2026", "9", "200"), "no log", rule,
        "Total          12" + std::string(21, ' ') + "      0" + std::string(7, ' ') +
            "    300      2      0",
        "Busiest day: 12-20-2026, 9 calls"}},
      {"all but one",
       {noLog, a, noLog},
       {"The last 3 days, 12-19-2026", heading, rule, "no log", row("12-19-2026", "3", "100"),
        "no log", rule,
        "Total           3" + std::string(21, ' ') + "      0" + std::string(7, ' ') +
            "    100      1      0",
        "Busiest day: 12-19-2026, 3 calls"}},
      // The days the board did not keep left out: the newest alone.
      {"every day but the newest",
       {c},
       {"The last day, 12-21-2026", heading, rule, row("12-21-2026", "4", "50"), rule,
        "Total           4" + std::string(21, ' ') + "      0" + std::string(7, ' ') +
            "     50      1      0",
        "Busiest day: 12-21-2026, 4 calls"}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(historyTableLines(HistoryFigures(k.days)), k.lines) << k.what;
  }
}

TEST(HistoryTable, NoCallsAndFiguresTooWide) {
  HistoryDay quiet = day("12-21-2026", 0, 0, "0-0 KB");
  quiet.stats.doorsOpened = 0;
  EXPECT_EQ(historyTableLines(HistoryFigures({quiet, noLog})).back(),
            "Busiest day: none, no calls logged");
  HistoryDay busy = quiet;
  // Seven digits would fill the whole column and touch the one before it, so the cell must turn to
  // stars.
  busy.stats.percentLine = "Percent of activity: 0 (1234567 calls)";
  const std::vector<std::string> lines = historyTableLines(HistoryFigures({busy, noLog}));
  EXPECT_EQ(lines[4].substr(10, 7), " ******");
  for (const std::string& line : lines) EXPECT_LE(line.size(), historyTableWidth) << line;
}

}  // namespace
}  // namespace vornel
