#pragma once
// Recognising one log line by its first characters.

#include <string_view>

#include "log/day_stats.h"

namespace vornel {

/// Updates `stats` with what `currentLine` means for the day.
void classifyLine(std::string_view currentLine, DayStats& stats);


}  // namespace vornel
