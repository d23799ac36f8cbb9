/*
 * Lays the year's figures out as a plain text table and writes it as a bulletin. yearTableLines
 * puts all the lines together from a YearFigures without touching a channel, so they can be tested
 * alone; writeYearTextBulletin passes them on to be written inside the frame. The rows and the
 * heading all run over `columns`, which keeps them in line with one another.
 */
#include "bulletin/year_text.h"

#include <array>
#include <optional>
#include <string_view>

#include "bulletin/history_text.h"
#include "bulletin/text_bulletin.h"

namespace vornel {
namespace {

constexpr std::size_t monthWidth = 10;

// The width takes in the gap to the column before, so it has to be larger than the label.
struct Column {
  std::string_view code;
  std::string_view label;
  std::size_t width;
};
// month, calls, new users, posts, mail, downloads, uploads, minutes, feedback
constexpr std::array<Column, 8> columns = {{
    {"NC", "Calls", 7},
    {"NU", "New", 7},
    {"PP", "Posts", 7},
    {"PM", "Mail", 7},
    {"DN", "Downs", 7},
    {"UN", "Ups", 7},
    {"TM", "Minutes", 10},
    {"FB", "Feedback", 9},
}};

constexpr std::size_t tableWidth() {
  std::size_t w = monthWidth;
  for (const Column& c : columns) w += c.width;
  return w;
}
// 10 for the month, six columns of 7, then 10 and 9 make 71. A changed column has to be matched in
// yearTableWidth, which the ruled lines use.
static_assert(tableWidth() == yearTableWidth);

// Reads back a count that YearFigures holds as digits alone. A size code would not do in
// `columns`: of "1,023.9 TB" this would read just the 1.
std::optional<std::int64_t> numberIn(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return std::stoll(text);
}

std::string monthRow(const YearFigures& f, int month) {
  std::string row = cellLeft(f.monthText("LD", month), monthWidth);
  for (const Column& c : columns) row += cellRight(f.monthNumber(c.code, month), c.width);
  return withoutTrailingBlanks(row);
}

template <typename Figure>
std::string sumRow(std::string_view label, Figure figure) {
  std::string row = cellLeft(label, monthWidth);
  for (const Column& c : columns) row += cellRight(numberIn(figure(c.code)), c.width);
  return withoutTrailingBlanks(row);
}

std::string titleLine(const YearFigures& f) {
  const std::string& oldest = f.monthText("LD", yearMonths);
  // The months are named all together or not at all, so the oldest name speaks for the newest as
  // well.
  if (oldest.empty()) return "The last 12 months";
  return "The last 12 months, " + oldest + " to " + f.monthText("LD", 1);
}

std::string busiestLine(const YearFigures& f) {
  const auto& b = f.busiestDay();
  if (!b) return "Busiest day ever: none, no calls recorded";
  const std::string calls = std::to_string(b->calls) + (b->calls == 1 ? " call" : " calls");
  return "Busiest day ever: " + (b->date.empty() ? calls : b->date + ", " + calls);
}

// "Since 05-16-2021: 2024 days online"
std::string sinceLine(const YearFigures& f) {
  const std::string& days = f.allTime("DY");
  if (days.empty()) return "No whole day recorded yet";
  const std::string& dates = f.allTime("LD");
  // Keeps the first date of "02-29-2024 to 01-01-2030". A single date has no blank, and substr
  // then takes the whole text; days without any date give "In all".
  const std::string first = dates.substr(0, dates.find(' '));
  return (first.empty() ? std::string("In all") : "Since " + first) + ": " + days +
         (days == "1" ? " day" : " days") + " online";
}

}  // namespace

std::vector<std::string> yearTableLines(const YearFigures& f) {
  std::vector<std::string> lines;
  lines.push_back(titleLine(f));
  std::string heading = cellLeft("Month", monthWidth);
  for (const Column& c : columns)
    heading += std::string(c.width - c.label.size(), ' ') + std::string(c.label);
  lines.push_back(heading);
  lines.push_back(std::string(yearTableWidth, '-'));
  // Month 12 is the oldest, so counting down puts the newest just above the totals.
  for (int month = yearMonths; month >= 1; --month) lines.push_back(monthRow(f, month));
  lines.push_back(std::string(yearTableWidth, '-'));
  lines.push_back(sumRow("Total", [&](std::string_view c) { return f.twelveMonths(c); }));
  lines.push_back(sumRow("All time", [&](std::string_view c) { return f.allTime(c); }));
  lines.push_back(sinceLine(f));
  lines.push_back(busiestLine(f));
  return lines;
}

void writeYearTextBulletin(Channels& channels, int out, int header, int footer,
                           const std::string& pipeColour5, const std::string& pipeColour4,
                           const YearFigures& figures) {
  writeFramedBulletin(channels, out, header, footer, [&] {
    writeTableLines(channels, out, pipeColour5, pipeColour4, yearTableLines(figures));
  });
}

}  // namespace vornel
