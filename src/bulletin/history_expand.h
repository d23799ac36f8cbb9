#pragma once
// The codes of a history template: the day codes give the period's
// figures, and the history's own codes each day's figure, a bar per day
// and a graph of the calls by hour (the period's extensions).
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

#include "bulletin/figures.h"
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

/// What a bar drawn in the field `after` its code (the code `length`
/// bytes long) shows: over blanks it stands in their place, before a
/// cursor-forward the cursor goes back over it.
CodeText drawnInField(std::size_t length, std::string drawn, std::string_view after);

/// The period's figures as a template's codes show them.
class PeriodCodes : public Figures {
 public:
  explicit PeriodCodes(const HistoryFigures& figures) : f_(figures) {}
  std::optional<CodeText> codeAt(std::string_view rest) const override;

 private:
  std::optional<CodeText> graphRow(std::string_view rest) const;
  std::optional<CodeText> bar(std::string_view rest) const;
  std::optional<CodeText> figure(std::string_view rest) const;

  const HistoryFigures& f_;
};

/// The whole expansion of a template's bytes (up to its end of file).
std::string expandHistoryText(const std::string& t, const HistoryFigures& figures);

/// Expands the template on `templateChannel` into `bulletinChannel` with
/// the period's codes (expandTemplate); opens and closes nothing.
void expandHistoryTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                           const HistoryFigures& figures);

}  // namespace vornel
