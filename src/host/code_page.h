#pragma once
// Code page 437, the PC's character set that DOS programs, Renegade and its
// art files work in, to and from the UTF-16 that Windows speaks. Bytes below
// 128 are ASCII (controls included); from 128 up the PC's letters, box
// drawing and symbols.

#include <string>
#include <string_view>

namespace vornel::cp437 {

/// The character a CP437 byte stands for.
char16_t toUnicode(unsigned char byte);

/// The CP437 byte for a character; false when code page 437 has none.
bool fromUnicode(char16_t character, unsigned char& byte);

/// UTF-16 text of CP437 bytes, one character for each byte.
std::u16string decode(std::string_view bytes);

/// CP437 bytes of UTF-16 text. A character code page 437 lacks, and a
/// surrogate pair as one, becomes '?', and `exact` (when given) is cleared.
std::string encode(std::u16string_view text, bool* exact = nullptr);

}  // namespace vornel::cp437
