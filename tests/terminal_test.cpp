// The bulletins as a caller sees them: the program runs on the example log
// (and on that day's log before its summary was written, where the summary
// figures are empty), each screen bulletin is converted from CP437 and cat into an 80x25 tmux
// pane, and the screen read back must show every figure where its
// placeholder stands, with the template's art around the fields unchanged.
//
// The art to compare with is the template drawn by the same terminal with
// its placeholders removed: since a figure is followed by the cursor-back
// sequence, a bulletin that is right puts every other cell exactly there.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "e2e_support.h"
#include "screen/player.h"
#include "screen/terminal_text.h"
#include "terminal_support.h"

namespace vornel::e2e {
namespace {

// examples/SYSOP1.LOG counted by hand, colour codes stripped (argument Y).
const std::map<std::string, std::string> exampleFigures = {
    {"TM", "187"},         // Total mins active..: 187
    {"PA", "12"},          // Percent of activity: 12 (5 calls)
    {"NC", "5"},           //   the 5 of "(5 calls)"
    {"NU", "2"},           // New users..........: 2
    {"PP", "14"},          // Public posts.......: 14
    {"PM", "5"},           // Private mail sent..: 5
    {"DN", "2"},           // Downloads today....: 2-650 KB
    {"DK", "650 KB"},      //   after the "-"
    {"UN", "1"},           // Uploads today......: 1-38 KB
    {"UK", "38 KB"},       //   after the "-"
    {"LD", "12-21-2026"},  // Renegade SysOp Log for 12-21-2026
    {"DO", "3"},           // LORD.BAT, BRE.BAT, USURPER.BAT
    {"DC", "2"},           // Iron Knuckles and Night Owl hung up
    {"CA", "2"},           // "Chat attempt:" by Iron Knuckles and Night Owl
    {"CE", "2"},           // "Chatted for" by the sysop and Night Owl
    {"TE", "3"},           // a deposit, a withdrawal at logon, a withdrawal
    {"MD", "20"},          // Deposited 20 minutes
    {"MW", "45"},          // Withdrew 30 minutes at logon, Withdrew 15 minutes
    {"VE", "1"},           // Voting booth visited
    {"VN", "1"},           // Added voting topic: Which door should we add next?
    {"VC", "1"},           // Added choice to Which door should we add next?:
    {"QD", "1"},           // Downloaded "VORNBBS.QWK" from Offline Mail.
    {"RU", "1"},           // Uploaded REP packet
};

// The same day before daily maintenance: no summary block, so every figure
// taken from it is empty, and the counted lines are all there.
std::map<std::string, std::string> currentDayFigures() {
  std::map<std::string, std::string> figures = exampleFigures;
  for (const char* code : {"TM", "PA", "NC", "NU", "PP", "PM", "DN", "DK", "UN", "UK"}) {
    figures[code].clear();
  }
  return figures;
}

std::string currentDayLog(const std::string& completeDay) {
  const std::size_t summary = completeDay.find("   Daily maintenance ran");
  EXPECT_NE(summary, std::string::npos);
  return completeDay.substr(0, summary);
}

// The template up to its Ctrl-Z, each placeholder replaced by with(code).
std::string replacePlaceholders(const std::string& tmpl,
                                const std::function<std::string(const std::string&)>& with) {
  std::string out;
  for (std::size_t i = 0; i < tmpl.size() && tmpl[i] != '\x1a'; ++i) {
    if (tmpl[i] == '@' && i + 2 < tmpl.size()) {
      const std::string code = tmpl.substr(i + 1, 2);
      EXPECT_TRUE(exampleFigures.count(code)) << "unknown placeholder @" << code;
      out += with(code);
      i += 2;
    } else {
      out += tmpl[i];
    }
  }
  return out;
}

// How a file's bytes reach the terminal: ANSI as they stand, AVATAR
// through the screen model (no terminal plays it) as UTF-8.
using Draw = std::function<Screen(const std::string&)>;

struct Cell {
  int row = -1;
  int column = -1;
};

// Where each placeholder's field begins on the screen: the template drawn
// with a distinct mark for each placeholder, the cursor stepped back over it.
std::map<std::string, Cell> fieldsOf(const Draw& draw, const ScratchDir& dir,
                                     const std::string& tmpl) {
  std::string unused;  // CP437 letters and signs the template does not use
  for (int b = 0xE0; b <= 0xFD; ++b) {
    if (tmpl.find(static_cast<char>(b)) == std::string::npos) unused += static_cast<char>(b);
  }
  for (int b = 0x80; b <= 0xAF; ++b) {
    if (tmpl.find(static_cast<char>(b)) == std::string::npos) unused += static_cast<char>(b);
  }
  std::map<std::string, char> markOf;
  std::size_t next = 0;
  for (const auto& figure : exampleFigures) {
    if (next == unused.size()) break;
    markOf[figure.first] = unused[next++];
  }
  EXPECT_EQ(markOf.size(), exampleFigures.size()) << "not enough unused marks";

  const std::string marked = replacePlaceholders(
      tmpl, [&](const std::string& code) { return std::string(1, markOf[code]) + "\x1b[1D"; });
  const Screen screen = draw(marked);
  std::map<std::string, Cell> fields;
  for (const auto& [code, mark] : markOf) {
    const char32_t glyph = decodeUtf8(cp437ToUtf8(dir, std::string(1, mark))).at(0);
    for (int r = 0; r < screenRows; ++r) {
      for (int c = 0; c < screenColumns; ++c) {
        if (screen[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] != glyph) continue;
        EXPECT_FALSE(fields.count(code)) << "@" << code << " appears twice";
        fields[code] = Cell{r, c};
      }
    }
  }
  return fields;
}

void expectBulletinOnScreen(const Draw& draw, const ScratchDir& dir, const std::string& bulletin,
                            const std::string& tmpl,
                            const std::map<std::string, std::string>& figures) {
  const Screen shown = draw(bulletin);
  const Screen art = draw(replacePlaceholders(tmpl, [](const std::string&) { return ""; }));
  const std::map<std::string, Cell> fields = fieldsOf(draw, dir, tmpl);
  ASSERT_EQ(fields.size(), exampleFigures.size()) << "every code has its field";

  std::vector<std::vector<bool>> inField(screenRows, std::vector<bool>(screenColumns, false));
  for (const auto& [code, at] : fields) {
    const std::string& figure = figures.at(code);
    const auto r = static_cast<std::size_t>(at.row);
    const auto from = static_cast<std::size_t>(at.column);
    ASSERT_LE(from + figure.size(), static_cast<std::size_t>(screenColumns)) << "@" << code << " runs off the screen";
    std::string onScreen;
    for (std::size_t c = from; c < from + figure.size(); ++c) {
      onScreen += shown[r][c] < 0x80 ? static_cast<char>(shown[r][c]) : '#';
      EXPECT_EQ(art[r][c], U' ') << "the field of @" << code << " is too narrow for " << figure;
      inField[r][c] = true;
    }
    EXPECT_EQ(onScreen, figure) << "@" << code << " from row " << at.row + 1 << ", column " << at.column + 1;
  }
  int changed = 0;
  for (std::size_t r = 0; r < screenRows; ++r) {
    for (std::size_t c = 0; c < screenColumns; ++c) {
      if (!inField[r][c] && shown[r][c] != art[r][c]) ++changed;
    }
  }
  EXPECT_EQ(changed, 0) << "cells of the art changed";
  if (testing::Test::HasFailure()) {
    ADD_FAILURE() << "the screen:\n" << describe(shown) << "the template's art:\n" << describe(art);
  }
}

// A template number, and whether the log is of the current day.
class ScreenBulletins : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(ScreenBulletins, ShowEveryFigureInItsFieldAndLeaveTheArt) {
  for (const char* tool : {"tmux", "iconv"}) {
    if (!commandExists(tool)) GTEST_SKIP() << tool << " is not installed: the bulletins are not drawn";
  }
  ScratchDir dir;
  const auto [templateNumber, currentDay] = GetParam();
  const std::string number = std::to_string(templateNumber);
  // One template of each kind, so the random choice has only one to pick.
  const std::string ansTemplate = sourceFile("examples/GRAVU" + number + ".ANS");
  const std::string avtTemplate = sourceFile("examples/GRAVU" + number + ".AVT");
  dir.write("GRAVU" + number + ".ANS", ansTemplate);
  dir.write("GRAVU" + number + ".AVT", avtTemplate);
  for (const char* name : {"ascii.hdr", "ascii.ftr"}) {
    dir.write(name, sourceFile(std::string("examples/") + name));
  }
  const std::string completeDay = sourceFile("examples/SYSOP1.LOG");
  dir.write("SYSOP1.LOG", currentDay ? currentDayLog(completeDay) : completeDay);
  const auto figures = currentDay ? currentDayFigures() : exampleFigures;
  const RunResult run = runProgram(dir.path(), {"SYSOP1.LOG", "OUT", "Y", "11", "03"});
  ASSERT_EQ(run.status, 0) << run.out;

  Terminal terminal(dir);
  ASSERT_TRUE(terminal.started()) << "tmux did not start";
  {
    SCOPED_TRACE("OUT.ANS from GRAVU" + number + ".ANS");
    expectBulletinOnScreen([&](const std::string& b) { return terminal.show(b); }, dir,
                           dir.read("OUT.ANS").value_or(""), ansTemplate, figures);
  }
  {
    SCOPED_TRACE("OUT.AVT from GRAVU" + number + ".AVT");
    expectBulletinOnScreen(
        [&](const std::string& b) {
          return terminal.showUtf8(
              screen::terminalText(screen::play(b, screen::FileKind::avatar), false));
        },
        dir, dir.read("OUT.AVT").value_or(""), avtTemplate, figures);
  }
}

INSTANTIATE_TEST_SUITE_P(ExampleTemplates, ScreenBulletins,
                         testing::Combine(testing::Values(1, 2), testing::Bool()));

// The text bulletin as the board shows it: "|" and two digits change the
// colour and take no column.
std::string withColoursShown(const std::string& asc) {
  return std::regex_replace(asc, std::regex("\\|([0-9][0-9])"), "\x1b[0;3$1m");
}

std::string withoutColourCodes(const std::string& line) {
  return std::regex_replace(line, std::regex("\\|[0-9][0-9]"), "");
}

std::string withoutOuterBlanks(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string rowText(const std::u32string& row) {
  std::string out;
  for (char32_t c : row) out += c < 0x80 ? static_cast<char>(c) : '#';
  return out;
}

// A terminal of 79 columns wraps a line of 80 as one of 80 columns does when
// the 80th is written: a line end after it would add an empty row. So on a
// pane of 79, each line of the text bulletin must stand on a row of its own,
// whether the sysop gives two colours, one or none.
TEST(TextBulletinOnScreen, EachLineOnItsOwnRowWithTwoOneOrNoColours) {
  for (const char* tool : {"tmux", "iconv"}) {
    if (!commandExists(tool)) GTEST_SKIP() << tool << " is not installed: the bulletin is not drawn";
  }
  ScratchDir dir;
  dir.write("SYSOP1.LOG", sourceFile("examples/SYSOP1.LOG"));
  dir.write("ascii.hdr", "|15Today's callers\r\n");
  dir.write("ascii.ftr", "|08See you tomorrow\r\n");
  dir.write("GRAVU1.ANS", "a");
  dir.write("GRAVU1.AVT", "v");
  Terminal terminal(dir, 79, screenRows);
  ASSERT_TRUE(terminal.started()) << "tmux did not start";
  const std::vector<std::vector<std::string>> colourArguments = {{"11", "03"}, {"11"}, {}};
  std::vector<std::string> firstRows;
  for (const auto& colours : colourArguments) {
    std::vector<std::string> args = {"SYSOP1.LOG", "OUT", "Y"};
    args.insert(args.end(), colours.begin(), colours.end());
    SCOPED_TRACE(std::to_string(colours.size()) + " colour arguments");
    ASSERT_EQ(runProgram(dir.path(), args).status, 0);
    const std::string asc = dir.read("OUT.ASC").value_or("");
    std::vector<std::string> lines;
    for (std::size_t from = 0, at; (at = asc.find("\r\n", from)) != std::string::npos; from = at + 2) {
      lines.push_back(withoutColourCodes(asc.substr(from, at - from)));
      EXPECT_LE(lines.back().size(), 79u) << lines.back();
    }
    ASSERT_EQ(lines.size(), 16u);  // %CL, the header, 12 layout lines, the footer, %PA
    const Screen screen = terminal.show(withColoursShown(asc));
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < screen.size(); ++r) {
      const std::string row = rowText(screen[r]);
      if (r < lines.size()) {
        EXPECT_EQ(withoutOuterBlanks(row), withoutOuterBlanks(lines[r])) << "row " << r + 1;
        rows.push_back(withoutOuterBlanks(row));
      } else {
        EXPECT_EQ(withoutOuterBlanks(row), "") << "row " << r + 1 << " after the bulletin";
      }
    }
    if (firstRows.empty()) firstRows = rows;
    EXPECT_EQ(rows, firstRows) << "the rows differ from those with two colours";
  }
}

}  // namespace
}  // namespace vornel::e2e
