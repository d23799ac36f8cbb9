#pragma once
// Reading the SysOp log line by line, with the optional caret-code filter.

#include <string>
#include <string_view>

#include "log/day_stats.h"
#include "dos/channels.h"
#include "log/line_masks.h"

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
/// line would. `kernel` finds the bytes that matter in each block.
LogWarnings scanLog(Channels& channels, int channel, bool stripCarets, DayStats& stats,
                    const NamedMaskKernel& kernel = bestMaskKernel());

/// Sees the lines of a scan, as the day rules read them (after the caret
/// filter), but for a caller's words the rules pass over.
class LineWatcher {
 public:
  virtual ~LineWatcher() = default;
  virtual void watch(std::string_view line) = 0;
};

/// scanLog that also shows the lines to `watcher` (the history run's logon
/// hours and summary lines of its own), so each log is still read once.
/// Line by line: the watcher wants lines no key of the day rules matches.
LogWarnings scanLogWatched(Channels& channels, int channel, bool stripCarets, DayStats& stats,
                           LineWatcher& watcher);

}  // namespace vornel
