/*
 * Checks AVATAR playback in three ways. A table of short byte strings goes through play(), and the
 * window's cells, the cursor and the attribute left behind are compared with what the case lists.
 * A second test drives an AvatarPlayer by hand, because play() returns only the screen and the
 * notes would be lost. The last plays example files in both ANSI and AVATAR and wants equal cells
 * from the two.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen/player.h"

namespace vornel::screen {
namespace {

// A cell expected after playing, and where the cursor must end.
struct Expect {
  // Counted from 0, unlike the arguments of ^V^H: 3, 10 in the bytes is row 2, column 9 here.
  int row, column;
  char glyph;
  int attribute;
};

struct AvatarCase {
  const char* what;
  std::string bytes;
  std::vector<Expect> cells;  // every other cell must be blank and plain
  int cursorRow, cursorColumn;
  // The attribute that text after the last byte would get, which the cells need not show.
  int attributeAfter;
};

// Builds command bytes from numbers. A zero is kept, as in ^Y 'q' 0, where a plain literal would
// end at it, and letters that follow cannot run into a hex escape.
std::string b(std::initializer_list<int> bytes) {
  std::string s;
  for (const int x : bytes) s += static_cast<char>(x);
  return s;
}

// Each command as the AVATAR definitions give it; "AB" stands for text.
const std::vector<AvatarCase> avatarCases = {
    {"^L clears, homes and makes the attribute cyan",
     "xy" + b({0x0c}) + "A",
     {{0, 0, 'A', 0x03}},
     0,
     1,
     0x03},
    {"^Y repeats a character",
     b({0x19, 'z', 3}),
     {{0, 0, 'z', 7}, {0, 1, 'z', 7}, {0, 2, 'z', 7}},
     0,
     3,
     7},
    {"^Y with a high-bit character and none at all",
     b({0x19, 0xdb, 2, 0x19, 'q', 0}),
     {{0, 0, '\xdb', 7}, {0, 1, '\xdb', 7}},
     0,
     2,
     7},
    {"^V^A sets the attribute", b({0x16, 1, 0x1e}) + "A", {{0, 0, 'A', 0x1e}}, 0, 1, 0x1e},
    {"^V^B turns blink on", b({0x16, 1, 0x1e, 0x16, 2}) + "A", {{0, 0, 'A', 0x9e}}, 0, 1, 0x9e},
    {"^V^C and ^V^D move up and down, stopping at the edges",
     b({0x16, 3}) + "A" + b({0x16, 4, 0x16, 4}) + "B" + b({0x16, 3}) + "C",
     {{0, 0, 'A', 7}, {2, 1, 'B', 7}, {1, 2, 'C', 7}},
     1,
     3,
     7},
    {"^V^E and ^V^F move left and right, stopping at the edges",
     b({0x16, 5}) + "A" + b({0x16, 6, 0x16, 6}) + "B" + b({0x16, 5, 0x16, 5}) + "C",
     {{0, 0, 'A', 7}, {0, 3, 'B', 7}, {0, 2, 'C', 7}},
     0,
     3,
     7},
    {"^V^G clears to the line's end in the current attribute",
     "ABCD" + b({0x16, 5, 0x16, 5, 0x16, 1, 0x40 + 0x10, 0x16, 7}),
     [] {
       // ABCD leaves the cursor on column 4 and two steps left bring it to 2, so columns 2 to 79
       // are cleared. Their attribute, 0x40 + 0x10 = 0x50, is not plain, so they have to be
       // listed.
       std::vector<Expect> e = {{0, 0, 'A', 7}, {0, 1, 'B', 7}};
       for (int c = 2; c < 80; ++c) e.push_back({0, c, ' ', 0x50});
       return e;
     }(),
     0, 2, 0x50},
    {"^V^H moves to a 1-based row and column",
     b({0x16, 8, 3, 10}) + "A",
     {{2, 9, 'A', 7}},
     2,
     10,
     7},
    {"^V^I inserts until the next command",
     "AB" + b({0x16, 5, 0x16, 5, 0x16, 9}) + "xy" + b({0x16, 1, 7}) + "z",
     {{0, 0, 'x', 7}, {0, 1, 'y', 7}, {0, 2, 'z', 7}, {0, 3, 'B', 7}},
     0,
     3,
     7},
    {"^V^I still inserts after ^Y",
     "AB" + b({0x16, 5, 0x16, 5, 0x16, 9, 0x19, 'x', 2}),
     {{0, 0, 'x', 7}, {0, 1, 'x', 7}, {0, 2, 'A', 7}, {0, 3, 'B', 7}},
     0,
     2,
     7},
    {"^V^J scrolls an area up, blanks below",
     "A\r\nB\r\nC" + b({0x16, 10, 1, 1, 1, 3, 1}),
     {{0, 0, 'B', 7}, {1, 0, 'C', 7}, {2, 0, ' ', 7}},
     2,
     1,
     7},
    {"^V^K scrolls an area down, blanks above",
     "A\r\nB\r\nC" + b({0x16, 11, 1, 1, 1, 3, 1}),
     {{0, 0, ' ', 7}, {1, 0, 'A', 7}, {2, 0, 'B', 7}},
     2,
     1,
     7},
    {"^V^L clears lines by columns from the cursor and sets the attribute",
     "ABC\r\nDEF\r\nGHI" + b({0x16, 8, 1, 2, 0x16, 12, 0x20, 2, 2}),
     {{0, 0, 'A', 7},
      {0, 1, ' ', 0x20},
      {0, 2, ' ', 0x20},
      {1, 0, 'D', 7},
      {1, 1, ' ', 0x20},
      {1, 2, ' ', 0x20},
      {2, 0, 'G', 7},
      {2, 1, 'H', 7},
      {2, 2, 'I', 7}},
     0,
     1,
     0x20},
    {"^V^M fills an area with a character, the attribute first",
     b({0x16, 13, 0x1f, '#', 2, 3}),
     {{0, 0, '#', 0x1f},
      {0, 1, '#', 0x1f},
      {0, 2, '#', 0x1f},
      {1, 0, '#', 0x1f},
      {1, 1, '#', 0x1f},
      {1, 2, '#', 0x1f}},
     0,
     0,
     0x1f},
    {"^V^N deletes the character at the cursor",
     "ABC" + b({0x16, 5, 0x16, 5, 0x16, 14}),
     {{0, 0, 'A', 7}, {0, 1, 'C', 7}, {0, 79, ' ', 7}},
     0,
     1,
     7},
    {"^V^Y repeats a pattern, commands in it played",
     b({0x16, 0x19, 4, 'a', 0x16, 1, 0x1f, 2}),
     {{0, 0, 'a', 7}, {0, 1, 'a', 0x1f}},
     0,
     2,
     0x1f},
    {"the figure's ESC [ n D moves back",
     "12345\x1b[3Dx",
     {{0, 0, '1', 7}, {0, 1, '2', 7}, {0, 2, 'x', 7}, {0, 3, '4', 7}, {0, 4, '5', 7}},
     0,
     3,
     7},
    {"any other ESC shows as it stands",
     "\x1b[2J",
     {{0, 0, '\x1b', 7}, {0, 1, '[', 7}, {0, 2, '2', 7}, {0, 3, 'J', 7}},
     0,
     4,
     7},
    {"an unknown ^V command is dropped with its byte",
     b({0x16, 0x30}) + "A",
     {{0, 0, 'A', 7}},
     0,
     1,
     7},
    {"Ctrl-Z ends the file, inside a command too",
     "A" + b({0x19, 'x', 0x1a, 5}) + "B",
     {{0, 0, 'A', 7}},
     0,
     1,
     7},
    {"other control bytes show as glyphs; CR and LF move",
     b({1, 0x0b, '\r', '\n', 0x7f}),
     {{0, 0, '\x01', 7}, {0, 1, '\x0b', 7}, {1, 0, '\x7f', 7}},
     1,
     1,
     7},
};

TEST(AvatarPlayer, PlaysEachCommandAsDefined) {
  for (const AvatarCase& c : avatarCases) {
    SCOPED_TRACE(c.what);
    // The insert case traced: AB, two steps left, then x and y inserted make xyAB; ^V^A ends the
    // inserting, so z replaces A and the row reads xyzB.
    const Screen s = play(c.bytes, FileKind::avatar);
    // Serves for its cells alone; the cursor and attribute that drawing them leaves here are not
    // compared.
    Screen expected;
    for (const Expect& e : c.cells) {
      expected.moveTo(e.row, e.column);
      expected.attribute = static_cast<std::uint8_t>(e.attribute);
      expected.put(static_cast<std::uint8_t>(e.glyph));
    }
    for (int r = 0; r < 25; ++r) {
      for (int col = 0; col < 80; ++col) {
        SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(col));
        // A mismatch doesn't stop the test, so one run reports the wrong cells of a case together.
        EXPECT_EQ(s.at(r, col).glyph, expected.at(r, col).glyph);
        EXPECT_EQ(s.at(r, col).attribute, expected.at(r, col).attribute);
      }
    }
    EXPECT_EQ(s.row(), c.cursorRow);
    EXPECT_EQ(s.column(), c.cursorColumn);
    EXPECT_EQ(s.attribute, c.attributeAfter);
  }
}

TEST(AvatarPlayer, NotesCommandsCutShortOrOffTheScreen) {
  // ^V^A needs 3 bytes, and a Ctrl-Z in third place ends the file instead of becoming the
  // attribute. Rows and columns count from 1, so column 0 is off the screen just as row 30 is.
  const struct {
    std::string bytes;
    const char* note;
  } cases[] = {
      {b({0x16, 8, 3}), "^V^H cut short by the end of the file"},
      {b({0x16, 1, 0x1a, 7}), "^V^A cut short by the end of the file"},
      {b({0x16, 8, 30, 1}), "^V^H to row 30, column 1 is off the screen"},
      {b({0x16, 8, 1, 0}), "^V^H to row 1, column 0 is off the screen"},
      {b({0x16, 10, 1, 1, 1, 30, 80}), "^V^J area is off the screen"},
      {b({0x16, 0x30}), "unknown AVATAR command ^V 30"},
  };
  for (const auto& c : cases) {
    Screen s;
    AvatarPlayer player(s);
    player.feed(c.bytes);
    // Where the bytes hold a Ctrl-Z, feed() has finished the player already, and this call must
    // not add a second note.
    player.finish();
    // Has to stop the test on a wrong count, since the next line reads the first note.
    ASSERT_EQ(player.notes().size(), 1u) << c.note;
    EXPECT_EQ(player.notes()[0].what, c.note);
  }
}

}  // namespace
}  // namespace vornel::screen

namespace vornel::screen {
namespace {

std::string exampleFile(const std::string& name) {
  // Binary mode keeps CR LF and Ctrl-Z as they are in the file. A file that can't be opened gives
  // an empty string.
  std::ifstream in(std::string(VORNEL_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Made by examples/tools/make_avatar.py from the ANSI art.
TEST(AvatarPlayer, EachExampleAvatarTemplatePlaysToItsAnsiScreen) {
  for (const char* base : {"GRAVU1", "GRAVU2", "GRAVH1"}) {
    SCOPED_TRACE(base);
    const std::string ans = exampleFile(std::string(base) + ".ANS");
    const std::string avt = exampleFile(std::string(base) + ".AVT");
    // Tells a missing example apart from one that plays wrongly.
    ASSERT_FALSE(ans.empty());
    EXPECT_EQ(avt.find('\x1b'), std::string::npos) << "the AVATAR template holds ANSI";
    const Screen a = play(ans, FileKind::ansi);
    const Screen v = play(avt, FileKind::avatar);
    // Checked before the loop, so that r is a row of both screens.
    ASSERT_EQ(a.rows(), v.rows());
    for (int r = 0; r < a.rows(); ++r) {
      for (int c = 0; c < columns; ++c) {
        ASSERT_EQ(a.at(r, c), v.at(r, c)) << "row " << r + 1 << ", column " << c + 1;
      }
    }
  }
}

}  // namespace
}  // namespace vornel::screen
