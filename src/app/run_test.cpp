#include "app/run.h"

#include <gtest/gtest.h>

#include "testing/fake_host.h"

namespace vornel {
namespace {

using Lines = std::vector<std::string>;
const Lines banner = {"Vornel", "Daily bulletins from the Renegade SysOp log",
                      "version 3.0 for POSIX"};

Lines plus(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Run, ConsoleOnTerminalsClearsAndAwaitsAKeyAfterAStop) {
  FakeHost host;
  host.addFile("/work/GRAVU1.ANS", "x");
  host.stdinTerminal = true;
  host.stdoutTerminal = true;
  EXPECT_EQ(runVornel(host, "missing.log out"), 53);
  EXPECT_EQ(host.console,
            plus(plus({"<clear>"}, banner),
                 {"", "File not found in module VORNEL30 at address 000C:0001", "",
                  "Hit any key to return to system", ""}));
  EXPECT_EQ(host.keysAwaited, 1);
}

TEST(Run, RedirectedConsoleIsNeverClearedNorWaitedOn) {
  for (auto [in, out] : {std::pair{false, true}, {true, false}, {false, false}}) {
    FakeHost host;
    host.addFile("/work/GRAVU1.ANS", "x");
    host.stdinTerminal = in;
    host.stdoutTerminal = out;
    EXPECT_EQ(runVornel(host, "missing.log out"), 53);
    Lines expected = plus(banner, {"", "File not found in module VORNEL30 at address 000C:0001"});
    if (out) expected.insert(expected.begin(), "<clear>");
    EXPECT_EQ(host.console, expected);
    EXPECT_EQ(host.keysAwaited, 0);
  }
}

TEST(Run, StopClosesEveryChannelAndKeepsWhatWasWritten) {
  FakeHost host;
  host.addFile("/work/GRAVU1.ANS", "x");
  host.addFile("/work/SYSOP.LOG", "Total mins active..: 6\r\n");
  host.addFile("/work/ASCII.HDR", "");
  host.addFile("/work/ASCII.FTR", "");
  EXPECT_EQ(runVornel(host, "sysop.log out"), 9);  // no AVATAR template
  EXPECT_EQ(host.openHandles(), 0);
  EXPECT_EQ(host.contents("/work/OUT.ANS"), "x");
  EXPECT_FALSE(host.exists("/work/OUT.AVT"));
}

TEST(Run, ColourArgumentsBecomePipeCodesAndAbsentOnesNothing) {
  struct Case {
    const char* tail;
    std::string lead;  // the first layout line up to its title
  } cases[] = {
      {"sysop.log out Y", std::string(31, ' ')},
      {"sysop.log out Y 03", "|03" + std::string(28, ' ')},
      // COLOUR5 comes first on the line.
      {"sysop.log out Y 03 11", "|11|03" + std::string(25, ' ')},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.addFile("/work/GRAVU1.ANS", "x");
    host.addFile("/work/GRAVU1.AVT", "x");
    host.addFile("/work/SYSOP.LOG", "");
    host.addFile("/work/ASCII.HDR", "");
    host.addFile("/work/ASCII.FTR", "");
    EXPECT_EQ(runVornel(host, c.tail), 0) << c.tail;
    const std::string asc = host.contents("/work/OUT.ASC").value_or("");
    EXPECT_EQ(asc.substr(0, 5 + c.lead.size() + 15), "%CL\r\n" + c.lead + "Statistics for ")
        << c.tail;
  }
}

TEST(Run, StopReportLocationIsStepAndChannelInHex) {
  EXPECT_EQ(stopReportLine(62, "VORNEL30", 16, 6),
            "Input past end of file in module VORNEL30 at address 0010:0006");
  EXPECT_EQ(stopReportLine(14, "GETARGS ", 6, 0),
            "Out of string space in module GETARGS  at address 0006:0000");
  EXPECT_EQ(stopReportLine(99, "VORNEL30", 3, 0),
            "Unprintable error in module VORNEL30 at address 0003:0000");
}

}  // namespace
}  // namespace vornel
