#include "app/run.h"

#include <gtest/gtest.h>

#include <algorithm>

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
  // The next run need not wait for the sysop to read the report.
  EXPECT_FALSE(host.lockedAtKeyWait);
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

TEST(Run, MoreTemplatesThanTheCountHoldsAreAllButTheFirstPassedOver) {
  // 32,800 ANSI templates: the count stops at 32,767, and the run picks one
  // of the first 32,767 in directory order.
  FakeHost host;
  const std::string digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> names;
  for (std::size_t n = 0; n < 32800; ++n) {
    std::string name = "GRAVU";
    name += digits[n / (36 * 36)];
    name += digits[n / 36 % 36];
    name += digits[n % 36];
    names.push_back(name + ".ANS");
    host.addFile("/work/" + names.back(), names.back());
  }
  host.addFile("/work/GRAVU1.AVT", "v");
  host.addFile("/work/SYSOP.LOG", "Total mins active..: 6\r\n");
  host.addFile("/work/ASCII.HDR", "");
  host.addFile("/work/ASCII.FTR", "");
  for (std::uint32_t clock : {0u, 8639999u}) {
    host.clock = clock;
    ASSERT_EQ(runVornel(host, "sysop.log out"), 0) << host.console.back();
    const std::string chosen = *host.contents("/work/OUT.ANS");
    // The fake lists in name order, which is the order the names were made in.
    const auto at = std::find(names.begin(), names.end(), chosen);
    ASSERT_NE(at, names.end()) << chosen;
    EXPECT_LT(at - names.begin(), 32767) << chosen;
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
