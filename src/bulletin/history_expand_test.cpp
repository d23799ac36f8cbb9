/*
 * Checks the scaling of bars and graph rows on their own, then whole templates as they come out in
 * a bulletin. dayOf makes a day with a known number of calls, and expanded runs a template through
 * Channels on a FakeHost, so the codes, the cursor moves back and the writing are tested together.
 */
#include "bulletin/history_expand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/fake_host.h"

namespace vornel {
namespace {

// Two cases come to 0 before the clamp: 1 of 1000 over 40 columns gives 1160 / 2000, and 1 of 9
// over 1 column gives 13 / 18; both are raised to 1.
TEST(HistoryBars, LengthsAtTheEdges) {
  struct Case {
    const char* what;
    std::int64_t value, busiest, width, halfCells;
  };
  const std::vector<Case> cases = {
      {"nothing", 0, 9, 40, 0},
      {"the busiest fills the field", 9, 9, 40, 80},
      {"a third", 3, 9, 40, 27},              // 26.7 half cells, rounded
      {"the least is still seen", 1, 1000, 40, 1},
      {"a field of 1 column, the busiest", 9, 9, 1, 2},
      {"a field of 1 column, a half", 5, 9, 1, 1},
      {"a field of 1 column, little", 1, 9, 1, 1},
      {"all days 0", 0, 0, 40, 0},
      {"no field", 9, 9, 0, 0},
      {"a negative figure", -3, 9, 40, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(barHalfCells(c.value, c.busiest, c.width), c.halfCells) << c.what;
  }
  EXPECT_EQ(horizontalBar(0), "");
  EXPECT_EQ(horizontalBar(1), "\xdd");
  EXPECT_EQ(horizontalBar(5), "\xdb\xdb\xdd");
  EXPECT_EQ(horizontalBar(6), "\xdb\xdb\xdb");
}

TEST(HistoryBars, HourGraphRowsFromTheTopDown) {
  std::array<std::int64_t, 24> logons{};
  logons[0] = 4;  // the busiest: every row full
  logons[1] = 1;  // half a row
  logons[2] = 2;  // the bottom row
  logons[3] = 3;  // a row and a half
  const std::string rest(20, ' ');
  EXPECT_EQ(hourGraphRow(logons, 1, 2, 1), "\xdb  \xdc" + rest);
  EXPECT_EQ(hourGraphRow(logons, 2, 2, 1), "\xdb\xdc\xdb\xdb" + rest);
  // One row has 2 half cells: 3 of 4 is 1.5 and rounds up to a full block, 1 of 4 is 0.5 and
  // rounds up to a half.
  EXPECT_EQ(hourGraphRow(logons, 1, 1, 2), "\xdb\xdb\xdc\xdc\xdc\xdc\xdb\xdb" + rest + rest);
  // With no calls the busiest is 0, which must give blanks and not a division by 0.
  const std::array<std::int64_t, 24> none{};
  EXPECT_EQ(hourGraphRow(none, 1, 3, 1), std::string(24, ' '));
}

HistoryDay dayOf(const std::string& date, int calls) {
  HistoryDay d;
  d.hasLog = true;
  d.stats.logDate = date;
  d.stats.percentLine = "Percent of activity: 1 (" + std::to_string(calls) + " calls)";
  d.stats.doorsOpened = static_cast<std::int16_t>(calls);
  // Hour 9 is the tenth column of the graph, hence the 9 blanks ahead of the block in the @H11
  // cases and 18 at 2 columns an hour.
  d.extras.logonsByHour[9] = calls;
  return d;
}

std::string expanded(const std::string& tmpl, const HistoryFigures& f) {
  FakeHost host;
  host.addFile("/work/GRAVH1.ANS", tmpl);
  Channels ch(host);
  ch.openChannel("GRAVH1.ANS", 1, ChannelMode::Input);
  ch.openChannel("OUT.ANS", 2, ChannelMode::Output);
  expandHistoryTemplate(ch, 1, 2, f);
  // expandHistoryTemplate closes nothing, so the channels are closed here before the bulletin is
  // read back.
  ch.closeAllChannels();
  return host.contents("/work/OUT.ANS").value_or("<none>");
}

TEST(HistoryTemplates, EveryKindOfCode) {
  // Day 1 (newest) 2 calls, day 2 no log, day 3 4 calls.
  const HistoryFigures f({dayOf("12-21-2026", 2), HistoryDay{}, dayOf("12-19-2026", 4)});
  const std::string back1 = "\x1b[1D";
  struct Case {
    std::string tmpl, bulletin;
  };
  // The calls are 2, none and 4, so the period's figure is 6 and day 3 fills a field; in 4 columns
  // day 1 gets 36 / 8 = 4 half cells, two full blocks.
  const std::vector<Case> cases = {
      {"@NC", "6" + back1},
      {"@LD", "12-19-2026 to 12-21-2026\x1b[24D"},
      {"@NC01 @NC03", "2" + back1 + " 4" + back1},
      {"@LD02|@NC02|", "no log\x1b[6D||"},
      {"@NC04@LD09", ""},  // past the period: empty
      {"@NC00", "6" + back1 + "00"},
      {"@BNC03\x1b[4C", "\xdb\xdb\xdb\xdb\x1b[4D\x1b[4C"},
      {"@BNC01\x1b[4C", "\xdb\xdb\x1b[2D\x1b[4C"},
      {"@BNC02\x1b[4C", "\x1b[4C"},
      {"@BNC01\x1b[C|", "\xdd" + back1 + "\x1b[C|"},
      // Blanks as the field: the bar stands in their place.
      {"@BDO03   |", "\xdb\xdb\xdb|"},
      {"@BNC01    |", "\xdb\xdb  |"},
      {"@BNC03\x16\x06\x16\x06|", "\xdb\xdb\x1b[2D\x16\x06\x16\x06|"},  // AVATAR's cursor-right
      {"@BNC03|", "|"},                                                 // no field, no bar
      {"@BLD01", "BLD01"},                                              // a date has no bar
      {"@H11\x1b[24C", std::string(9, ' ') + "\xdb" + std::string(14, ' ') + "\x1b[24D\x1b[24C"},
      {"@H12\x1b[48C",
       std::string(18, ' ') + "\xdb\xdb" + std::string(28, ' ') + "\x1b[48D\x1b[48C"},
      {"@H21", "H21"},  // row 2 of 1
      {"@H11|", "|"},   // no field, no row
      {"@H11" + std::string(24, ' ') + "|",
       std::string(9, ' ') + "\xdb" + std::string(14, ' ') + "|"},
      {"@FB@ER", ""},
      {"@XY@nc", "XYnc"},
      {"end @", "end @"},
      {"end @N", "end @N"},
  };
  for (const Case& c : cases) EXPECT_EQ(expanded(c.tmpl, f), c.bulletin) << c.tmpl;
}

}  // namespace
}  // namespace vornel
