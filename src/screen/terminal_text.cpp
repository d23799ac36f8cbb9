/*
 * Turns a played Screen into one string, row by row, writing an SGR where the attribute differs
 * from that of the cell before.
 */
#include "screen/terminal_text.h"

#include "screen/glyphs.h"

namespace vornel::screen {

int sgrColour(int vga) {
  // Red and blue trade places; the order is its own inverse.
  static constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return order[vga & 7] | (vga & 8);
}

namespace {

std::string sgr(std::uint8_t attribute, bool iceColours) {
  const int ink = sgrColour(attribute & 0x0F);
  const int paper = sgrColour(backgroundOf(attribute, iceColours));
  std::string s = "\x1b[0;";
  // Attribute 0x1E gives ink 11 and paper 4, so "0;93;44": bright ink counts on from 90.
  s += std::to_string(ink < 8 ? 30 + ink : 90 + ink - 8) + ";";
  s += std::to_string(paper < 8 ? 40 + paper : 100 + paper - 8);
  if (!iceColours && (attribute & 0x80) != 0) s += ";5";
  return s + "m";
}

}  // namespace

std::string terminalText(const Screen& screen, bool iceColours) {
  std::string out;
  for (int r = 0; r < screen.rows(); ++r) {
    // No attribute equals -1, so a row's first cell sets its colours again after the reset that
    // ended the row before.
    int last = -1;
    for (int c = 0; c < columns; ++c) {
      const Cell& cell = screen.at(r, c);
      if (cell.attribute != last) out += sgr(cell.attribute, iceColours);
      last = cell.attribute;
      appendUtf8(out, glyphCharacter(cell.glyph));
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

}  // namespace vornel::screen
