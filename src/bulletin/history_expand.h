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
// The field of a bar or graph row is the cursor-forward (ESC [ n C) right
// after the code, or else the blanks after it.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "bulletin/history_figures.h"
#include "dos/channels.h"

namespace vornel {

/// CP437 blocks the bars are drawn with.
inline constexpr char fullBlock = '\xdb';
inline constexpr char leftHalfBlock = '\xdd';
inline constexpr char lowerHalfBlock = '\xdc';

/// `text` followed by the cursor move back over it, so the art after the
/// code stays where it was drawn; nothing at all for an empty text.
std::string textInPlace(const std::string& text);

/// The field after a code at `at` of a template: a cursor-forward's count
/// (1 when it gives none), or else the number of blanks there.
std::int64_t fieldAfterCode(const std::string& t, std::size_t at);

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

/// Copies the template on `templateChannel` into `bulletinChannel` up to
/// the template's end (a Ctrl-Z ends it), each "@" and what follows it
/// replaced by what `piece` gives for the text and the "@"'s place, which
/// `piece` moves past what it used.
void expandCodes(Channels& channels, int templateChannel, int bulletinChannel,
                 const std::function<std::string(const std::string&, std::size_t&)>& piece);

/// Expands the template on `templateChannel` into `bulletinChannel` up to
/// the template's end; opens and closes nothing.
void expandHistoryTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                           const HistoryFigures& figures);

}  // namespace vornel
