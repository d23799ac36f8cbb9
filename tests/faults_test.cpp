// Injected file-system faults through the fake host: every fault stops the
// run with its own error, the bulletins hold what the disk took, and no
// input loses a byte.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/run.h"
#include "app/version.h"
#include "fault_table.h"
#include "testing/fake_host.h"

namespace vornel {
namespace {

using namespace fault_table;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Yesterday's bulletins may lie where today's go; one reaches past the log's
// first 512-byte block.
std::string logBytes() {
  // The sizes matter: 35 bytes of heading, 30 lines of 15 and a door line of 22 make 507, so byte
  // 512 falls inside the closing summary line. A read that fails after 512 bytes therefore hits a
  // log already half taken in, with 19 bytes to go. Shorten the loop and that case no longer
  // reaches its fault.
  std::string log = "Renegade SysOp Log for 10-25-2021\r\n";
  for (int i = 0; i < 30; ++i) log += "Logoff node 1\r\n";
  return log + "Opened door LORD.BAT\r\nTotal mins active..: 6\r\n";
}

// Built once at start-up by a lambda called on the spot. Each round adds 18 bytes, so the loop
// stops at 84 rounds and 1512 bytes, enough to run past a second 512-byte block. It holds no @, so
// the bulletin must carry it unchanged.
const std::string ansFiller = [] {
  std::string s;
  while (s.size() < 1500) s += "\x1b[1;33m-=*=-\x1b[0m\r\n";
  return s;
}();
const std::string avtFiller(1500, '\xdb');

// The text bulletin of that log with both colours left out, so no pipe
// codes: every layout line ends in column 79, its closing blank (which
// would stand in column 80) left out.
std::string expectedAsc() {
  // The left text is padded to 41 columns after a margin of 12, which puts the label in column 54;
  // with a label of 21, the figure's 3 and 2 blanks, the line is 79 wide. A left text over 41
  // would wrap the unsigned subtraction to a huge count.
  const auto right = [&](const std::string& left, const char* label) {
    return blanks(12) + left + blanks(41 - left.size()) + label + " 0 " + blanks(2) + "\r\n";
  };
  // Here the left side has a figure too: a label of 21, a value of 3 and 17 blanks fill the same
  // 41 columns, so the right labels line up with those of the other rows.
  const auto both = [&](const char* left, const char* value, const char* label) {
    return blanks(12) + left + value + blanks(17) + label + " 0 " + blanks(2) + "\r\n";
  };
  // Twelve layout lines of 81 bytes with CR LF, plus 13 bytes before and 13 after, give 998. The
  // second block is thus a partial one written at the closing, and a capacity of 700 lets the
  // first through and stops that one.
  return "%CL\r\nHeader\r\n" +
         blanks(31) + "Statistics for 10-25-2021" + blanks(23) + "\r\n" +
         blanks(31) + std::string(24, '-') + blanks(24) + "\r\n" +
         right("Total mins active..: 6", "Chat attempts.......:") +
         right("", "Chats entered.......:") +
         right("", "Time bank entries...:") +
         right("", "  Mins deposited....:") +
         right("", "  Mins withdrawn....:") +
         right("", "Voting booth entries:") +
         both("Doors opened........:", " 1 ", "  New topics........:") +
         both("Dropped Carriers....:", " 0 ", "  New choices.......:") +
         both("QWK downloads.......:", " 0 ", "REP uploads.........:") +
         blanks(12) + std::string(creditLine) + blanks(79 - 12 - creditLine.size()) + "\r\n" +
         "Footer\r\n%PA\r\n";
}

// These constants are initialised in the order they stand, so the fillers must stay above the ones
// that use them.
const std::string asc = expectedAsc();
// The template's @LD becomes the ten characters of the date and a cursor move ten columns back,
// ahead of the untouched filler.
const std::string ans = "10-25-2021\x1b[10D" + ansFiller;
const std::string avt = "1\x1b[1D" + avtFiller;

// One template of each kind leaves the choice among templates nothing to vary, so the expected
// bytes are fixed. The faults look up nodes by these exact paths and dereference what they get, so
// a renamed input must be renamed in the cases too.
const Inputs inputs = {
    {"/work/SYSOP1.LOG", logBytes()},
    {"/work/ascii.hdr", "Header\r\n"},
    {"/work/ascii.ftr", "Footer\r\n"},
    {"/work/GRAVU1.ANS", "@LD" + ansFiller},
    {"/work/GRAVU1.AVT", "@DO" + avtFiller},
};

TEST(Faults, EachStopsTheRunWithItsErrorAndKeepsEveryInput) {
  // Yesterday's three bulletins lie where today's go. After a fault, each
  // is today's whole (published before the fault) or still yesterday's.
  const auto newFilesFail = [](HostFailure f) {
    // The failure sits on the directory's own node, so existing files still open and only making a
    // new one in it fails. The capture is by value because the fault runs after this helper has
    // returned.
    return [=](FakeHost& host) { host.node("/work")->openFailure = f; };
  };
  // The expected files show the publishing order. A fault while the ANSI bulletin is written
  // leaves the text one old as well, since neither is published until both are complete; a fault
  // in publishing the ANSI one finds the text one already new. AVATAR comes after both. A short
  // capacity with HostFailure::none means a full disk, status 61, while a named failure brings its
  // own status.
  const std::vector<Case> cases = {
      {"disk full on the first block", writeFails("OUT.ASC", 0, HostFailure::none), 61,
       "Disk full" + at + "000E:0002", oldAsc, oldAns, oldAvt},
      {"disk full on the second block, at the closing", writeFails("OUT.ASC", 700, HostFailure::none),
       61, "Disk full" + at + "0011:0002", oldAsc, oldAns, oldAvt},
      {"disk full on the second block of the ANSI bulletin",
       writeFails("OUT.ANS", 1000, HostFailure::none), 61, "Disk full" + at + "0010:0003", oldAsc,
       oldAns, oldAvt},
      {"disk full on the first block of the AVATAR bulletin",
       writeFails("OUT.AVT", 0, HostFailure::none), 61, "Disk full" + at + "0017:0002", asc, ans,
       oldAvt},
      {"write refused", writeFails("OUT.ASC", 0, HostFailure::refused), 75,
       "Path/File access error" + at + "000E:0002", oldAsc, oldAns, oldAvt},
      {"write refused by a lock", writeFails("OUT.ASC", 0, HostFailure::sharingConflict), 70,
       "Permission denied" + at + "000E:0002", oldAsc, oldAns, oldAvt},
      {"write fault", writeFails("OUT.ANS", 0, HostFailure::writeFault), 25,
       "Device fault" + at + "0010:0003", oldAsc, oldAns, oldAvt},
      {"other device failure", writeFails("OUT.AVT", 0, HostFailure::deviceOther), 57,
       "Device I/O error" + at + "0017:0002", asc, ans, oldAvt},
      {"write-protected disk", openFails("/work/OUT.ASC", HostFailure::writeProtected), 70,
       "Permission denied" + at + "000C:0002", oldAsc, oldAns, oldAvt},
      {"drive not ready", readFails("/work/SYSOP1.LOG", 0, HostFailure::notReady), 71,
       "Disk not ready" + at + "000D:0001", oldAsc, oldAns, oldAvt},
      {"media error", readFails("/work/ascii.hdr", 0, HostFailure::media), 72,
       "Disk-media error" + at + "000E:0004", oldAsc, oldAns, oldAvt},
      {"invalid unit", [](FakeHost& h) { h.node("/work/GRAVU1.ANS")->openFailure = HostFailure::invalidUnit; },
       68, "Device unavailable" + at + "0010:0006", oldAsc, oldAns, oldAvt},
      {"no file handle for a bulletin", [](FakeHost& h) { h.handleLimit = 1; }, 67,
       "Too many files" + at + "000C:0002", oldAsc, oldAns, oldAvt},
      {"no file handle for the log", [](FakeHost& h) { h.handleLimit = 0; }, 53,
       "File not found" + at + "000C:0001", oldAsc, oldAns, oldAvt},
      {"output name is a directory",
       [](FakeHost& h) {
         // The board is already laid out when a fault runs, so yesterday's file has to go before a
         // directory can take its name.
         h.remove("/work/OUT.ASC");
         h.addDirectory("/work/OUT.ASC");
       },
       75, "Path/File access error" + at + "000C:0002", directory, oldAns, oldAvt},
      {"read-only output file", [](FakeHost& h) { h.node("/work/OUT.ANS")->readOnly = true; }, 75,
       "Path/File access error" + at + "000C:0003", oldAsc, oldAns, oldAvt},
      {"log read refused after a block", readFails("/work/SYSOP1.LOG", 512, HostFailure::refused),
       75, "Path/File access error" + at + "000D:0001", oldAsc, oldAns, oldAvt},
      {"log read refused by a lock", readFails("/work/SYSOP1.LOG", 0, HostFailure::sharingConflict),
       70, "Permission denied" + at + "000D:0001", oldAsc, oldAns, oldAvt},
      {"no new file in the directory", newFilesFail(HostFailure::refused), 75,
       "Path/File access error" + at + "000C:0002", oldAsc, oldAns, oldAvt},
      {"no room for a new file", newFilesFail(HostFailure::noDirectoryRoom), 67,
       "Too many files" + at + "000C:0002", oldAsc, oldAns, oldAvt},
      {"disk full publishing the text bulletin", publishFails("OUT.ASC", HostFailure::shortWrite),
       61, "Disk full" + at + "0011:0002", oldAsc, oldAns, oldAvt},
      {"publishing the ANSI bulletin refused", publishFails("OUT.ANS", HostFailure::refused), 75,
       "Path/File access error" + at + "0011:0003", asc, oldAns, oldAvt},
      {"write fault publishing the AVATAR bulletin",
       publishFails("OUT.AVT", HostFailure::writeFault), 25, "Device fault" + at + "0018:0002",
       asc, ans, oldAvt},
      {"another run writes the bulletins", [](FakeHost& h) { h.lockHeldElsewhere = true; }, 70,
       "Permission denied" + at + "000C:0002", oldAsc, oldAns, oldAvt},
  };
  // Every way the host can publish: nameless files swapped in, hidden
  // names swapped in, hidden names moved over.
  const std::pair<bool, bool> ways[] = {{true, true}, {false, true}, {false, false}};
  for (const auto& [unnamed, exchanges] : ways) {
  for (const Case& c : cases) {
    const std::string what = std::string(c.what) + (unnamed ? " (nameless" : " (hidden") +
                             (exchanges ? ", swapped)" : ", moved)");
    // A new host for each case, as faults change nodes, limits and locks that would otherwise
    // carry over into the next run.
    FakeHost host;
    host.unnamedFiles = unnamed;
    host.exchanges = exchanges;
    // A failed ASSERT in this helper returns from the helper alone, so the remaining cases still
    // run; `what` tells which case and which way of publishing failed.
    expectFaultRun(host, inputs, "SYSOP1.LOG OUT", c, what);
  }
  }
}

TEST(Faults, TheSecondRunWaitsAsLongAsItIsTold) {
  for (unsigned wait : {0u, 60u}) {
    FakeHost host;
    for (const auto& [path, bytes] : inputs) host.addFile(path, bytes);
    host.lockHeldElsewhere = true;
    RunOptions options;
    // For 60 the option is left untouched, so that round checks the default wait, while 0 checks
    // that a caller's value, even none at all, reaches the host.
    if (wait != 60) options.lockWaitSeconds = wait;
    EXPECT_EQ(runVornel(host, "SYSOP1.LOG OUT", options), 70);
    EXPECT_EQ(host.lockWaitAsked, wait);
  }
}

TEST(Faults, DeviceErrorsInTheTemplateSearchActAsAnEmptySearch) {
  for (HostFailure f : {HostFailure::writeProtected, HostFailure::invalidUnit, HostFailure::notReady,
                        HostFailure::media, HostFailure::writeFault, HostFailure::deviceOther}) {
    FakeHost host;
    for (const auto& [path, bytes] : inputs) host.addFile(path, bytes);
    host.listFailure = f;
    // The status is the same for each failure, unlike a fault on an open or read: a drive not
    // ready gives 71 when the log is read, but 9 here.
    EXPECT_EQ(runVornel(host, "SYSOP1.LOG OUT"), 9);
    // Before the banner: nothing else was printed or opened.
    EXPECT_EQ(host.console, (std::vector<std::string>{
                                "", "Subscript out of range in module VORNEL30 at address 0003:0000"}));
    for (const char* name : {"/work/OUT.ASC", "/work/OUT.ANS", "/work/OUT.AVT"}) {
      // Yesterday's bulletins were not laid out on this board, so a file under one of these names
      // could only come from the run.
      EXPECT_FALSE(host.exists(name)) << name;
    }
    for (const auto& [path, bytes] : inputs) EXPECT_EQ(host.contents(path), bytes) << path;
  }
}

TEST(Faults, UndisturbedBoardGivesAllThreeBulletins) {
  // The reference the faults are measured against.
  FakeHost host;
  for (const auto& [path, bytes] : inputs) host.addFile(path, bytes);
  EXPECT_EQ(runVornel(host, "SYSOP1.LOG OUT"), 0);
  EXPECT_EQ(host.namelessFiles(), 0);
  // A missing bulletin would compare as "<absent>", so the failure message shows it plainly. If
  // these three fail, the cases that expect today's bulletins after a fault cannot be relied on
  // either.
  EXPECT_EQ(state(host, "/work/OUT.ASC"), asc);
  EXPECT_EQ(state(host, "/work/OUT.ANS"), ans);
  EXPECT_EQ(state(host, "/work/OUT.AVT"), avt);
}

}  // namespace
}  // namespace vornel
