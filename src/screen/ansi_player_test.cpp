/*
 * Plays short byte strings as ANSI or pipe text and compares the screen they leave with one drawn
 * by hand. The table test puts the expected cells on a new Screen, compares the 25 by 80 cells of
 * both, then checks the cursor. The tests after it ask the Screen itself about scrolling, the
 * limit on rows and which blanks count as rows, partly with AVATAR bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/player.h"

namespace vornel::screen {
namespace {

struct Expect {
  int row, column;
  char glyph;
  int attribute;
};

struct PlayCase {
  const char* what;
  FileKind kind;
  std::string bytes;
  std::vector<Expect> cells;  // each at its place; the rest blank and plain
  int cursorRow, cursorColumn;
};

// Spells text out as cells going right: "abX" from column 0 fills columns 0, 1 and 2.
std::vector<Expect> row(int r, int from, const std::string& text, int attribute) {
  std::vector<Expect> e;
  for (std::size_t i = 0; i < text.size(); ++i) {
    e.push_back({r, from + static_cast<int>(i), text[i], attribute});
  }
  return e;
}

std::vector<Expect> operator+(std::vector<Expect> a, const std::vector<Expect>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::string x80(80, 'x');

// The first case traced: SGR 31 is red, 4 in VGA order, so 0x04; 1;44 adds the bright bit and
// background 1, so 0x1c; after the reset, 5;32 is 0x80 with 2, so 0x82; reverse swaps the colours
// but leaves blink, so 0xa0. The Ctrl-Z case splits its literal because \x1acd would be read as
// one hex escape.
const std::vector<PlayCase> cases = {
    {"SGR colours in VGA order, bold brightens", FileKind::ansi,
     "\x1b[31mA\x1b[1;44mB\x1b[0mC\x1b[5;32mD\x1b[7mE\x1b[22;27;25mF",
     row(0, 0, "A", 0x04) + row(0, 1, "B", 0x1c) + row(0, 2, "C", 0x07) + row(0, 3, "D", 0x82) +
         row(0, 4, "E", 0xa0) + row(0, 5, "F", 0x02),
     0, 6},
    {"reverse keeps bold on the foreground", FileKind::ansi, "\x1b[1;7;34;43mR",
     row(0, 0, "R", 0x1e), 0, 1},
    {"cursor moves count 1 when left out or 0, stop at the edges", FileKind::ansi,
     "\x1b[5CA\x1b[0DB\x1b[BC\x1b[9AD\x1b[99CE\x1b[10;3HF\x1b[;HG\x1b[2;2fH",
     row(0, 5, "A", 7) + row(0, 5, "B", 7) + row(1, 6, "C", 7) + row(0, 7, "D", 7) +
         row(0, 79, "E", 7) + row(9, 2, "F", 7) + row(0, 0, "G", 7) + row(1, 1, "H", 7),
     1, 2},
    {"save and restore", FileKind::ansi, "ab\x1b[s\r\ncd\x1b[uX",
     row(0, 0, "abX", 7) + row(1, 0, "cd", 7), 0, 3},
    {"2J clears and homes; K erases to the line's end in the colour", FileKind::ansi,
     "junk\x1b[2Jab\x1b[44m\x1b[K",
     row(0, 0, "ab", 7) +
         [] {
           // Blanks in 0x17 differ from untouched cells, so the 78 erased ones have to be listed.
           std::vector<Expect> e;
           for (int c = 2; c < 80; ++c) e.push_back({0, c, ' ', 0x17});
           return e;
         }(),
     0, 2},
    {"writing column 80 wraps, so CR LF after it leaves a blank row", FileKind::ansi, x80 + "\r\nz",
     row(0, 0, x80, 7) + row(2, 0, "z", 7), 2, 1},
    {"control bytes: BS back, TAB to the next stop, BEL nothing, LF same column", FileKind::ansi,
     "ab\bc\td\a\ne\x01", row(0, 0, "ac", 7) + row(0, 8, "d", 7) + row(1, 9, "e\x01", 7), 1, 11},
    {"a lone ESC is dropped; an unknown final is shown", FileKind::ansi, "\x1bQ\x1b[5n",
     row(0, 0, "Qn", 7), 0, 2},
    {"modes and private markers do nothing", FileKind::ansi, "\x1b[?7h\x1b[=7lA", row(0, 0, "A", 7),
     0, 1},
    {"Ctrl-Z ends the file", FileKind::ansi,
     "ab\x1a"
     "cd",
     row(0, 0, "ab", 7), 0, 2},
    {"pipe codes: foreground, background, blink gone, 24-99 eaten", FileKind::pipe,
     "|12A|17B|03C|99D|3E||F|",
     row(0, 0, "A", 0x0c) + row(0, 1, "B", 0x1c) + row(0, 2, "C", 0x13) + row(0, 3, "D", 0x13) +
         row(0, 4, "|3E||F|", 0x13),
     0, 11},
    {"pipe text keeps the control bytes' moves", FileKind::pipe, "a\r\n|14b\x1a|01c",
     row(0, 0, "a", 7) + row(1, 0, "b", 0x0e), 1, 1},
};

TEST(Players, PlayTheirBytesAsDefined) {
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Screen s = play(c.bytes, c.kind);
    // Cells a case doesn't list stay as a new Screen has them, so a stray glyph or colour fails
    // too.
    Screen expected;
    for (const Expect& e : c.cells) {
      expected.moveTo(e.row, e.column);
      expected.attribute = static_cast<std::uint8_t>(e.attribute);
      expected.put(static_cast<std::uint8_t>(e.glyph));
    }
    for (int r = 0; r < 25; ++r) {
      for (int col = 0; col < 80; ++col) {
        SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(col));
        ASSERT_EQ(s.at(r, col).glyph, expected.at(r, col).glyph);
        ASSERT_EQ(s.at(r, col).attribute, expected.at(r, col).attribute);
      }
    }
    EXPECT_EQ(s.row(), c.cursorRow);
    EXPECT_EQ(s.column(), c.cursorColumn);
  }
}

TEST(Screen, ScrollsTheWindowAndCutsOffPastTheLastRow) {
  std::string tall;
  // Thirty lines leave the cursor on row 30, counted from 0. A window of 25 rows ending there
  // starts at 6, and ESC[1;1H goes to that row, not to row 0.
  for (int n = 0; n < 30; ++n) tall += std::to_string(n) + "\r\n";
  Screen s = play(tall + "\x1b[1;1HX", FileKind::ansi);
  EXPECT_EQ(s.rows(), 30);
  EXPECT_EQ(s.windowTop(), 6);  // the cursor stands on row 31, the window's last
  EXPECT_EQ(s.at(6, 0).glyph, 'X');
  EXPECT_FALSE(s.cutOff());
  std::string huge;
  for (int n = 0; n < maxRows + 5; ++n) huge += "a\r\n";
  s = play(huge, FileKind::ansi);
  EXPECT_EQ(s.rows(), maxRows);
  EXPECT_TRUE(s.cutOff());
}

}  // namespace
}  // namespace vornel::screen

namespace vornel::screen {
namespace {

TEST(Screen, PlainBlanksBelowTheLastRowAddNoRows) {
  // Erasing in the plain attribute leaves the count at the two rows with text, though the cursor
  // has moved on to a third.
  EXPECT_EQ(play("a\r\nb\x1b[J\x1b[K\r\n\x1b[K", FileKind::ansi).rows(), 2);
  EXPECT_EQ(play("a\x1b[44m\x1b[J", FileKind::ansi).rows(), 25);
  EXPECT_EQ(play("a\x16\x0c\x07\x05\x05", FileKind::avatar).rows(), 1);
  // The same fill of 5 lines by 5 columns, but 0x17 is not plain, so its rows count.
  EXPECT_EQ(play("a\x16\x0c\x17\x05\x05", FileKind::avatar).rows(), 5);
}

}  // namespace
}  // namespace vornel::screen
