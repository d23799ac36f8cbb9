/*
 * Turns a cell's glyph into a Unicode character, and that into UTF-8. Bytes 00 to 1F and 7F are
 * answered from here, the others by the code page.
 */
#include "screen/glyphs.h"

#include <array>

#include "host/code_page.h"

namespace vornel::screen {

namespace {

// The pictures the PC's character set draws for bytes 00 to 1F.
// clang-format off
constexpr std::array<char32_t, 32> controlPictures = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// clang-format on
constexpr char32_t house = 0x2302;  // 7F

}  // namespace

char32_t glyphCharacter(std::uint8_t glyph) {
  if (glyph < controlPictures.size()) return controlPictures[glyph];
  if (glyph == 0x7f) return house;
  return cp437::toUnicode(glyph);
}

void appendUtf8(std::string& out, char32_t c) {
  const auto byte = [&](char32_t b) { out += static_cast<char>(b); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | c >> 6);
    byte(0x80 | (c & 0x3F));
  } else {
    // Three bytes are the longest form, enough below 0x10000: 0x2588 gives E2 from its top 4 bits,
    // then 96 and 88 from 6 bits each.
    byte(0xE0 | c >> 12);
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

}  // namespace vornel::screen
