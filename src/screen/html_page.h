#pragma once
// A screen as one web page that needs nothing outside it: the CSS inline,
// the VGA palette, CP437 as Unicode, a font stack whose block and box
// characters meet from cell to cell.

#include <string>
#include <string_view>

#include "screen/screen.h"

namespace vornel::screen {

/// The whole page; `title` and `date` (the bulletin's, may be empty) head
/// it, as CP437 text.
std::string htmlPage(const Screen& screen, std::string_view title, std::string_view date,
                     bool iceColours);

/// The VGA colour (0-15) as "#RRGGBB".
std::string_view vgaRgb(int colour);

}  // namespace vornel::screen
