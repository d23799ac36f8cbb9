#pragma once
// How a line of a pipe-colour text bulletin stands on a caller's screen.
// The BBS shows "|" and two digits as a colour change, taking no column;
// every other byte takes one. Terminals and renderers that wrap as soon as
// column 80 is written would add an empty row after a line that fills it,
// so no line we lay out reaches column 80 with blanks alone.

#include <cstddef>
#include <string_view>

namespace vornel {

/// The last column a laid-out line of a text bulletin fills with blanks.
inline constexpr std::size_t lastTextColumn = 79;

/// The columns `line` (no line end) takes on screen.
std::size_t textColumns(std::string_view line);

/// `line` (no line end) without the blanks at its end that would stand in
/// column 80 or beyond; every other byte stays.
std::string_view withinTextWidth(std::string_view line);

}  // namespace vornel
