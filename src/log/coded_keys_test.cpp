#include "log/coded_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/classify.h"

namespace vornel {
namespace {

// The lines through the watch as an unfiltered scan hands them over.
std::string firstCodedKey(const std::vector<std::string>& lines) {
  CodedKeyWatch watch;
  DayStats stats;
  NextLine next = NextLine::anyLine;
  for (const std::string& line : lines) {
    if (next == NextLine::callersWords) {
      next = NextLine::anyLine;
      watch.look(line, next);
      continue;
    }
    next = classifyLine(line, stats);
    watch.look(line, next);
  }
  return watch.found() ? watch.line() : "<none>";
}

TEST(CodedKeyWatch, FindsTheFirstLineThatCountsOnlyFiltered) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string found;
  } cases[] = {
      {"a count behind a code", {"Opened door A^0", "^8-= Hung Up =-^0", "   ^2Chat attempt:"},
       "^8-= Hung Up =-^0"},
      {"a summary line behind a code", {"^1Total mins active..: 6"}, "^1Total mins active..: 6"},
      {"the date behind a code", {"^3Renegade SysOp Log for 12-21-2026"},
       "^3Renegade SysOp Log for 12-21-2026"},
      // 1.19 to 1.25: the codes at the end; the line counts as it stands.
      {"codes at the end only", {"Total mins active..: 187^0", "   Opened door X^0"}, "<none>"},
      {"codes on lines that count nothing", {"^1x", "  ^3Logoff node 1", "^"}, "<none>"},
      {"no codes at all", {"Opened door A", "-= Hung Up =-"}, "<none>"},
      // The filter's memory runs on: a caret ending one line takes the
      // first byte of the next non-empty one.
      {"a caret at a line's end, a key after its first byte", {"x^", "", "XOpened door A"},
       "XOpened door A"},
      {"a caret at a line's end eats the key's first byte", {"x^", "Opened door A"}, "<none>"},
      // The caller's words after a chat attempt tell nothing, filtered or not.
      {"the caller's words", {"   Chat attempt:", "^1Opened door A"}, "<none>"},
      {"the line after the caller's words", {"   Chat attempt:", "why", "^1Opened door A"},
       "^1Opened door A"},
      // Minutes that no figure holds, filtered: the look counts them and
      // never stops the scan, whose figures never held them.
      {"minutes past the limit only filtered, an entry either way",
       {"TimeBank: Withdrew ^140000 minutes"}, "<none>"},
      {"minutes past the limit behind a code", {"^1TimeBank: Withdrew 40000 minutes"},
       "^1TimeBank: Withdrew 40000 minutes"},
  };
  for (const Case& c : cases) EXPECT_EQ(firstCodedKey(c.lines), c.found) << c.what;
}

}  // namespace
}  // namespace vornel
