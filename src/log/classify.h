#pragma once
// Recognising one log line by its first characters.

#include <string>

#include "log/day_stats.h"

namespace vornel {

/// Updates `stats` with what `currentLine` means for the day.
void classifyLine(const std::string& currentLine, DayStats& stats);

}  // namespace vornel
