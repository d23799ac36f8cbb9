// vornel --check, --codes, --show and --html as a sysop runs them: what
// they print, their status, and that they change no file but the page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"

namespace vornel::e2e {
namespace {

TEST(ScreenModes, CheckFindsEachFaultAndPassesTheShippedTemplates) {
  ScratchDir dir;
  for (const char* name : {"GRAVU1.ANS", "GRAVU1.AVT", "GRAVH1.ANS", "GRAVH1.AVT"}) {
    dir.write(name, sourceFile(std::string("examples/") + name));
  }
  RunResult r = runProgram(dir.path(), {"--check"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  // Worked out by hand: @DK at row 2, column 7 (after "Size: ") with a
  // field of 3 columns; then "|" at 10, a blank and "@QQ" at column 12.
  dir.write("GRAVU9.ANS", "\r\nSize: @DK\x1b[3C| @QQ\r\n\x1a");
  r = runProgram(dir.path(), {"--check"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "GRAVU9.ANS:2:7: @DK may need 10 columns, the field has 3\n"
            "GRAVU9.ANS:2:12: @QQ is no code: the program writes QQ in its place\n");
  r = runProgram(dir.path(), {"--check", "GRAVU1.AVT"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(dir.read("GRAVU9.ANS"), "\r\nSize: @DK\x1b[3C| @QQ\r\n\x1a");
}

TEST(ScreenModes, CodesListsEveryModeWithItsWidestFigures) {
  ScratchDir dir;
  const RunResult r = runProgram(dir.path(), {"--codes"});
  EXPECT_EQ(r.status, 0);
  for (const char* line :
       {"  @DK     10    size downloaded\n",
        "  @LD     24    the dates of the period's first and last log\n", "  @BXYdd  field "}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
  EXPECT_TRUE(dir.names().empty());
}

TEST(ScreenModes, HtmlReplacesNoInputAndShowWritesNothing) {
  ScratchDir dir;
  for (const char* name : {"GRAVU1.ANS", "SYSOP1.LOG"}) {
    dir.write(name, sourceFile(std::string("examples/") + name));
  }
  dir.write("TODAY.HTM", sourceFile("examples/SYSOP1.LOG"));  // a log under a page's name
  const std::vector<std::string> before = dir.names();
  const std::string notAPage =
      "\" does not end in .HTM, and a page replaces the file it is "
      "named after; nothing was opened: vornel --html FILE PAGE.HTM "
      "[LOGFILE [Y]]\n";
  const struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      // The log given where the page goes, the page forgotten.
      {{"--html", "GRAVU1.ANS", "SYSOP1.LOG"}, 5, "vornel: the web page \"SYSOP1.LOG" + notAPage},
      {{"--html", "GRAVU1.ANS", "GRAVU1.ANS", "SYSOP1.LOG", "Y"},
       5,
       "vornel: the web page \"GRAVU1.ANS" + notAPage},
      {{"--html", "GRAVU1.ANS", "TODAY.HTM", "TODAY.HTM", "Y"}, 55, ""},
  };
  for (const Case& c : cases) {
    const RunResult r = runProgram(dir.path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.args[2];
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(dir.read("SYSOP1.LOG"), sourceFile("examples/SYSOP1.LOG"));
    EXPECT_EQ(dir.read("TODAY.HTM"), sourceFile("examples/SYSOP1.LOG"));
  }
  const RunResult shown = runProgram(dir.path(), {"--show", "GRAVU1.ANS", "SYSOP1.LOG", "Y"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("12-21-2026"), std::string::npos);
  EXPECT_EQ(dir.names(), before);
  EXPECT_EQ(dir.read("GRAVU1.ANS"), sourceFile("examples/GRAVU1.ANS"));
  const RunResult missing = runProgram(dir.path(), {"--show", "NONE.AVT"});
  EXPECT_EQ(missing.status, 53);
  EXPECT_EQ(missing.out, "");
}

// A log whose figures count only with its colour codes filtered, filled in
// without Y: tonight's run would publish nothing, so nothing is shown and
// the sysop hears the command that shows it.
TEST(ScreenModes, ALogThatNeedsYFillsNothingInWithoutIt) {
  ScratchDir dir;
  dir.write("sysop1.log",
            "              Renegade SysOp Log for 12-21-2026\r\n"
            "^1Total mins active..: 187^0\r\n");
  dir.write("GRAVU1.ANS", "@TM");
  dir.write("GRAVH1.ANS", "@TM");
  const std::string such =
      "vornel: the log \"SYSOP1.LOG\" has lines that count only with their colour codes "
      "filtered out, such as \"^1Total mins active..: 187^0\", but the argument after the log "
      "is not Y; nothing was written: ";
  const struct Case {
    std::vector<std::string> args;
    std::string command;
  } cases[] = {
      {{"--show", "GRAVU1.ANS", "sysop1.log"}, "vornel --show GRAVU1.ANS SYSOP1.LOG Y"},
      {{"--show", "GRAVH1.ANS", "sysop1.log"}, "vornel --show GRAVH1.ANS SYSOP1.LOG Y"},
      {{"--html", "GRAVU1.ANS", "stats.htm", "sysop1.log"},
       "vornel --html GRAVU1.ANS STATS.HTM SYSOP1.LOG Y"},
  };
  for (const Case& c : cases) {
    const RunResult r = runProgram(dir.path(), c.args);
    EXPECT_EQ(r.status, 5) << c.command;
    EXPECT_EQ(r.out, "") << c.command;
    EXPECT_EQ(r.err, such + c.command + "\n");
    EXPECT_FALSE(dir.read("STATS.HTM")) << c.command;
    EXPECT_FALSE(dir.read("stats.htm")) << c.command;
  }
  const RunResult shown = runProgram(dir.path(), {"--show", "GRAVU1.ANS", "sysop1.log", "Y"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("187"), std::string::npos) << shown.out;
}

// A blinking cell on red (SGR 5 with 41): blinking without --ice, on bright
// red (VGA 12, SGR 101) with it; the blank rest of the row is grey on black.
TEST(ScreenModes, IceShowsABlinkingCellsBackgroundBright) {
  ScratchDir dir;
  dir.write("BLINK.ANS", "\x1b[5;41mA\x1a");
  const std::string rest = "\x1b[0;37;40m" + std::string(79, ' ') + "\x1b[0m\n";
  struct Case {
    std::vector<std::string> args;
    std::string shown;  // --show's stdout, or a span the page holds
  };
  const std::vector<Case> cases = {
      {{"--show", "BLINK.ANS"}, "\x1b[0;37;41;5mA" + rest},
      {{"--show", "--ice", "BLINK.ANS"}, "\x1b[0;37;101mA" + rest},
      {{"--html", "BLINK.ANS", "PAGE.HTM"}, "<pre><span class=\"f7 b4 k\">A</span>"},
      {{"--html", "--ice", "BLINK.ANS", "PAGE.HTM"}, "<pre><span class=\"f7 b12\">A</span>"},
  };
  for (const Case& c : cases) {
    const RunResult r = runProgram(dir.path(), c.args);
    EXPECT_EQ(r.status, 0) << c.args[1] << r.err;
    EXPECT_EQ(r.err, "") << c.args[1];
    if (c.args[0] == "--show") {
      EXPECT_EQ(r.out, c.shown) << c.args[1];
    } else {
      EXPECT_NE(dir.read("PAGE.HTM").value_or("").find(c.shown), std::string::npos) << c.args[1];
    }
  }
}

}  // namespace
}  // namespace vornel::e2e
