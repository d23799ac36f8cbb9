/*
 * Checks the code page 437 conversions in both directions: chosen bytes against their known
 * characters, then all 256 bytes through decode and encode, then characters the page lacks.
 */
#include "host/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace vornel::cp437 {
namespace {

TEST(CodePage437, BytesStandForThePcCharacters) {
  const std::pair<unsigned char, char16_t> cases[] = {
      {0x00, 0x0000}, {0x1A, 0x001A}, {'A', u'A'},    {0x7F, 0x007F}, {0x80, 0x00C7},
      {0x8E, 0x00C4}, {0x9E, 0x20A7}, {0xB0, 0x2591}, {0xC4, 0x2500}, {0xDB, 0x2588},
      {0xE1, 0x00DF}, {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const auto& [byte, character] : cases) {
    EXPECT_EQ(toUnicode(byte), character) << int{byte};
    unsigned char back = 0;
    EXPECT_TRUE(fromUnicode(character, back)) << int{byte};
    EXPECT_EQ(back, byte);
  }
}

TEST(CodePage437, EveryByteComesBackAsItself) {
  std::string all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::u16string text = decode(all);
  ASSERT_EQ(text.size(), 256u);
  bool exact = true;
  EXPECT_EQ(encode(text, &exact), all);
  EXPECT_TRUE(exact);
}

TEST(CodePage437, CharactersItLacksBecomeAQuestionMark) {
  unsigned char byte = 0;
  EXPECT_FALSE(fromUnicode(u'\u20AC', byte));  // the euro sign came later
  bool exact = true;
  // A lone surrogate, a pair (one character beyond the BMP) and a euro sign.
  const std::u16string mixed =
      u"A" + std::u16string(1, char16_t{0xD800}) + u"B\U0001F600\u20AC\u00C4";
  EXPECT_EQ(encode(mixed, &exact), "A?B??\x8E");
  EXPECT_FALSE(exact);
  EXPECT_EQ(encode(u"GRAVU\u00C4.ANS"), "GRAVU\x8E.ANS");
}

}  // namespace
}  // namespace vornel::cp437
