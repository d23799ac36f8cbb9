#pragma once
// Reading the SysOp log line by line, with the optional caret-code filter.

#include <string>

#include "log/day_stats.h"
#include "dos/channels.h"

namespace vornel {

/// Removes "^" and the byte after it. `caretLastChar` (0 or 1 byte) carries
/// the last byte examined from one line to the next for the whole scan.
std::string stripCaretCodes(const std::string& line, std::string& caretLastChar);

/// Reads `channel` to its end, filtering each line when `stripCarets`,
/// and classifies every line into `stats`.
void scanLog(Channels& channels, int channel, bool stripCarets, DayStats& stats);

}  // namespace vornel
