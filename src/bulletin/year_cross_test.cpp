// The two records Renegade keeps of a day agree: the summary its
// maintenance writes into the ending SysOp log is printed from the day's
// HISTORY.DAT record. For a generated board, every day written both ways
// from the same numbers, as Y2Ka2 and as 1.25 write them: the year's
// figures of a month holding that one day equal what the day and history
// runs read from its log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/history_figures.h"
#include "bulletin/renegade_size.h"
#include "bulletin/year_figures.h"
#include "log/day_extras.h"
#include "log/history_faults.h"
#include "log/log_scan.h"
#include "testing/fake_host.h"
#include "testing/history_testing.h"
#include "testing/year_testing.h"

namespace vornel {
namespace {

using testing::Counters;
using testing::yearOf;

// A small generator that every platform runs alike.
class Numbers {
 public:
  std::int32_t below(std::int32_t n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int32_t>((state_ >> 33) % static_cast<std::uint64_t>(n));
  }

 private:
  std::uint64_t state_ = 1998;
};

// Sizes at the edges of each unit, and some between.
constexpr std::int32_t sizes[] = {0, 87, 1023, 1024, 1126, 1695, 2812, 1048575, 1048576, 3000000};

Counters dayNumbers(Numbers& n) {
  Counters c{};
  c[counter::minutes] = n.below(4) == 0 ? 0 : n.below(1440);
  c[counter::calls] = n.below(60);
  c[counter::newUsers] = n.below(5);
  c[counter::posts] = n.below(200);
  c[counter::mail] = n.below(40);
  c[counter::feedback] = n.below(4);
  c[counter::errors] = n.below(3) == 0 ? 1 : 0;
  c[counter::uploads] = n.below(9);
  c[counter::downloads] = n.below(30);
  c[counter::uploadKb] = sizes[n.below(10)];
  c[counter::downloadKb] = sizes[n.below(10)];
  return c;
}

// Renegade's ctp: minutes * 100 div 1440, 0 when either is 0.
std::string percentOf(std::int32_t minutes) { return std::to_string(minutes * 100 / 1440); }

// The summary block as maintenance writes it (each an SL1 line, so no
// blanks in front), after the day header.
std::string logOf(const std::string& date, const Counters& c, bool y2k) {
  const std::string end = y2k ? "\r\n" : "^0\r\n";
  const auto size = [&](std::int32_t files, std::int32_t kb) {
    return std::to_string(files) + "-" +
           (y2k ? std::to_string(kb) + "k" : renegadeSize(static_cast<std::int64_t>(kb) * 10));
  };
  std::string log = "\r\n              Renegade SysOp " + std::string(y2k ? "log" : "Log") +
                    " for " + date + "\r\n" + (y2k ? "" : "^0") + "\r\n";
  log += "Logon node 1 [6:52 am  Mon Dec 21, 2026] (Keyboard)" + end;
  log += (y2k ? "" : "^0") + std::string("\r\n");
  log += "Total mins active..: " + std::to_string(c[counter::minutes]) + end;
  log += "Percent of activity: " + percentOf(c[counter::minutes]) + " (" +
         std::to_string(c[counter::calls]) + " calls)" + end;
  log += "New users..........: " + std::to_string(c[counter::newUsers]) + end;
  log += "Public posts.......: " + std::to_string(c[counter::posts]) + end;
  log += "Private mail sent..: " + std::to_string(c[counter::mail]) + end;
  log += std::string(y2k ? "Feedback" : "FeedBack") +
         " sent......: " + std::to_string(c[counter::feedback]) + end;
  log += "Critical errors....: " + std::to_string(c[counter::errors]) + end;
  log += "Downloads today....: " + size(c[counter::downloads], c[counter::downloadKb]) + end;
  log += "Uploads today......: " + size(c[counter::uploads], c[counter::uploadKb]) + end;
  return log;
}

HistoryDay readLog(const std::string& bytes) {
  FakeHost host;
  host.addFile("/work/SYSOP1.LOG", bytes);
  Channels ch(host);
  ch.openChannel("SYSOP1.LOG", 1, ChannelMode::Input);
  HistoryDay day;
  day.hasLog = true;
  DayExtrasWatcher watcher(day.extras);
  scanLogWatched(ch, 1, true, day.stats, watcher);
  return day;
}

TEST(YearAgainstTheLog, EachDaysRecordGivesWhatItsSummaryLinesGive) {
  Numbers n;
  const std::int64_t first = dayNumberOf({1999, 12, 1});
  for (std::int64_t d = first; d < first + 90; ++d) {
    const Counters c = dayNumbers(n);
    const CalendarDate date = dateOfDayNumber(d);
    const std::string text = logDateText(date);
    for (const bool y2k : {true, false}) {
      const std::string file =
          y2k ? testing::y2kRecord(text, c) +
                    testing::y2kRecord(logDateText(dateOfDayNumber(d + 1)), {})
              : testing::r120Day(date, c) + testing::r120Day(dateOfDayNumber(d + 1), {});
      const YearFigures year = yearOf(file);
      const HistoryFigures log(std::vector<HistoryDay>{readLog(logOf(text, c, y2k))});
      for (const char* code :
           {"TM", "NC", "NU", "PP", "PM", "FB", "ER", "DN", "UN", "DK", "UK", "PA"}) {
        EXPECT_EQ(year.monthText(code, 1), log.dayText(code, 1))
            << text << (y2k ? " Y2Ka2 " : " 1.25 ") << code;
      }
      EXPECT_EQ(log.dayText("LD", 1), text);
      EXPECT_EQ(year.twelveMonths("LD"), text);
    }
  }
}

}  // namespace
}  // namespace vornel
