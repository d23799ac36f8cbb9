#pragma once
// The pipe-colour text bulletin (.ASC).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dos/channels.h"
#include "log/day_stats.h"

namespace vornel {

/// Writes a sign byte (blank or "-"), the decimal digits and one blank.
void writeCount(Channels& channels, int channel, std::int16_t value);

/// Copies every line of input channel `from` to `to`, each ended with CR LF:
/// the header and footer around a text bulletin.
void copyFrameFile(Channels& channels, int from, int to);

/// A text bulletin on `out`: "%CL", the header copied, what `body` writes,
/// the footer copied and "%PA", every line ended with CR LF. The day's
/// bulletin and the history's are written through it.
void writeFramedBulletin(Channels& channels, int out, int header, int footer,
                         const std::function<void()>& body);

/// Writes the whole text bulletin to `out`, framed by the header and footer
/// channels; `credit` fills the last layout line.
void writeTextBulletin(Channels& channels, int out, int header, int footer,
                       const std::string& pipeColour5, const std::string& pipeColour4,
                       const DayStats& stats, std::string_view credit);

}  // namespace vornel
