// End-to-end: warnings about the log go to stderr once each; stdout and the
// exit status stay those of the classic run.

#include <gtest/gtest.h>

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
      // The arguments in the wrong order: the colours where Y belongs.
      {"colour codes unfiltered", header + summary + "  ^3Opened door A\r\n^1x\r\n",
       {"sysop.log", "out", "11", "03", "Y"}, colourCodes},
      {"everything", "^1" + header + "^3" + summary, {"sysop.log", "out"},
       noHeader + noSummary + colourCodes},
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

}  // namespace
}  // namespace vornel::e2e
