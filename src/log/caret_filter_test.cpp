/*
 * Runs the caret filter over lists of lines and compares what is left of each; every list gets a
 * filter of its own, so a trailing caret reaches later lines of that list only.
 */
#include "log/caret_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornel {
namespace {

TEST(CaretFilter, DropsEachCaretAndTheByteAfterItAcrossLines) {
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
    CaretFilter carets;
    std::vector<std::string> out;
    // Copied to a string at once: the view that filter returns is valid only until the next call.
    for (const std::string& line : c.lines) out.emplace_back(carets.filter(line));
    EXPECT_EQ(out, c.filtered);
  }
}

}  // namespace
}  // namespace vornel
