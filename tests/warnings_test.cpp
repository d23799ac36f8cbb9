// End-to-end: warnings about the log go to stderr once each; stdout and the
// exit status stay those of the classic run. A log whose figures would be
// wrong stops the run instead.

#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e_support.h"

namespace vornel::e2e {
namespace {

const std::string header = "Renegade SysOp Log for 10/26/21\r\n";
const std::string summary = "Total mins active..: 6\r\n";
const std::string noHeader =
    "vornel: warning: the log \"SYSOP.LOG\" has no day header (\"Renegade SysOp Log for "
    "...\"): the bulletins show no date; is it a Renegade SysOp log?\n";
const std::string noSummary =
    "vornel: warning: the log \"SYSOP.LOG\" has no day-end summary (a log of the current "
    "day?): the summary figures are empty\n";
const std::string colourCodes =
    "vornel: warning: the log \"SYSOP.LOG\" has lines starting with Renegade colour codes but "
    "the third argument is not Y: those lines are not counted (vornel LOG BASE Y)\n";

TEST(Warnings, OnStderrOnceEachWithTheClassicStdoutAndStatus) {
  struct Case {
    const char* what;
    std::string log;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"a whole day", header + summary, {"sysop.log", "out"}, ""},
      {"no header", summary, {"sysop.log", "out"}, noHeader},
      {"the current day", header + "Opened door A\r\n", {"sysop.log", "out"}, noSummary},
      {"an empty log", "", {"sysop.log", "out"}, noHeader + noSummary},
      {"colour codes filtered", "^1" + header + "  ^3" + summary, {"sysop.log", "out", "Y"},
       ""},
      // The arguments in the wrong order, but the coded lines count nothing
      // even filtered: the run goes on, with the warning.
      {"colour codes unfiltered", header + summary + "  ^3Logoff node 1\r\n^1x\r\n",
       {"sysop.log", "out", "11", "03", "Y"}, colourCodes},
      {"everything", "^1x\r\n^3Logoff node 1\r\n", {"sysop.log", "out"},
       noHeader + noSummary + colourCodes},
      // Written with "Strip color off SysOp Log": nothing to filter.
      {"a stripped log without Y", header + "   Opened door LORD.BAT\r\n-= Hung Up =-\r\n" + summary,
       {"sysop.log", "out", "11", "03"}, ""},
      // A caret with no digit is no colour code.
      {"a caret alone", header + summary + "^x\r\n ^\r\n", {"sysop.log", "out"}, ""},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("sysop.log", c.log);
    dir.write("ascii.hdr", "");
    dir.write("ascii.ftr", "");
    dir.write("GRAVU1.ANS", "a");
    dir.write("GRAVU1.AVT", "v");
    RunResult r = runProgram(dir.path(), c.args);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out, banner) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(dir.read("OUT.AVT"), "v") << c.what;
  }
}

// Renegade 1.25's colour codes, read with the colours where Y belongs: the
// hang-up and the summary lines count only filtered, so the figures would
// be wrong. The run stops after the scan and yesterday's bulletins stay.
TEST(WrongOrder, ColourCodedKeysWithoutYStopBeforeAnythingIsWritten) {
  ScratchDir dir;
  dir.write("sysop1.log", "\r\n              Renegade SysOp Log for 12-21-2026\r\n^0\r\n"
                          "   Opened door LORD.BAT 1 on 12-21-2026 at 6:52 am^0\r\n"
                          "^8-= Hung Up =-^0\r\n"
                          "^1Total mins active..: 187^0\r\n");
  dir.write("ascii.hdr", "");
  dir.write("ascii.ftr", "");
  dir.write("GRAVU1.ANS", "a");
  dir.write("GRAVU1.AVT", "v");
  for (const char* name : {"OUT.ASC", "OUT.ANS", "OUT.AVT"}) {
    dir.write(name, std::string("yesterday's ") + name);
  }
  const RunResult r = runProgram(dir.path(), {"sysop1.log", "out", "11", "03", "Y"});
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out, stopped("Illegal function call in module VORNEL30 at address 000D:0001"));
  EXPECT_EQ(r.err,
            "vornel: the log \"SYSOP1.LOG\" has lines that count only with their colour codes "
            "filtered out, such as \"^8-= Hung Up =-^0\", but the third argument is not Y; "
            "nothing was written: vornel SYSOP1.LOG OUT Y 11 03\n");
  for (const char* name : {"OUT.ASC", "OUT.ANS", "OUT.AVT"}) {
    EXPECT_EQ(dir.read(name), std::string("yesterday's ") + name) << name;
  }
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"GRAVU1.ANS", "GRAVU1.AVT", "OUT.ANS",
                                                    "OUT.ASC", "OUT.AVT", "ascii.ftr",
                                                    "ascii.hdr", "sysop1.log"}));
}

// A log more than a day older than the clock's date is said once; the run
// goes on as ever. A day old is the usual night, a day to come is no fault.
TEST(Warnings, ALogMoreThanADayOldIsSaid) {
  const std::string log = "              Renegade SysOp Log for 12-21-2026\r\n" + summary;
  const std::string stale =
      "vornel: warning: the log \"SYSOP.LOG\" is of 12-21-2026, more than "
      "a day before today, 01-02-2027: has Renegade's daily maintenance "
      "stopped running?\n";
  const struct {
    const char* today;
    std::string err;
  } cases[] = {{"2026-12-22", ""}, {"2026-12-21", ""}, {"2026-12-20", ""}, {"2027-01-02", stale}};
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("sysop.log", log);
    dir.write("ascii.hdr", "");
    dir.write("ascii.ftr", "");
    dir.write("GRAVU1.ANS", "@LD");
    dir.write("GRAVU1.AVT", "v");
    ::setenv("VORNEL_TEST_TODAY", c.today, 1);
    const RunResult r = runProgram(dir.path(), {"sysop.log", "out"});
    ::setenv("VORNEL_TEST_TODAY", "none", 1);
    EXPECT_EQ(r.status, 0) << c.today;
    EXPECT_EQ(r.out, banner) << c.today;
    EXPECT_EQ(r.err, c.err) << c.today;
    EXPECT_EQ(dir.read("OUT.ANS"), "12-21-2026\x1b[10D") << c.today;
  }
}

}  // namespace
}  // namespace vornel::e2e
