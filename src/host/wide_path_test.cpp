/*
 * Checks widePath on both of its steps, the decoding from code page 437 and the choice of prefix
 * by length, with paths built to fall on either side of the limit.
 */
#include "host/wide_path.h"

#include <gtest/gtest.h>

#include <string>

namespace vornel {
namespace {

TEST(WidePath, NamesAreReadAsCodePage437) {
  EXPECT_EQ(widePath("C:\\RG\\GRAVU\x8E.ANS"), u"C:\\RG\\GRAVU\u00C4.ANS");
  EXPECT_EQ(widePath("\\\\server\\share\\\xB0"), u"\\\\server\\share\\\u2591");
}

TEST(WidePath, OnlyPathsPastTheClassicLimitsTakeTheLongForm) {
  const std::string dir = "C:\\" + std::string(240, 'D');
  const std::u16string wideDir = u"C:\\" + std::u16string(240, u'D');
  // 247 characters: the longest directory the classic form allows.
  EXPECT_EQ(widePath(dir + "\\ABC"), wideDir + u"\\ABC");
  // 243 characters and 5 more make 248, one past the limit.
  EXPECT_EQ(widePath(dir + "\\ABCD"), u"\\\\?\\" + wideDir + u"\\ABCD");
  const std::string share = "\\\\server\\share\\" + std::string(240, 'S');
  // At 255 characters, the share's two leading backslashes give way to the UNC prefix.
  EXPECT_EQ(widePath(share), u"\\\\?\\UNC\\server\\share\\" + std::u16string(240, u'S'));
  // Already long, or a device path: left alone.
  const std::string marked = "\\\\?\\" + dir.substr(0, 3) + std::string(250, 'X');
  // 257 characters, but the '?' in third place keeps it from counting as a share and being
  // prefixed twice.
  EXPECT_EQ(widePath(marked), u"\\\\?\\C:\\" + std::u16string(250, u'X'));
}

}  // namespace
}  // namespace vornel
