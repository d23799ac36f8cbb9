// The year run under injected file-system faults (the fake host): the day
// run's faults, applied to every input of the year's, stop the run with
// their error; the bulletins are yesterday's or today's whole, and no
// input, HISTORY.DAT included, loses a byte or is written under any name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run.h"
#include "fault_table.h"
#include "testing/fake_host.h"
#include "testing/history_testing.h"

namespace vornel {
namespace {

using namespace fault_table;

// The other counters stay 0 through the empty initializer, and that is why row() below can hold
// fixed zeros in the columns after the calls.
testing::Counters calls(std::int32_t n) {
  testing::Counters c{};
  c[counter::calls] = n;
  return c;
}

// Two whole days and the current one.
const std::string history = testing::r120Day({2026, 12, 20}, calls(3)) +
                            testing::r120Day({2026, 12, 21}, calls(2)) +
                            testing::r120Day({2026, 12, 22}, {});

// One piece is 18 bytes, so the loop stops after 84 of them at 1512. The ANSI bulletin is then
// long enough for the fault set at 1000 to fall inside it; a filler shorter than that would leave
// that case with nothing to fail on.
const std::string filler = [] {
  std::string s;
  while (s.size() < 1500) s += "\x1b[1;33m-=*=-\x1b[0m\r\n";
  return s;
}();

// These constants are built in the order they stand in, so history and filler must stay above this
// list, and rule above asc. The test of the protected names also walks the list to compare the
// bytes after the run.
const Inputs inputs = {
    {"/work/HISTORY.DAT", history},       {"/work/ascii.hdr", "Header\r\n"},
    {"/work/ascii.ftr", "Footer\r\n"},    {"/work/GRAVY1.ANS", "@NC" + filler},
    {"/work/GRAVY1.AVT", "@LD" + filler},
};

// Pads the calls to end in column 17, under the heading's "Calls": "Dec 2026" and "5" get 8 spaces
// between them. Label and calls together may not exceed 17 characters, since the unsigned
// subtraction would wrap and the string constructor throw.
std::string row(const std::string& label, const std::string& calls) {
  return label + std::string(17 - label.size() - calls.size(), ' ') + calls +
         "      0      0      0      0      0         0        0\r\n";
}
const std::string rule = std::string(71, '-') + "\r\n";
const std::string asc = [] {
  std::string t =
      "%CL\r\nHeader\r\nThe last 12 months, Jan 2026 to Dec 2026\r\n"
      "Month       Calls    New  Posts   Mail  Downs    Ups   Minutes Feedback\r\n" +
      rule;
  // A month with no record shows its name alone, without zeros, so these eleven rows do not go
  // through row().
  for (const char* month :
       {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov"}) {
    t += std::string(month) + " 2026\r\n";
  }
  // December, the total and the all-time row agree because both whole days, 3 and 2 calls, lie in
  // December. The current day, 12-22, is in none of them, nor in the 2 days online.
  return t + row("Dec 2026", "5") + rule + row("Total", "5") + row("All time", "5") +
         "Since 12-20-2026: 2 days online\r\nBusiest day ever: 12-20-2026, 3 calls\r\n"
         "Footer\r\n%PA\r\n";
}();
const std::string ans = "5\x1b[1D" + filler;
// The range is 24 characters, hence the 24 columns back, and it ends with the last whole day.
const std::string avt = "12-20-2026 to 12-21-2026\x1b[24D" + filler;

const char* const args = "--year HISTORY.DAT OUT";

// A case gives the fault, the exit status, the message and then the text, ANSI and AVATAR
// bulletins as they must be afterwards. Those three show the order of publishing: text, then ANSI,
// and the AVATAR bulletin only after both, so a late fault leaves today's earlier bulletins beside
// yesterday's later ones.
TEST(YearFaults, EachStopsTheRunWithItsErrorAndKeepsEveryInput) {
  // HISTORY.DAT is read on channel 1, the ANSI template on the first free
  // channel after the frame files, 6.
  const std::vector<Case> cases = {
      {"disk full on the text bulletin", writeFails("OUT.ASC", 0, HostFailure::none), 61,
       "Disk full" + at + "000E:0002", oldAsc, oldAns, oldAvt},
      {"disk full on the ANSI bulletin's second block",
       writeFails("OUT.ANS", 1000, HostFailure::none), 61, "Disk full" + at + "0010:0003", oldAsc,
       oldAns, oldAvt},
      {"disk full on the AVATAR bulletin", writeFails("OUT.AVT", 0, HostFailure::none), 61,
       "Disk full" + at + "0017:0002", asc, ans, oldAvt},
      {"HISTORY.DAT fails mid-way", readFails("/work/HISTORY.DAT", 200, HostFailure::refused), 75,
       "Path/File access error" + at + "000D:0001", oldAsc, oldAns, oldAvt},
      {"HISTORY.DAT's drive not ready", readFails("/work/HISTORY.DAT", 0, HostFailure::notReady),
       71, "Disk not ready" + at + "000D:0001", oldAsc, oldAns, oldAvt},
      {"HISTORY.DAT locked", openFails("/work/HISTORY.DAT", HostFailure::sharingConflict), 70,
       "Permission denied" + at + "000C:0001", oldAsc, oldAns, oldAvt},
      {"media error in the header", readFails("/work/ascii.hdr", 0, HostFailure::media), 72,
       "Disk-media error" + at + "000E:0004", oldAsc, oldAns, oldAvt},
      {"invalid unit for the template", openFails("/work/GRAVY1.ANS", HostFailure::invalidUnit), 68,
       "Device unavailable" + at + "0010:0006", oldAsc, oldAns, oldAvt},
      {"no file handle for a bulletin", [](FakeHost& h) { h.handleLimit = 2; }, 67,
       "Too many files" + at + "000C:0003", oldAsc, oldAns, oldAvt},
      {"another run writes the bulletins", [](FakeHost& h) { h.lockHeldElsewhere = true; }, 70,
       "Permission denied" + at + "000C:0002", oldAsc, oldAns, oldAvt},
      {"disk full publishing the text bulletin", publishFails("OUT.ASC", HostFailure::shortWrite),
       61, "Disk full" + at + "0011:0002", oldAsc, oldAns, oldAvt},
      {"publishing the ANSI bulletin refused", publishFails("OUT.ANS", HostFailure::refused), 75,
       "Path/File access error" + at + "0011:0003", asc, oldAns, oldAvt},
      {"write fault publishing the AVATAR bulletin",
       publishFails("OUT.AVT", HostFailure::writeFault), 25, "Device fault" + at + "0018:0002", asc,
       ans, oldAvt},
  };
  for (const Case& c : cases) {
    // A new host for each case keeps one fault, and the files it left, out of the next run.
    FakeHost host;
    expectFaultRun(host, inputs, args, c, c.what);
  }
}

// The same inputs with no fault set. If this fails too, suspect the expected texts above before
// the handling of faults.
TEST(YearFaults, UndisturbedBoardGivesAllThreeBulletins) {
  FakeHost host;
  addBoard(host, inputs);
  EXPECT_EQ(runVornel(host, args), 0);
  EXPECT_EQ(state(host, "/work/OUT.ASC"), asc);
  EXPECT_EQ(state(host, "/work/OUT.ANS"), ans);
  EXPECT_EQ(state(host, "/work/OUT.AVT"), avt);
  EXPECT_TRUE(host.diagnostics.empty());
}

TEST(YearFaults, HistoryDatIsProtectedUnderEveryName) {
  // A bulletin that is HISTORY.DAT, under another name (a hard link, a
  // case twin), is refused before anything is written.
  for (const char* bulletin : {"/work/OUT.ASC", "/work/out.ans"}) {
    FakeHost host;
    addBoard(host, inputs);
    // The names must be free before the link is made, or the board's own bulletins would stand
    // where the link belongs.
    host.remove("/work/OUT.ASC");
    host.remove("/work/OUT.ANS");
    host.addLink(bulletin, "/work/HISTORY.DAT");
    EXPECT_EQ(runVornel(host, args), 55) << bulletin;
    for (const auto& [path, bytes] : inputs) EXPECT_EQ(host.contents(path), bytes) << path;
  }
  FakeHost host;  // the output base names the file itself
  addBoard(host, inputs);
  host.addFile("/work/DAYS.ANS", history);
  // With the base DAYS the ANSI bulletin's name is DAYS.ANS, the very file being read, so no link
  // is needed to bring about the clash.
  EXPECT_EQ(runVornel(host, "--year DAYS.ANS DAYS"), 55);
  EXPECT_EQ(host.console.back(), "File already open in module VORNEL30 at address 000C:0003");
  EXPECT_EQ(host.contents("/work/DAYS.ANS"), history);
}

}  // namespace
}  // namespace vornel
