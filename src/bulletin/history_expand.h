#pragma once
// Copying a history template into a bulletin: the day codes give the
// period's figures, and the history's own codes each day's figure, a bar
// per day and a graph of the calls by hour.
//
//   @XY        the period's figure of day code XY (and FB, ER)
//   @XYdd      day dd's figure (01 the newest log); @LDdd its date
//   @BXYdd     a bar of day dd's XY, as long as the field after it
//   @Hrh       row r (1 the top) of an h-row graph of the calls by hour
//
// The field of a bar or graph row is the cursor-forward (ESC [ n C, or a
// run of AVATAR's ^V^F) right after the code, or else the blanks after it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bulletin/history_figures.h"
#include "dos/channels.h"

namespace vornel {

/// CP437 blocks the bars are drawn with.
inline constexpr char fullBlock = '\xdb';
inline constexpr char leftHalfBlock = '\xdd';
inline constexpr char lowerHalfBlock = '\xdc';

/// How many half cells of a field of `width` columns a bar of `value`
/// fills when `busiest` fills it all: none for 0, at least one for any
/// other value, rounded to the nearest half cell.
std::int64_t barHalfCells(std::int64_t value, std::int64_t busiest, std::int64_t width);

/// The blocks of a horizontal bar of that many half cells.
std::string horizontalBar(std::int64_t halfCells);

/// Row `row` (1 the top) of `rows` of the hour graph, `perHour` columns
/// for each hour.
std::string hourGraphRow(const std::array<std::int64_t, 24>& logons, int row, int rows,
                         int perHour);

/// `text` followed by the cursor move back over it, so the art after the
/// code stays where it was drawn; nothing at all for an empty text.
std::string textInPlace(const std::string& text);

/// A template's bytes up to its end of file (a Ctrl-Z ends it).
std::string readTemplateText(Channels& channels, int channel);

/// What a history template holds at its "@" at `at`.
struct HistoryCode {
  enum class Kind { none, period, day, bar, graphRow } kind = Kind::none;
  std::string code;       ///< the day code ("NC"); empty for a graph row
  int day = 0;            ///< of a day's figure or bar, 1 the newest
  int row = 0, rows = 0;  ///< of a graph row
  /// The bytes from the "@" on: 3 for no code ("@" and the two after it,
  /// fewer at the very end).
  std::size_t length = 3;
};
HistoryCode historyCodeAt(std::string_view t, std::size_t at);

/// The columns of the field that starts at `at`, right after a code.
std::int64_t historyFieldAt(std::string_view t, std::size_t at);

/// The whole expansion of a template's bytes (up to its end of file).
std::string expandHistoryText(const std::string& t, const HistoryFigures& figures);

/// Expands the template on `templateChannel` into `bulletinChannel` up to
/// the template's end; opens and closes nothing.
void expandHistoryTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                           const HistoryFigures& figures);

}  // namespace vornel
