/*
 * Checks the wording of what a user reads when a run warns or stops. Two tests call a line builder
 * directly and compare one whole sentence. The third sets up a FakeHost, runs the program against
 * it through runVornel, and compares the exit status, the last console line and the complete list
 * of diagnostics. The tests are tables of cases, so a new cause is covered by adding a row with
 * its exact expected text.
 */
#include "app/diagnostics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/run.h"
#include "testing/fake_host.h"

namespace vornel {
namespace {

// The suggested command is rebuilt from the words given: Y goes straight after the output base,
// empty words vanish and the colours keep their order. So "11", "03", "Y" becomes "Y 11 03", and
// an N standing where Y belongs is dropped instead of being taken for a colour.
TEST(CodedKeysLine, NamesTheLineAndTheCommandThatWouldWork) {
  const std::string start = "vornel: the log \"L.LOG\" has lines that count only with their "
                            "colour codes filtered out, such as \"";
  const std::string middle = "\", but the third argument is not Y; nothing was written: ";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string line;
    // The excerpt of the log line and the command expected in the message. The excerpt is at most
    // 40 bytes: "^3" and 38 of the 50 x's make 40, and "..." is added after them. Leading blanks
    // go first, then the tab and the escape byte each turn into "?".
    std::string quoted, command;
  } cases[] = {
      {"colours first, Y last", {"L.LOG", "B", "11", "03", "Y"}, "^8-= Hung Up =-^0",
       "^8-= Hung Up =-^0", "vornel L.LOG B Y 11 03"},
      {"something else where Y belongs", {"L.LOG", "B", "N", "11", "03"}, "^1x",
       "^1x", "vornel L.LOG B Y 11 03"},
      {"no third argument", {"L.LOG", "B", "", "", ""}, "^1x", "^1x", "vornel L.LOG B Y"},
      {"one colour before Y", {"L.LOG", "B", "03", "Y", ""}, "^1x", "^1x", "vornel L.LOG B Y 03"},
      {"leading blanks left out, control bytes shown as ?", {"L.LOG", "B", "", "", ""},
       "   ^2Chat\tattempt:\x1b", "^2Chat?attempt:?", "vornel L.LOG B Y"},
      {"a long line cut at 40 bytes", {"L.LOG", "B", "", "", ""},
       "^3" + std::string(50, 'x'), "^3" + std::string(38, 'x') + "...", "vornel L.LOG B Y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codedKeysLine("L.LOG", c.line, c.args), start + c.quoted + middle + c.command)
        << c.what;
  }
}

// The days of a history run without their logs, in one line.
TEST(MissingLogsLine, NamesEveryDayAndWhatIsShown) {
  // Index 0 holds day 1, so day 5 is names[4], "S5.LOG".
  std::vector<std::string> names;
  for (int d = 1; d <= 99; ++d) names.push_back("S" + std::to_string(d) + ".LOG");
  const std::string w = "vornel: warning: ";
  struct Case {
    // Day numbers counted from 1 and given in ascending order; neighbours are joined in the text,
    // so 2, 3, 4 reads "2-4" while 2, 4 stays a list.
    std::vector<int> missing;
    // The days asked for, and the last day that has a log. When both are equal the missing days
    // are gaps shown as "no log"; when shown is smaller, as with 3 asked and 2 shown, the period
    // ends early and the sentence says so.
    int asked, shown;
    std::string line;
  } cases[] = {
      {{5}, 7, 7, w + "no log \"S5.LOG\" for day 5 of 7: it is shown as \"no log\""},
      {{3},
       3,
       2,
       w + "no log for day 3 of 3 (\"S3.LOG\"): the bulletins show the 2 days to "
           "the oldest log there, \"S2.LOG\""},
      {{2, 4},
       5,
       5,
       w + "no logs for days 2, 4 of 5 (\"S2.LOG\", ...): days 2, 4 are shown as "
           "\"no log\""},
      {{2, 3, 4},
       4,
       1,
       w + "no logs for days 2-4 of 4 (\"S2.LOG\", ...): the bulletins show the "
           "one day of \"S1.LOG\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(missingLogsLine(c.missing, c.asked, c.shown, names), c.line) << c.line;
  }
}

// Each cause the host or the step knows is named, alone, in the line after
// the stop report.
TEST(Diagnostics, NameTheOneCauseTheRunKnows) {
  // The address holds the step and then the channel: 000C is the opening of the files, with 0001
  // the log, 0002 the text bulletin and 0003 the ANSI bulletin. A stop tied to no channel ends in
  // 0000.
  const std::string at = " in module VORNEL30 at address ";
  const std::string dayLog = "Renegade SysOp Log for 10/26/21\r\nTotal mins active..: 6\r\n";
  std::string doors;
  // One line more than 32,767, so the last door is the one that passes the limit.
  for (int i = 0; i < 32768; ++i) doors += "Opened door LORD.BAT\r\n";
  struct Case {
    const char* what;
    // Changes the host after the common files are in place, so a case can put its own SYSOP.LOG
    // over the usual one.
    std::function<void(FakeHost&)> setUp;
    std::string tail;
    // The exit status equals the number of the error that stopped the run.
    int status;
    std::string report;
    std::vector<std::string> diagnostics;
  } cases[] = {
      {"a directory as the log", [](FakeHost& h) { h.addDirectory("/work/LOGS"); }, "logs out",
       75, "Path/File access error" + at + "000C:0001",
       {"vornel: cannot open the log \"LOGS\" (/work/LOGS): a directory"}},
      {"a read-only file system",
       [](FakeHost& h) {
         // The failure sits on the directory, so the log still opens and the run stops at the
         // first bulletin it has to create.
         h.node("/work")->openFailure = HostFailure::writeProtected;
         h.failureCauseText = "a read-only file system";
       },
       "sysop.log out", 70, "Permission denied" + at + "000C:0002",
       {"vornel: cannot open the text bulletin \"OUT.ASC\" (/work/OUT.ASC): a read-only file "
        "system"}},
      {"a symbolic link as a bulletin",
       [](FakeHost& h) { h.addSymlink("/work/OUT.ANS", "/work/elsewhere.ans"); }, "sysop.log out",
       75, "Path/File access error" + at + "000C:0003",
       {"vornel: cannot open the ANSI bulletin \"OUT.ANS\" (/work/OUT.ANS): a symbolic link, "
        "which a bulletin name may not be"}},
      // The waiting line comes when the wait begins, the cause after it.
      {"a lock held by another run", [](FakeHost& h) { h.lockHeldElsewhere = true; },
       "sysop.log out", 70, "Permission denied" + at + "000C:0002",
       {"vornel: another vornel run (process 1234) is writing bulletins in /work: waiting up to "
        "60 seconds for it to finish",
        "vornel: stopped: another vornel run (process 1234) is writing bulletins in /work and "
        "kept its lock for 60 seconds"}},
      {"a lock held by a run of another machine",
       [](FakeHost& h) {
         h.lockHeldElsewhere = true;
         // A holder with a machine name is worded "process 77 on bbs2"; the case before, which
         // sets no holder, expects the process alone.
         h.lockHolder = {"77", "bbs2"};
       },
       "sysop.log out", 70, "Permission denied" + at + "000C:0002",
       {"vornel: another vornel run (process 77 on bbs2) is writing bulletins in /work: waiting "
        "up to 60 seconds for it to finish",
        "vornel: stopped: another vornel run (process 77 on bbs2) is writing bulletins in /work "
        "and kept its lock for 60 seconds"}},
      {"no room",
       [](FakeHost& h) {
         // The file opens but takes no byte, so the stop comes in the writing step, 000E, and not
         // in the opening step, 000C.
         h.addFile("/work/OUT.ASC").writeCapacity = 0;
         h.failureCauseText = "no room left on the device";
       },
       "sysop.log out", 61, "Disk full" + at + "000E:0002",
       {"vornel: cannot write the text bulletin \"OUT.ASC\" (/work/OUT.ASC): no room left on the "
        "device"}},
      {"a count past 32,767", [&](FakeHost& h) { h.addFile("/work/SYSOP.LOG", dayLog + doors); },
       "sysop.log out", 6, "Overflow" + at + "000D:0000",
       {"vornel: stopped: the count of doors opened passed 32,767"}},
      {"a sum past 32,767",
       [&](FakeHost& h) {
         // A single amount above 32,767 is enough to stop the run; no long series of deposits is
         // needed.
         h.addFile("/work/SYSOP.LOG", dayLog + "TimeBank: Deposited 40000 minutes.\r\n");
       },
       "sysop.log out", 6, "Overflow" + at + "000D:0000",
       {"vornel: stopped: the minutes deposited in the time bank passed 32,767"}},
  };
  for (const Case& c : cases) {
    FakeHost host;
    // The templates and frame files are there in every case, so that a run gets as far as the
    // cause under test.
    for (const char* name : {"/work/GRAVU1.ANS", "/work/GRAVU1.AVT", "/work/ASCII.HDR",
                             "/work/ASCII.FTR"}) {
      host.addFile(name, "x");
    }
    host.addFile("/work/SYSOP.LOG", dayLog);
    c.setUp(host);
    EXPECT_EQ(runVornel(host, c.tail), c.status) << c.what;
    // Asserted, not expected, because back() on an empty list is undefined.
    ASSERT_FALSE(host.console.empty()) << c.what;
    // The report is the last line as long as the fake host is no terminal; the key wait would
    // write more lines after it.
    EXPECT_EQ(host.console.back(), c.report) << c.what;
    // Compares the whole list, so an additional or repeated line fails the case as well.
    EXPECT_EQ(host.diagnostics, c.diagnostics) << c.what;
  }
}

}  // namespace
}  // namespace vornel
