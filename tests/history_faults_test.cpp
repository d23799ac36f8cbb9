// The history run under injected file-system faults (the fake host): the
// day run's faults, applied to every input of the history's, stop the run
// with their error; the bulletins are yesterday's or today's whole, and no
// input, any of the N logs included, loses a byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run.h"
#include "fault_table.h"
#include "testing/fake_host.h"

namespace vornel {
namespace {

using namespace fault_table;

// Two days kept and the oldest of three lost, so the bulletins show two;
// each log reaches past 512 bytes.
std::string logOf(const std::string& date, int calls) {
  // With a one-digit call count the log is 35 + 30 * 15 + 34 = 519 bytes, so a read fault set at
  // byte 512 falls inside the last line. A few characters less here would leave those faults
  // nothing to hit.
  std::string log = "Renegade SysOp Log for " + date + "\r\n";
  for (int i = 0; i < 30; ++i) log += "Logoff node 1\r\n";
  return log + "Percent of activity: 1 (" + std::to_string(calls) + " calls)\r\n";
}

// Eighteen bytes a line, so the loop stops at 84 lines, 1512 bytes: enough for the write fault at
// byte 1000 of OUT.ANS to fall inside the bulletin. It holds no @ code and must come out exactly
// as it went in.
const std::string filler = [] {
  std::string s;
  while (s.size() < 1500) s += "\x1b[1;33m-=*=-\x1b[0m\r\n";
  return s;
}();

// No SYSOP3.LOG is listed, which makes day 3 the lost one. The same table fills the fake host and
// gives the bytes to compare with afterwards.
const Inputs inputs = {
    {"/work/SYSOP1.LOG", logOf("12-21-2026", 2)},
    {"/work/SYSOP2.LOG", logOf("12-20-2026", 3)},
    {"/work/ascii.hdr", "Header\r\n"},
    {"/work/ascii.ftr", "Footer\r\n"},
    {"/work/GRAVH1.ANS", "@NC" + filler},
    {"/work/GRAVH1.AVT", "@LD" + filler},
};

std::string row(const std::string& date, const std::string& calls) {
  return date + std::string(17 - date.size() - calls.size(), ' ') + calls +
         std::string(6 * 7, ' ') + "      0      0\r\n";
}
const std::string rule = std::string(73, '-') + "\r\n";
const std::string asc =
    "%CL\r\nHeader\r\nThe last 2 days, 12-20-2026 to 12-21-2026\r\n"
    "Date        Calls    New  Posts   Mail  Downs    Ups   Mins  Doors  Pages\r\n" +
    rule + row("12-20-2026", "3") + row("12-21-2026", "2") + rule + row("Total", "5") +
    "Busiest day: 12-20-2026, 3 calls\r\n" + "Footer\r\n%PA\r\n";
const std::string ans = "5\x1b[1D" + filler;
const std::string avt = "12-20-2026 to 12-21-2026\x1b[24D" + filler;

void addBoard(FakeHost& host) { fault_table::addBoard(host, inputs); }

// A case's last three fields show how far the run got. Text and ANSI are both written before
// either is published, so a full disk in OUT.ANS leaves all three old; AVATAR comes after them, so
// its faults find the first two new. A refused publish of OUT.ANS leaves new text beside an old
// ANSI bulletin: each is replaced whole, but the three not as one.
TEST(HistoryFaults, EachStopsTheRunWithItsErrorAndKeepsEveryInput) {
  // The log of day n is read on channel 10 + n; the ANSI template on the
  // first free channel, 1.
  const std::vector<Case> cases = {
      {"disk full on the text bulletin", writeFails("OUT.ASC", 0, HostFailure::none), 61,
       "Disk full" + at + "000E:0002", oldAsc, oldAns, oldAvt},
      {"disk full on the ANSI bulletin's second block", writeFails("OUT.ANS", 1000, HostFailure::none),
       61, "Disk full" + at + "0010:0003", oldAsc, oldAns, oldAvt},
      {"disk full on the AVATAR bulletin", writeFails("OUT.AVT", 0, HostFailure::none), 61,
       "Disk full" + at + "0017:0002", asc, ans, oldAvt},
      {"write refused", writeFails("OUT.ASC", 0, HostFailure::refused), 75,
       "Path/File access error" + at + "000E:0002", oldAsc, oldAns, oldAvt},
      {"the newest log fails mid-way", readFails("/work/SYSOP1.LOG", 512, HostFailure::refused), 75,
       "Path/File access error" + at + "000D:000B", oldAsc, oldAns, oldAvt},
      {"an older log fails mid-way", readFails("/work/SYSOP2.LOG", 512, HostFailure::refused), 75,
       "Path/File access error" + at + "000D:000C", oldAsc, oldAns, oldAvt},
      {"an older log's drive not ready", readFails("/work/SYSOP2.LOG", 0, HostFailure::notReady), 71,
       "Disk not ready" + at + "000D:000C", oldAsc, oldAns, oldAvt},
      {"an older log locked", openFails("/work/SYSOP2.LOG", HostFailure::sharingConflict), 70,
       "Permission denied" + at + "000C:000C", oldAsc, oldAns, oldAvt},
      {"media error in the header", readFails("/work/ascii.hdr", 0, HostFailure::media), 72,
       "Disk-media error" + at + "000E:0004", oldAsc, oldAns, oldAvt},
      {"invalid unit for the template", openFails("/work/GRAVH1.ANS", HostFailure::invalidUnit), 68,
       "Device unavailable" + at + "0010:0001", oldAsc, oldAns, oldAvt},
      {"no file handle for a bulletin", [](FakeHost& h) { h.handleLimit = 2; }, 67,
       "Too many files" + at + "000C:0002", oldAsc, oldAns, oldAvt},
      {"another run writes the bulletins", [](FakeHost& h) { h.lockHeldElsewhere = true; }, 70,
       "Permission denied" + at + "000C:0002", oldAsc, oldAns, oldAvt},
      {"disk full publishing the text bulletin", publishFails("OUT.ASC", HostFailure::shortWrite),
       61, "Disk full" + at + "0011:0002", oldAsc, oldAns, oldAvt},
      {"publishing the ANSI bulletin refused", publishFails("OUT.ANS", HostFailure::refused), 75,
       "Path/File access error" + at + "0011:0003", asc, oldAns, oldAvt},
      {"write fault publishing the AVATAR bulletin",
       publishFails("OUT.AVT", HostFailure::writeFault), 25, "Device fault" + at + "0018:0002",
       asc, ans, oldAvt},
  };
  for (const Case& c : cases) {
    FakeHost host;
    expectFaultRun(host, inputs, "--days 3 SYSOP1.LOG OUT", c, c.what);
  }
}

TEST(HistoryFaults, UndisturbedBoardGivesAllThreeBulletins) {
  FakeHost host;
  addBoard(host);
  EXPECT_EQ(runVornel(host, "--days 3 SYSOP1.LOG OUT"), 0);
  EXPECT_EQ(state(host, "/work/OUT.ASC"), asc);
  EXPECT_EQ(state(host, "/work/OUT.ANS"), ans);
  EXPECT_EQ(state(host, "/work/OUT.AVT"), avt);
  EXPECT_EQ(host.diagnostics,
            (std::vector<std::string>{"vornel: warning: no log for day 3 of 3 (\"SYSOP3.LOG\"): "
                                      "the bulletins show the 2 days to the oldest log there, "
                                      "\"SYSOP2.LOG\""}));
}

TEST(HistoryFaults, EveryLogIsProtectedUnderEveryName) {
  // A bulletin that is one of the logs, under its own name or another
  // (a hard link, a case twin), is refused before anything is written.
  for (const char* log : {"/work/SYSOP1.LOG", "/work/SYSOP2.LOG"}) {
    for (const char* bulletin : {"/work/OUT.ASC", "/work/out.ans"}) {
      FakeHost host;
      addBoard(host);
      host.remove("/work/OUT.ASC");
      host.remove("/work/OUT.ANS");
      host.addLink(bulletin, log);
      EXPECT_EQ(runVornel(host, "--days 3 SYSOP1.LOG OUT"), 55) << log << " " << bulletin;
      // A write through the link would change the log itself, so every input is compared.
      for (const auto& [path, bytes] : inputs) EXPECT_EQ(host.contents(path), bytes) << path;
    }
  }
  FakeHost host;  // the output base names an older log's file
  addBoard(host);
  host.addFile("/work/DAY1.ANS", logOf("12-21-2026", 1));
  host.addFile("/work/DAY2.ANS", logOf("12-20-2026", 1));
  // Base DAY2 makes the ANSI bulletin DAY2.ANS, which is also the log found by counting up from
  // DAY1.ANS; no link is involved.
  EXPECT_EQ(runVornel(host, "--days 2 DAY1.ANS DAY2"), 55);
  EXPECT_EQ(host.console.back(), "File already open in module VORNEL30 at address 000C:0003");
  EXPECT_EQ(host.contents("/work/DAY2.ANS"), logOf("12-20-2026", 1));
}

}  // namespace
}  // namespace vornel
