#pragma once
// Reading the SysOp log line by line, with the optional caret-code filter.

#include <string>

#include "log/day_stats.h"
#include "dos/channels.h"
#include "log/line_masks.h"

namespace vornel {

/// Removes "^" and the byte after it. `caretLastChar` (0 or 1 byte) carries
/// the last byte examined from one line to the next for the whole scan.
std::string stripCaretCodes(const std::string& line, std::string& caretLastChar);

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
                    MaskKernel kernel = bestMaskKernel().kernel);

}  // namespace vornel
