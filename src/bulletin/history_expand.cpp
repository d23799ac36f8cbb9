/*
 * Turns the codes of a period template into figures, bars and graph rows. expandText passes the
 * bytes after an @ to PeriodCodes::codeAt, which tries a graph row, then a bar, then a figure, and
 * returns the code's length with its text. Bars and rows are scaled in half cells by barHalfCells
 * against the busiest value, to the size of the field or the number of rows. PeriodCodes keeps
 * just a reference, so the HistoryFigures must outlive it.
 */
#include "bulletin/history_expand.h"

#include <algorithm>

#include "bulletin/expand.h"

namespace vornel {
namespace {

constexpr int hours = 24;

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Two digits at `at`, 1 to 99, or 0.
int dayAt(std::string_view t, std::size_t at) {
  if (at + 2 > t.size() || !isDigit(t[at]) || !isDigit(t[at + 1])) return 0;
  return (t[at] - '0') * 10 + (t[at + 1] - '0');
}

bool hasNumbers(std::string_view code) { return code != "LD"; }

}  // namespace

// Over blanks a bar or graph row stands in their place (they are not
// written again, or they would cover it).
CodeText drawnInField(std::size_t length, std::string drawn, std::string_view after) {
  std::size_t blanks = 0;
  while (blanks < after.size() && after[blanks] == ' ') ++blanks;
  // Blanks beyond the drawing stay in the template's text. The size is taken before the move
  // below, which may empty drawn.
  const std::size_t covered = std::min(blanks, drawn.size());
  return CodeText{length, std::move(drawn), covered};
}

std::int64_t barHalfCells(std::int64_t value, std::int64_t busiest, std::int64_t width) {
  if (value <= 0 || busiest <= 0 || width <= 0) return 0;
  const std::int64_t whole = 2 * width;
  // Adding busiest before dividing by twice busiest rounds to the nearest: 3 of 9 over 40 columns
  // is (2 * 3 * 80 + 9) / 18 = 489 / 18, thus 27.
  const std::int64_t half = (2 * std::min(value, busiest) * whole + busiest) / (2 * busiest);
  return std::clamp<std::int64_t>(half, 1, whole);
}

std::string horizontalBar(std::int64_t halfCells) {
  std::string bar(static_cast<std::size_t>(halfCells / 2), fullBlock);
  if (halfCells % 2 != 0) bar += leftHalfBlock;
  return bar;
}

std::string hourGraphRow(const std::array<std::int64_t, 24>& logons, int row, int rows,
                         int perHour) {
  const std::int64_t busiest = *std::max_element(logons.begin(), logons.end());
  const int level = rows - row;  // 0 for the bottom row
  std::string out;
  for (const std::int64_t n : logons) {
    const std::int64_t half = barHalfCells(n, busiest, rows);
    // Each level holds two half cells. With 2 rows and a busiest of 4, 3 calls give 3 half cells:
    // the bottom row is full, the top row half.
    const char cell = half >= 2 * (level + 1) ? fullBlock
                      : half == 2 * level + 1 ? lowerHalfBlock
                                              : ' ';
    out.append(static_cast<std::size_t>(perHour), cell);
  }
  return out;
}

std::optional<CodeText> PeriodCodes::codeAt(std::string_view rest) const {
  if (auto row = graphRow(rest)) return row;
  if (auto b = bar(rest)) return b;
  return figure(rest);
}

// @Hrh: row r of h.
std::optional<CodeText> PeriodCodes::graphRow(std::string_view rest) const {
  if (rest[0] != 'H' || !isDigit(rest[1]) || rest.size() < 3 || !isDigit(rest[2])) {
    return std::nullopt;
  }
  const int row = rest[1] - '0';
  const int rows = rest[2] - '0';
  if (row < 1 || row > rows) return std::nullopt;
  const std::int64_t field = fieldAt(rest.substr(3));
  if (field == 0) return CodeText{3, {}};  // no field, no row, as for a bar
  // A field of 60 columns gives 2 columns an hour; one under 24 still gets 1, so the row is then
  // wider than its field.
  const auto perHour = static_cast<int>(std::max<std::int64_t>(1, field / hours));
  return drawnInField(3, hourGraphRow(f_.logonsByHour(), row, rows, perHour), rest.substr(3));
}

// @BXYdd: day dd's bar of XY.
std::optional<CodeText> PeriodCodes::bar(std::string_view rest) const {
  if (rest[0] != 'B' || rest.size() < 5) return std::nullopt;
  const std::string code(rest.substr(1, 2));
  const int day = dayAt(rest, 3);
  if (!HistoryFigures::isCode(code) || !hasNumbers(code) || day == 0) return std::nullopt;
  std::int64_t value = 0;
  // A day past the period, without a number or below 0 counts as 0: the code disappears and no bar
  // is drawn.
  if (day <= f_.dayCount()) value = std::max<std::int64_t>(0, f_.dayNumber(code, day).value_or(0));
  return drawnInField(5,
                      horizontalBar(barHalfCells(value, f_.busiest(code), fieldAt(rest.substr(5)))),
                      rest.substr(5));
}

// @XY, the period's; @XYdd, day dd's.
std::optional<CodeText> PeriodCodes::figure(std::string_view rest) const {
  const std::string code(rest.substr(0, 2));
  if (!HistoryFigures::isCode(code)) return std::nullopt;
  const int day = dayAt(rest, 2);
  // Without a valid day the code is 2 bytes long, so @NC00 shows the period's figure followed by
  // 00.
  if (day == 0) return CodeText{2, f_.period(code)};
  return CodeText{4, day <= f_.dayCount() ? f_.dayText(code, day) : std::string()};
}

std::string expandHistoryText(const std::string& t, const HistoryFigures& figures) {
  return expandText(t, PeriodCodes(figures));
}

void expandHistoryTemplate(Channels& channels, int templateChannel, int bulletinChannel,
                           const HistoryFigures& figures) {
  expandTemplate(channels, templateChannel, bulletinChannel, PeriodCodes(figures));
}

}  // namespace vornel
