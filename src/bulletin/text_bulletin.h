#pragma once
// The pipe-colour text bulletin (.ASC).

#include <cstdint>
#include <string>
#include <string_view>

#include "log/day_stats.h"
#include "run/channels.h"

namespace vornel {

/// The credit on the last layout line: one leading blank, at most 67 bytes so
/// that the closing blank of its line still falls in column 80.
inline constexpr std::string_view creditLine =
    " Vornel v3.0 - daily statistics from the Renegade SysOp log";

/// Pads `channel` with blanks so the next byte lands in column `n` (1..255);
/// a line already past that column is ended first.
void tabTo(Channels& channels, int channel, int n);

/// Writes a sign byte (blank or "-"), the decimal digits and one blank.
void writeCount(Channels& channels, int channel, std::int16_t value);

/// Copies every line of input channel `from` to `to`, each ended with CR LF.
void copyFrameFile(Channels& channels, int from, int to);

/// Writes the whole text bulletin to `out`, framed by the header and footer channels.
void writeTextBulletin(Channels& channels, int out, int header, int footer,
                       const std::string& pipeColour5, const std::string& pipeColour4,
                       const DayStats& stats);

}  // namespace vornel
