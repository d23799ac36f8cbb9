#pragma once
// The year's pipe-colour text bulletin (.ASC): a table of the 12 months, a
// total row, the figures since the first record and the busiest day ever,
// framed like the day's and within 79 columns.

#include <string>
#include <vector>

#include "bulletin/year_figures.h"
#include "dos/channels.h"

namespace vornel {

/// The widest a line of the table gets, colour codes left aside.
inline constexpr std::size_t yearTableWidth = 71;

/// Writes the whole bulletin to `out`, the header and footer channels
/// copied around it; each line of the table starts with both colour codes.
void writeYearTextBulletin(Channels& channels, int out, int header, int footer,
                           const std::string& pipeColour5, const std::string& pipeColour4,
                           const YearFigures& figures);

/// The table's lines, without colour codes or line ends, oldest month first.
std::vector<std::string> yearTableLines(const YearFigures& figures);

}  // namespace vornel
