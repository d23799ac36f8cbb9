#pragma once
// The history's pipe-colour text bulletin (.ASC): a table of the days, a
// total row and the busiest day, framed like the day's and within 79 columns.

#include <string>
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

/// The table's lines, without colour codes or line ends, oldest day first.
std::vector<std::string> historyTableLines(const HistoryFigures& figures);

}  // namespace vornel
