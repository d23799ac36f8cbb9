#pragma once
// Reading the SysOp log to its end, with the optional caret-code filter.

#include <string>

#include "dos/channels.h"
#include "log/day_stats.h"
#include "log/line_masks.h"
#include "log/line_watcher.h"

namespace vornel {

/// What a scan noticed that the sysop should hear of; the run goes on all the same.
struct LogWarnings {
  bool noDayHeader = false;   ///< no line gave the log's date
  bool noDaySummary = false;  ///< none of the seven summary lines (a day not yet ended)
  /// A line starts with a colour code ("^" and a digit, after leading blanks)
  /// while the codes were not filtered out: the third argument was not Y.
  bool unfilteredColourCodes = false;
  /// Unfiltered: the first line that counts only once its colour codes are
  /// filtered out (see CodedKeyWatch), as it stands; empty when none.
  std::string codedKeyLine;
};

/// Reads `channel` to its end, filtering each line when `stripCarets`,
/// and classifies every line into `stats`, exactly as reading it line by
/// line would. `kernel` finds the bytes that matter in each block; a
/// `watcher` sees the lines its keys may begin, from the same pass.
LogWarnings scanLog(Channels& channels, int channel, bool stripCarets, DayStats& stats,
                    const NamedMaskKernel& kernel = bestMaskKernel(),
                    LineWatcher* watcher = nullptr);

/// scanLog with `watcher` (the history run's logon hours and summary lines
/// of its own), so each log is still read once.
inline LogWarnings scanLogWatched(Channels& channels, int channel, bool stripCarets,
                                  DayStats& stats, LineWatcher& watcher) {
  return scanLog(channels, channel, stripCarets, stats, bestMaskKernel(), &watcher);
}

}  // namespace vornel
