#pragma once
// How each of the 256 CP437 glyphs is written in Unicode, the control
// bytes' pictures included (a screen cell shows them; text files do not
// hold them), and in UTF-8.

#include <cstdint>
#include <string>

namespace vornel::screen {

/// The character a cell's glyph shows; 00 is a blank.
char32_t glyphCharacter(std::uint8_t glyph);

/// That character in UTF-8, appended to `out`.
void appendUtf8(std::string& out, char32_t character);

}  // namespace vornel::screen
