/*
 * Checks reading sizes, writing them, and the two combined by summing days and writing the total.
 * Expected amounts are in tenths of a KB, so 650 KB is 6500.
 */
#include "bulletin/renegade_size.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vornel {
namespace {

TEST(RenegadeSize, ReadsEverySizeRenegadeWrites) {
  struct Case {
    std::string text;
    std::optional<TenthsOfKb> size;
  };
  // Text left after the number must be a known unit in its exact case: "5 kB" fails, and "3-450k"
  // fails because "-450k" remains.
  const std::vector<Case> cases = {
      {"650 KB", 6500},      {"0 KB", 0},          {"1,023 KB", 10230},
      {"1.6 MB", 16 * 1024}, {"1 MB", 10 * 1024},  {"2.7 MB", 27 * 1024},
      {"1.2 GB", 12LL * 1024 * 1024},              {"1657k", 16570},  // before 1.19
      {"0k", 0},             {" 1024k", 10240},    {"512 Bytes", 5},
      {"", std::nullopt},    {"KB", std::nullopt}, {"5 kB", std::nullopt},
      {"3-450k", std::nullopt},
  };
  // Comparing the optionals keeps a real size of 0 apart from no size at all.
  for (const Case& c : cases) EXPECT_EQ(readRenegadeSize(c.text), c.size) << c.text;
}

TEST(RenegadeSize, WritesAsRenegadeDoes) {
  struct Case {
    TenthsOfKb size;
    std::string text;
  };
  // The cases sit on both sides of each cut: 11260 / 1024 is 10 tenths and drops its decimal,
  // while 11270 / 1024 is 11 and shows "1.1 MB".
  const std::vector<Case> cases = {
      {0, "0 KB"},
      {870, "87 KB"},
      {10239, "1,023 KB"},
      {10240, "1 MB"},              // 1,024 KB
      {11260, "1 MB"},              // 1,126 KB: the decimal is cut, not rounded
      {11270, "1.1 MB"},            // 1,127 KB
      {16950, "1.6 MB"},            // 1,695 KB
      {76160, "7.4 MB"},            // the example week's downloads
      {10LL * 1024 * 1024 - 1, "1,023.9 MB"},  // a tenth of a KB short of 1,024 MB
      {10LL * 1024 * 1024, "1 GB"},
      {15LL * 1024 * 1024 * 1024, "1.5 TB"},
  };
  for (const Case& c : cases) EXPECT_EQ(renegadeSize(c.size), c.text) << c.size;
}

TEST(RenegadeSize, SizesOfEveryReleaseAddUp) {
  struct Case {
    std::vector<std::string> days;
    std::string total;
  };
  // Adding happens before any cut: 16384 + 6500 = 22884, and 22884 / 1024 is 22 tenths, "2.2 MB".
  const std::vector<Case> cases = {
      {{"650 KB", "38 KB"}, "688 KB"},
      {{"1.6 MB", "650 KB"}, "2.2 MB"},        // 1638.4 + 650 KB
      {{"2-1657k", "1657k", "1 MB"}, "2.6 MB"},  // "2-1657k" is no size; 1657 + 1024 KB
      {{"1,000 KB", "24 KB"}, "1 MB"},
      {{"", "0 KB"}, "0 KB"},
  };
  for (const Case& c : cases) {
    TenthsOfKb sum = 0;
    // A day whose text is no size adds nothing and does not spoil the total.
    for (const std::string& d : c.days) sum += readRenegadeSize(d).value_or(0);
    EXPECT_EQ(renegadeSize(sum), c.total) << c.days.front();
  }
}

}  // namespace
}  // namespace vornel
