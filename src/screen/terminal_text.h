#pragma once
// A screen as a terminal of today shows it: UTF-8 and 16-colour SGR, 80
// columns a row.

#include <string>

#include "screen/screen.h"

namespace vornel::screen {

/// Every row of the screen, each cell's glyph in UTF-8 after the SGR of
/// its colours (bright foregrounds as 90-97; bit 7 as a bright background
/// 100-107 with iCE colours, as blink 5 without), each row ended by SGR 0
/// and CR LF.
std::string terminalText(const Screen& screen, bool iceColours);

/// The SGR colour number (0-7, add 8 for bright) of a VGA colour (0-15).
int sgrColour(int vgaColour);

}  // namespace vornel::screen
