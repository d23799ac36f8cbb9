#pragma once
// The year's figures of a HISTORY.DAT given as bytes, for tests: read,
// checked and counted as the year run does it, record by record.

#include <string>
#include <vector>

#include "bulletin/year_figures.h"
#include "testing/history_testing.h"

namespace vornel::testing {

/// The figures of whole days already checked.
inline YearFigures yearOfDays(HistoryLayout layout, const std::vector<HistoryRecord>& days,
                              std::optional<std::int64_t> lastWholeDay) {
  YearTally tally;
  for (const HistoryRecord& r : days) tally.add(r);
  return YearFigures(layout, tally, lastWholeDay);
}

inline YearFigures yearOf(const std::string& file) {
  HistoryRecords h = readHistoryRecords(file);
  std::vector<HistoryRecord> days;
  const HistoryFaults f = checkWholeDays(h, days);
  return yearOfDays(h.layout, days, f.lastWholeDay);
}

}  // namespace vornel::testing
