#pragma once
// The pipe-colour text bulletin (.ASC).

#include <string>

#include "log/day_stats.h"
#include "run/channels.h"

namespace vornel {

/// Copies every line of input channel `from` to `to`, each ended with CR LF.
void copyFrameFile(Channels& channels, int from, int to);

/// Writes the whole text bulletin to `out`, framed by the header and footer channels.
void writeTextBulletin(Channels& channels, int out, int header, int footer,
                       const std::string& pipeColour5, const std::string& pipeColour4,
                       const DayStats& stats);

}  // namespace vornel
