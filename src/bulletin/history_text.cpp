/*
 * Lays the figures of a history out as a fixed-width text table and writes it to a channel.
 * historyTableLines builds plain lines from a HistoryFigures, and writeTableLines puts the colour
 * codes in front and cuts each line to the text width. Column positions depend on every cell
 * having its exact width, so absent figures become blanks and trailing blanks go only once a row
 * is complete.
 */
#include "bulletin/history_text.h"

#include <array>
#include <string_view>

#include "bulletin/text_bulletin.h"
#include "bulletin/text_columns.h"

namespace vornel {
namespace {

constexpr std::size_t dateWidth = 10;
// Six digits at most, as cellRight keeps one blank in front to part the columns.
constexpr std::size_t columnWidth = 7;

// The code must be one HistoryFigures knows, or its lookup throws, and the label at most
// columnWidth long, since the heading's padding is an unsigned subtraction.
struct Column {
  std::string_view code;
  std::string_view label;
};
// date, calls, new users, posts, mail, downloads, uploads, minutes, doors, pages
constexpr std::array<Column, 9> columns = {{
    {"NC", "Calls"},
    {"NU", "New"},
    {"PP", "Posts"},
    {"PM", "Mail"},
    {"DN", "Downs"},
    {"UN", "Ups"},
    {"TM", "Mins"},
    {"DO", "Doors"},
    {"CA", "Pages"},
}};
static_assert(dateWidth + columns.size() * columnWidth == historyTableWidth);

std::string dayRow(const HistoryFigures& f, int day) {
  std::string row = cellLeft(f.dayText("LD", day), dateWidth);
  for (const Column& c : columns) row += cellRight(f.dayNumber(c.code, day), columnWidth);
  return withoutTrailingBlanks(row);
}

std::optional<std::int64_t> periodNumber(const HistoryFigures& f, std::string_view code) {
  const std::string& text = f.period(code);
  if (text.empty()) return std::nullopt;
  // Works for codes whose period is a plain sum. A size such as "2.2 MB" would be read as 2, so DK
  // and UK cannot become columns without a change here.
  return std::stoll(text);
}

std::string totalRow(const HistoryFigures& f) {
  std::string row = cellLeft("Total", dateWidth);
  for (const Column& c : columns) row += cellRight(periodNumber(f, c.code), columnWidth);
  return withoutTrailingBlanks(row);
}

// The first of the days with the most calls, oldest first as the table reads.
std::string busiestLine(const HistoryFigures& f) {
  const std::int64_t most = f.busiest("NC");
  if (most <= 0) return "Busiest day: none, no calls logged";
  // Counting down from the oldest day means that of two days with equal calls the older one is
  // named.
  for (int day = f.dayCount(); day >= 1; --day) {
    if (f.dayNumber("NC", day).value_or(0) != most) continue;
    const std::string& date = f.dayText("LD", day);
    const std::string calls = std::to_string(most) + (most == 1 ? " call" : " calls");
    return "Busiest day: " + (date.empty() ? calls : date.substr(0, 40) + ", " + calls);
  }
  // Not reached: a count above 0 came from one of these days, so the loop finds it.
  return {};
}

std::string titleLine(const HistoryFigures& f) {
  // One day shown when the board kept no other.
  std::string title =
      f.dayCount() == 1 ? "The last day" : "The last " + std::to_string(f.dayCount()) + " days";
  const std::string& dates = f.period("LD");
  if (!dates.empty()) title += ", " + dates.substr(0, 50);
  return title;
}

}  // namespace

std::vector<std::string> historyTableLines(const HistoryFigures& f) {
  std::vector<std::string> lines;
  lines.push_back(titleLine(f));
  std::string heading = cellLeft("Date", dateWidth);
  for (const Column& c : columns) heading += std::string(columnWidth - c.label.size(), ' ') + std::string(c.label);
  lines.push_back(heading);
  lines.push_back(std::string(historyTableWidth, '-'));
  // Day 1 is the newest, so counting down puts the oldest row at the top.
  for (int day = f.dayCount(); day >= 1; --day) lines.push_back(dayRow(f, day));
  lines.push_back(std::string(historyTableWidth, '-'));
  lines.push_back(totalRow(f));
  lines.push_back(busiestLine(f));
  return lines;
}

std::string cellLeft(std::string_view text, std::size_t width) {
  // The cut must come before the padding, whose unsigned width would otherwise wrap for a longer
  // text.
  std::string s(text.substr(0, width));
  return s + std::string(width - s.size(), ' ');
}

std::string cellRight(const std::optional<std::int64_t>& n, std::size_t width) {
  if (!n) return std::string(width, ' ');
  std::string digits = std::to_string(*n);
  // In 7 columns 123456 still fits behind its blank, while 1234567 becomes six stars. A minus sign
  // counts as a digit, and the width must be at least 1.
  if (digits.size() >= width) digits = std::string(width - 1, '*');
  return std::string(width - digits.size(), ' ') + digits;
}

std::string withoutTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void writeTableLines(Channels& channels, int out, const std::string& pipeColour5,
                     const std::string& pipeColour4, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    // Long colour arguments cannot push a line past column 79 either.
    channels.writeText(out, withinTextWidth(pipeColour5 + pipeColour4 + line));
    // The line end is written apart from the text, so the cut to the text width cannot remove it.
    channels.endLine(out);
  }
}

void writeHistoryTextBulletin(Channels& channels, int out, int header, int footer,
                              const std::string& pipeColour5, const std::string& pipeColour4,
                              const HistoryFigures& figures) {
  // The callback holds references to this function's arguments, so it must run before the call
  // returns and not be kept for later.
  writeFramedBulletin(channels, out, header, footer, [&] {
    writeTableLines(channels, out, pipeColour5, pipeColour4, historyTableLines(figures));
  });
}

}  // namespace vornel
