/*
 * Builds a screen as one HTML string. htmlPage() walks the rows cell by cell and opens a new span
 * where the attribute changes; the span's class names pick colours that styleSheet() makes from
 * the palette. Glyphs, title and date pass through appendEscaped(), so markup characters in them
 * come out as text.
 */
#include "screen/html_page.h"

#include <array>

#include "screen/glyphs.h"

namespace vornel::screen {

namespace {

// Indexed by VGA colour number: bit 0 is blue, 1 green, 2 red and 3 bright, so 12 is bright red.
constexpr std::array<std::string_view, 16> palette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

void appendEscaped(std::string& out, char32_t c) {
  switch (c) {
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '&': out += "&amp;"; return;
    case '"': out += "&quot;"; return;
    default: appendUtf8(out, c);
  }
}

// CP437 text of a heading, control bytes shown as blanks.
std::string headingText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    appendEscaped(out, byte < 0x20 || byte == 0x7f ? U' ' : glyphCharacter(byte));
  }
  return out;
}

// Classes f0 to f15 set the text colour, b0 to b15 the background, and k blinks; spanOpen() has to
// use the same names.
std::string styleSheet() {
  std::string css =
      "html{background:#202020;color:#C8C8C8;margin:0}"
      "body{margin:0;padding:16px;font-family:sans-serif}"
      "h1{font-size:20px;margin:12px 0 4px 0}"
      "p{margin:0}"
      // Line height 1 and no gaps, so block and box characters meet.
      "pre{margin:0;display:inline-block;font-family:\"DejaVu Sans Mono\",\"Liberation Mono\","
      "\"Cascadia Mono\",Consolas,\"Lucida Console\",\"Courier New\",monospace;"
      "font-size:16px;line-height:1;letter-spacing:0;font-variant-ligatures:none}"
      "pre span{display:inline}"
      "@keyframes blink{50%{color:transparent}}.k{animation:blink 1s step-end infinite}";
  // The backgrounds need all sixteen as well, since iCE colours reach the bright eight.
  for (int c = 0; c < 16; ++c) {
    const std::string n = std::to_string(c);
    css += ".f" + n + "{color:" + std::string(palette[static_cast<std::size_t>(c)]) + "}";
    css += ".b" + n + "{background:" + std::string(palette[static_cast<std::size_t>(c)]) + "}";
  }
  return css;
}

// Attribute 0x9E gives "f14 b1 k", as bit 7 blinks; with iCE colours that bit brightens the
// background instead, which gives "f14 b9".
std::string spanOpen(std::uint8_t attribute, bool iceColours) {
  std::string s = "<span class=\"f" + std::to_string(attribute & 0x0F) + " b" +
                  std::to_string(backgroundOf(attribute, iceColours));
  if (!iceColours && (attribute & 0x80) != 0) s += " k";
  return s + "\">";
}

}  // namespace

// The mask keeps the index inside the table.
std::string_view vgaRgb(int colour) { return palette[static_cast<std::size_t>(colour & 15)]; }

std::string htmlPage(const Screen& screen, std::string_view title, std::string_view date,
                     bool iceColours) {
  const std::string heading = headingText(title);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width\">\n<title>" +
      heading + "</title>\n<style>" + styleSheet() + "</style>\n</head>\n<body>\n<pre>";
  for (int r = 0; r < screen.rows(); ++r) {
    // No attribute equals -1, so a row's first cell opens a span. The row also closes its last
    // one, so no span runs over a line's end.
    int last = -1;
    for (int c = 0; c < columns; ++c) {
      const Cell& cell = screen.at(r, c);
      if (cell.attribute != last) {
        if (last >= 0) out += "</span>";
        out += spanOpen(cell.attribute, iceColours);
        last = cell.attribute;
      }
      appendEscaped(out, glyphCharacter(cell.glyph));
    }
    out += "</span>\n";
  }
  // The title and date under the screen, which so stands at the page's
  // top left corner, where a caller's screen starts.
  out += "</pre>\n<h1>" + heading + "</h1>\n";
  if (!date.empty()) out += "<p>" + headingText(date) + "</p>\n";
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace vornel::screen
