/*
 * Pins down the edge rules of the string and number operations: what short, empty or odd text
 * gives, and which arguments stop the run. Ordinary results are compared directly, while failing
 * calls are wrapped in a lambda for errorOf, whose result is compared with the expected error
 * code. The tests share no state.
 */
#include "dos/strings.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/error_testing.h"

namespace vornel {
namespace {

TEST(Strings, CuttingByPositionAndCount) {
  EXPECT_EQ(leftOf("abc", 0), "");
  EXPECT_EQ(leftOf("abc", 5), "abc");
  EXPECT_EQ(rightOf("abcdef", 2), "ef");
  EXPECT_EQ(rightOf("abc", 9), "abc");
  EXPECT_EQ(midOf("abcdef", 3, 2), "cd");
  EXPECT_EQ(midOf("abcdef", 5, 10), "ef");
  // Start 7 is one past the last byte: empty text, not an error.
  EXPECT_EQ(midOf("abcdef", 7, 1), "");
  EXPECT_EQ(midOf("abcdef", 2, 0), "");
}

TEST(Strings, NegativeCountsAndLowStartsStopTheRun) {
  EXPECT_EQ(errorOf([] { leftOf("abc", -1); }), err::illegalFunctionCall);
  EXPECT_EQ(errorOf([] { rightOf("abc", -1); }), err::illegalFunctionCall);
  EXPECT_EQ(errorOf([] { midOf("abcdef", 0, 1); }), err::illegalFunctionCall);
  // The count is tested before the start.
  EXPECT_EQ(errorOf([] { midOf("abcdef", 99, -1); }), err::illegalFunctionCall);
  // The two lines straddle the limit: 32767 + 1 bytes fails, 32766 + 1 just fits.
  EXPECT_EQ(errorOf([] { concat(std::string(32767, 'x'), "y"); }), err::illegalFunctionCall);
  EXPECT_EQ(concat(std::string(32766, 'x'), "y").size(), 32767u);
}

TEST(Strings, FindAndTrim) {
  EXPECT_EQ(findFirst("a:b:c", ":"), 2);
  EXPECT_EQ(findFirst("", ":"), 0);
  EXPECT_EQ(findFirst("abc", ""), 1);
  EXPECT_EQ(findFirst("abc", "k"), 0);
  // A tab is not a blank for trimming, though textToNumber does skip it.
  EXPECT_EQ(trimLeading("\tx"), "\tx");
  EXPECT_EQ(trimLeading("  x "), "x ");
  EXPECT_EQ(trimTrailing(" x  "), " x");
  EXPECT_EQ(trimLeading("   "), "");
  EXPECT_EQ(trimTrailing("   "), "");
}

TEST(Strings, IntToText) {
  EXPECT_EQ(intToText(0), "0");
  EXPECT_EQ(intToText(-3), "-3");
  // The lowest 16-bit value has no positive counterpart, so a conversion that negates first could
  // break here.
  EXPECT_EQ(intToText(-32768), "-32768");
  EXPECT_EQ(intToText(32767), "32767");
}

TEST(Strings, TextToNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"15", 15},   {" 5", 5},      {"5m", 5},       {"m5", 0},    {"", 0},
      {"-5", -5},   {"+7", 7},      {"2.5", 2.5},    {".5x", 0.5}, {"\t\n 12", 12},
      {"1 2", 1},   {"&H1F", 31},   {"&hff", 255},   {"&O17", 15}, {"&17", 15},
      {"&8", 0},    {"-", 0},       {"1e3", 1},      {"120 minutes at logon.", 120},
  };
  // The text is streamed into the message so that a failure names its row of the table.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(textToNumber(c.text), c.value) << c.text;
}

TEST(Strings, RoundToInt16HalvesToEvenAndOverflows) {
  EXPECT_EQ(roundToInt16(2.5), 2);
  EXPECT_EQ(roundToInt16(3.5), 4);
  EXPECT_EQ(roundToInt16(-2.5), -2);
  // The fraction is rounded away before the range check, so values slightly outside the limits
  // still fit.
  EXPECT_EQ(roundToInt16(32767.4), 32767);
  EXPECT_EQ(roundToInt16(-32768.4), -32768);
  EXPECT_EQ(errorOf([] { roundToInt16(32768); }), err::overflow);
  EXPECT_EQ(errorOf([] { roundToInt16(-32769); }), err::overflow);
  // The product exceeds the range of a double and becomes infinity, which must be reported as
  // overflow too.
  EXPECT_EQ(errorOf([] { roundToInt16(1e300 * 1e300); }), err::overflow);
}

}  // namespace
}  // namespace vornel
