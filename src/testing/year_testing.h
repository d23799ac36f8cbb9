#pragma once
// The year's figures of a HISTORY.DAT given as bytes, for tests: read,
// checked and counted as the year run does it, record by record.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/year_figures.h"
#include "bulletin/year_reading.h"
#include "dos/channels.h"
#include "testing/fake_host.h"
#include "testing/history_testing.h"

namespace vornel::testing {

/// The figures of whole days already checked, added one record at a time.
inline YearFigures yearOfDays(HistoryLayout layout, const std::vector<HistoryRecord>& days,
                              std::optional<std::int64_t> lastWholeDay) {
  YearTally tally;
  for (const HistoryRecord& r : days) tally.add(r);
  return YearFigures(layout, tally, lastWholeDay);
}

/// A file read from a channel a block at a time, as the year run reads it.
struct YearRead {
  HistoryLayout layout = HistoryLayout::r120;
  std::optional<HistoryFaults> faults;  ///< nothing without a whole record
  YearTally tally;
};

inline YearRead readYear(const std::string& file) {
  FakeHost host;
  host.addFile("/work/HISTORY.DAT", file);
  Channels channels(host);
  channels.openChannel("HISTORY.DAT", 1, ChannelMode::Input);
  HistoryReader reader(channels, 1);
  YearRead y;
  y.layout = reader.layout();
  y.faults = tallyWholeDays(reader, y.tally);
  return y;
}

inline bool sameFault(const FaultSeen& a, const FaultSeen& b) {
  return a.count == b.count && a.firstRecord == b.firstRecord && a.firstDay == b.firstDay &&
         a.otherDay == b.otherDay && a.what == b.what && a.value == b.value;
}

/// Every figure the two show is the same.
inline bool sameFigures(const YearFigures& a, const YearFigures& b) {
  for (const std::string_view code : yearCodes) {
    if (a.twelveMonths(code) != b.twelveMonths(code) || a.allTime(code) != b.allTime(code) ||
        a.busiestMonth(code) != b.busiestMonth(code))
      return false;
    for (int m = 1; m <= yearMonths; ++m) {
      if (a.monthText(code, m) != b.monthText(code, m) ||
          a.monthNumber(code, m) != b.monthNumber(code, m))
        return false;
    }
  }
  for (std::size_t s = 0; s < speedSlots; ++s) {
    if (a.speedCalls(s) != b.speedCalls(s)) return false;
  }
  const auto& da = a.busiestDay();
  const auto& db = b.busiestDay();
  return da.has_value() == db.has_value() &&
         (!da || (da->date == db->date && da->calls == db->calls));
}

inline YearFigures yearOf(const std::string& file) {
  const YearRead y = readYear(file);
  return YearFigures(y.layout, y.tally, y.faults ? y.faults->lastWholeDay : std::nullopt);
}

}  // namespace vornel::testing
