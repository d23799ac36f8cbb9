#pragma once
// Recognising one log line by its first characters.

#include <cstdint>
#include <string_view>

#include "log/day_stats.h"

namespace vornel {

/// What a line says of the line after it.
enum class NextLine : std::uint8_t {
  anyLine,       ///< classified like every line
  callersWords,  ///< the reason a caller typed when paging the sysop: not classified
};

/// Updates `stats` with what `currentLine` means for the day. The caller
/// skips the next line when told it holds the caller's words.
NextLine classifyLine(std::string_view currentLine, DayStats& stats);

}  // namespace vornel
