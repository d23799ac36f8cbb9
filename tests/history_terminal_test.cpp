// The example history bulletins as a caller sees them: the example week
// through the binary with examples/GRAVH1.ANS and .AVT, each bulletin shown
// in an 80x25 tmux pane and read back. The frame's borders meet, each day's
// bar ends where its calls put it, and the hour graph's columns stand as
// tall as the week's logons in that hour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "screen/player.h"
#include "screen/terminal_text.h"
#include "terminal_support.h"

namespace vornel::e2e {
namespace {

constexpr char32_t fullBlock = U'\u2588';
constexpr char32_t leftHalf = U'\u258c';
constexpr char32_t lowerHalf = U'\u2584';

// Where GRAVH1 puts things (examples/tools/make_history_templates.py).
constexpr int firstDayRow = 1;  // 12-15-2026, then a day a row
constexpr int barColumn = 25;   // 0-based; a field of 40 columns
constexpr int barWidth = 40;
constexpr int graphTopRow = 9;  // four rows
constexpr int graphColumn = 16; // two columns an hour
constexpr int lastRow = 23;

// Calls oldest first, the lost day 0, and the bar each draws: 9 fills 80
// half cells; 3 27 (13 and a half), 4 36, 5 44, 6 53, 7 62.
struct Bar {
  int full;
  bool half;
};
const std::vector<Bar> bars = {{13, true}, {18, false}, {0, false}, {22, false},
                               {40, false}, {26, true}, {31, false}};

// Logons by hour over the week, in half rows of a four-row graph (5, the
// busiest, 8): 1 logon 2, 2 3, 3 5, 4 6, 5 8.
const std::vector<int> logons = {0, 0, 0, 0, 0, 0, 1, 2, 3, 1, 1, 2,
                                 1, 2, 1, 1, 1, 0, 4, 3, 5, 1, 2, 3};
int halfRowsOf(int n) {
  const int halves[] = {0, 2, 3, 5, 6, 8};
  return halves[n];
}

std::string row(const Screen& s, int r) {
  std::string out;
  for (char32_t c : s[static_cast<std::size_t>(r)]) out += c < 0x80 ? static_cast<char>(c) : '#';
  return out;
}

void expectBulletin(const Screen& screen) {
  // The frame: corners and sides meet on every row.
  EXPECT_EQ(screen[0][0], U'\u2554');
  EXPECT_EQ(screen[0][78], U'\u2557');
  EXPECT_EQ(screen[lastRow][0], U'\u255a');
  EXPECT_EQ(screen[lastRow][78], U'\u255d');
  for (int r = 1; r < lastRow; ++r) {
    const char32_t left = screen[static_cast<std::size_t>(r)][0];
    const char32_t right = screen[static_cast<std::size_t>(r)][78];
    EXPECT_TRUE(left == U'\u2551' || left == U'\u255f') << "row " << r << ": " << row(screen, r);
    EXPECT_TRUE(right == U'\u2551' || right == U'\u2562') << "row " << r << ": " << row(screen, r);
  }
  // The bars, each ending where its figure puts it, blanks after it.
  for (std::size_t d = 0; d < bars.size(); ++d) {
    const std::u32string& cells = screen[firstDayRow + d];
    std::u32string expected(static_cast<std::size_t>(bars[d].full), fullBlock);
    if (bars[d].half) expected += leftHalf;
    expected.resize(barWidth, U' ');
    EXPECT_TRUE(cells.substr(barColumn, barWidth) == expected)
        << "day " << d + 1 << ": " << row(screen, firstDayRow + static_cast<int>(d));
    EXPECT_NE(cells[barColumn + barWidth + 1], U' ') << "the text after the bar moved";
  }
  EXPECT_EQ(row(screen, firstDayRow + 2).substr(2, 6), "no log");
  // The hour graph, each hour two columns, bottom row first.
  for (int h = 0; h < 24; ++h) {
    const int half = halfRowsOf(logons[static_cast<std::size_t>(h)]);
    for (int level = 0; level < 4; ++level) {
      const char32_t want = half >= 2 * (level + 1) ? fullBlock
                            : half == 2 * level + 1 ? lowerHalf
                                                    : U' ';
      const auto& cells = screen[static_cast<std::size_t>(graphTopRow + 3 - level)];
      for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(cells[static_cast<std::size_t>(graphColumn + 2 * h + c)], want)
            << "hour " << h << ", level " << level;
      }
    }
  }
}

TEST(HistoryScreen, BordersMeetAndBarsEndWhereTheyShould) {
  for (const char* tool : {"tmux", "iconv"}) {
    if (!commandExists(tool)) GTEST_SKIP() << tool << " is not installed: the bulletins are not drawn";
  }
  ScratchDir dir;
  for (const char* log : {"SYSOP1.LOG", "SYSOP2.LOG", "SYSOP3.LOG", "SYSOP4.LOG", "SYSOP6.LOG",
                          "SYSOP7.LOG"}) {
    dir.write(log, sourceFile(std::string("examples/week/") + log));
  }
  for (const char* name : {"ascii.hdr", "ascii.ftr", "GRAVH1.ANS", "GRAVH1.AVT"}) {
    dir.write(name, sourceFile(std::string("examples/") + name));
  }
  const RunResult run = runProgram(dir.path(), {"--days", "7", "SYSOP1.LOG", "WEEK", "Y"});
  ASSERT_EQ(run.status, 0) << run.err;
  Terminal terminal(dir);
  ASSERT_TRUE(terminal.started()) << "tmux did not start";
  for (const char* bulletin : {"WEEK.ANS", "WEEK.AVT"}) {
    SCOPED_TRACE(bulletin);
    const std::string bytes = dir.read(bulletin).value_or("");
    // No terminal plays AVATAR: the screen model does, into UTF-8.
    const Screen screen = bulletin == std::string("WEEK.ANS")
                              ? terminal.show(bytes)
                              : terminal.showUtf8(screen::terminalText(
                                    screen::play(bytes, screen::FileKind::avatar), false));
    expectBulletin(screen);
    if (testing::Test::HasFailure()) ADD_FAILURE() << "the screen:\n" << describe(screen);
  }
}

}  // namespace
}  // namespace vornel::e2e
