#pragma once
// Recognising one log line by its first characters.

#include <cstdint>
#include <span>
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

/// How the lines that classifyLine can do anything with begin, once their
/// leading blanks and a time stamp are gone: a line that begins otherwise
/// leaves the figures as they are.
struct LineKey {
  std::string_view text;  ///< the key
  bool caseless;
  char alsoHolds;  ///< a byte the line must also hold further on, or 0
};
std::span<const LineKey> lineKeys();

/// Whether key `index` of lineKeys() settles a line by itself: a line that
/// begins with all of it after its blanks only adds one to the key's count,
/// as no other key begins as it does.
bool keySettlesLine(std::size_t index);
/// What classifyLine does with a line that key `index` settles.
NextLine countSettledLine(std::size_t index, DayStats& stats);

/// "[07:07:12 AM]": Renegade 1.30 on, with "TimeStamp SysOp log" set,
/// starts every event line so; the keys come after it and its blanks.
inline constexpr std::size_t timeStampLength = 13;
bool startsWithTimeStamp(std::string_view text);

}  // namespace vornel
