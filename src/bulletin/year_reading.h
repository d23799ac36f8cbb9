#pragma once
// HISTORY.DAT read once for the year: each whole day checked and counted
// as it is read.

#include <optional>

#include "bulletin/year_figures.h"
#include "log/history_faults.h"
#include "log/history_records.h"

namespace vornel {

/// Every record of the reader's file once: each whole day (every record
/// but the last, the current day's) checked and added to `tally`. What was
/// found; nothing for a file without a whole record.
std::optional<HistoryFaults> tallyWholeDays(HistoryReader& reader, YearTally& tally);

}  // namespace vornel
