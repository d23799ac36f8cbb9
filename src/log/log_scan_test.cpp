#include "log/log_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/stats_testing.h"

namespace vornel {
namespace {

TEST(StripCaretCodes, DropsEachCaretAndTheByteAfterItAcrossLines) {
  struct FilterCase {
    std::vector<std::string> lines;  // filtered in order with one memory
    std::vector<std::string> filtered;
  };
  const std::vector<FilterCase> cases = {
      {{"^3Total mins"}, {"Total mins"}},
      {{"a^^bc"}, {"ac"}},
      {{"abc^", "xyz"}, {"abc", "yz"}},
      {{"abc^", "", "xyz"}, {"abc", "", "yz"}},
      {{"ab^", "^c"}, {"ab", ""}},
      {{"^0", "Total mins"}, {"", "Total mins"}},
      {{"^11406^2 -- ^1Lady Jade^2 -- ^1Today 1^0"}, {"1406 -- Lady Jade -- Today 1"}},
      {{"|05Pipe codes ^1stay"}, {"|05Pipe codes stay"}},
      {{"^"}, {""}},
      {{""}, {""}},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.lines.front());
    std::string caretLastChar;
    std::vector<std::string> out;
    for (const std::string& line : c.lines) out.push_back(stripCaretCodes(line, caretLastChar));
    EXPECT_EQ(out, c.filtered);
  }
}

TEST(ScanLog, ClassifiesEveryLineWithTheFilterWhenAskedFor) {
  struct ScanCase {
    std::string bytes;
    bool stripCarets;
    std::string change;
  };
  const std::vector<ScanCase> cases = {
      {"", true, ""},
      {"^3Total mins: 5\r\n", true, R"(totalMinsLine="Total mins: 5")"},
      {"^3Total mins: 5\r\n", false, ""},
      // The memory of a line-ending caret survives an empty line.
      {"abc^\r\n\r\nxTotal mins: 5\r\n", true, R"(totalMinsLine="Total mins: 5")"},
      {"Opened door A\r\n\r\n\r\nOpened door B", false, "doorsOpened=2"},
      {"\r\n", false, ""},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(changedFields(scanLogBytes(c.bytes, c.stripCarets)), c.change);
  }
}

}  // namespace
}  // namespace vornel
