#pragma once
// The history's pipe-colour text bulletin (.ASC): a table of the days, a
// total row and the busiest day, framed like the day's and within 79 columns.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/history_figures.h"
#include "dos/channels.h"

namespace vornel {

/// The widest a line of the table gets, colour codes left aside.
inline constexpr std::size_t historyTableWidth = 73;

/// Writes the whole bulletin to `out`, the header and footer channels
/// copied around it; each line of the table starts with both colour codes.
void writeHistoryTextBulletin(Channels& channels, int out, int header, int footer,
                              const std::string& pipeColour5, const std::string& pipeColour4,
                              const HistoryFigures& figures);

/// The lines of a table, each after both colour codes and within 79 columns.
void writeTableLines(Channels& channels, int out, const std::string& pipeColour5,
                     const std::string& pipeColour4, const std::vector<std::string>& lines);

/// A table's cells: a text cut or padded to `width`, a number right in it
/// (blanks for none, stars for one too wide), a row's end blanks dropped.
std::string cellLeft(std::string_view text, std::size_t width);
std::string cellRight(const std::optional<std::int64_t>& n, std::size_t width);
std::string withoutTrailingBlanks(std::string s);

/// The table's lines, without colour codes or line ends, oldest day first.
std::vector<std::string> historyTableLines(const HistoryFigures& figures);

}  // namespace vornel
