/*
 * Drives runVornel from command tail to exit status over a FakeHost, then checks what the fake
 * recorded: console lines, diagnostics, file contents, handles, key waits and flushes. Each test
 * chooses the files under /work, and leaving one out stops the run at a known step. The stop
 * report's address is that step and a channel in hex, so the expected strings depend on the
 * numbers in run_context.h. The last test calls stopReportLine directly, without a run.
 */
#include "app/run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/fake_host.h"

namespace vornel {
namespace {

using Lines = std::vector<std::string>;
// The last line ends in the platform name the host gives.
const Lines banner = {"Vornel", "Daily bulletins from the Renegade SysOp log",
                      "version 3.0 for POSIX"};

// Takes the first list by value, so the shared banner stays as it is.
Lines plus(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Run, ConsoleOnTerminalsClearsAndAwaitsAKeyAfterAStop) {
  FakeHost host;
  host.addFile("/work/GRAVU1.ANS", "x");
  host.stdinTerminal = true;
  host.stdoutTerminal = true;
  // The template gets the run past the ANSI search and pick, so it stops opening the log: step 12
  // prints as 000C, the log's channel as 0001, and the status is the error number.
  EXPECT_EQ(runVornel(host, "missing.log out"), 53);
  // The blank lines come from reportStop: one before the report, one before the prompt and one
  // after the key.
  EXPECT_EQ(host.console,
            plus(plus({"<clear>"}, banner),
                 {"", "File not found in module VORNEL30 at address 000C:0001", "",
                  "Hit any key to return to system", ""}));
  EXPECT_EQ(host.keysAwaited, 1);
  // The next run need not wait for the sysop to read the report.
  EXPECT_FALSE(host.lockedAtKeyWait);
}

TEST(Run, RedirectedConsoleIsNeverClearedNorWaitedOn) {
  // These are the three pairs in which at least one stream is no terminal; the key wait needs
  // both.
  for (auto [in, out] : {std::pair{false, true}, {true, false}, {false, false}}) {
    FakeHost host;
    host.addFile("/work/GRAVU1.ANS", "x");
    host.stdinTerminal = in;
    host.stdoutTerminal = out;
    EXPECT_EQ(runVornel(host, "missing.log out"), 53);
    Lines expected = plus(banner, {"", "File not found in module VORNEL30 at address 000C:0001"});
    // Clearing asks about stdout alone, so with stdin redirected the screen is still cleared
    // although no key is awaited.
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
  // The ANSI half closes its channels before the AVATAR search begins, so this bulletin is
  // complete when the run stops. OUT.AVT is opened only after a template has been picked.
  EXPECT_EQ(host.contents("/work/OUT.ANS"), "x");
  EXPECT_FALSE(host.exists("/work/OUT.AVT"));
}

// Each bulletin is on the disk before it takes its name; the names follow
// in one flush of their directory, before the next run may write there.
TEST(Run, TheBulletinsNamesReachTheDiskInOneFlushWhileLocked) {
  // Covers a complete run and one that stops at the AVATAR search, when the text and ANSI
  // bulletins are already written.
  for (bool avatar : {true, false}) {
    FakeHost host;
    host.addFile("/work/GRAVU1.ANS", "x");
    if (avatar) host.addFile("/work/GRAVU1.AVT", "x");
    host.addFile("/work/SYSOP.LOG", "");
    host.addFile("/work/ASCII.HDR", "");
    host.addFile("/work/ASCII.FTR", "");
    EXPECT_EQ(runVornel(host, "sysop.log out"), avatar ? 0 : 9);
    EXPECT_TRUE(host.exists("/work/OUT.ANS"));
    EXPECT_EQ(host.unflushedNames, 0) << avatar;
    // A complete run calls closeAllChannels twice, once after each half, yet a single flush has to
    // cover all the names.
    EXPECT_EQ(host.directoryFlushes, 1) << avatar;
    EXPECT_TRUE(host.lockedAtFlush) << avatar;
  }
}

TEST(Run, ColourArgumentsBecomePipeCodesAndAbsentOnesNothing) {
  // Pipe codes count towards the 31 characters before the title: none leaves 31 blanks, |03 leaves
  // 28, and |11|03 leaves 25.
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
    // The first 5 characters are %CL and its line end, the last 15 the start of the title, so the
    // comparison stops before whatever follows it.
    EXPECT_EQ(asc.substr(0, 5 + c.lead.size() + 15), "%CL\r\n" + c.lead + "Statistics for ")
        << c.tail;
  }
}

// After the stop report, one line apart from the console says in plain
// words what failed on which file; the console is the classic one.
TEST(Run, StopsAreExplainedApartFromTheConsole) {
  // In the addresses below, 000C is step 12, opening the files, 0003 the ANSI search and 0012 step
  // 18, the AVATAR search. The second number is the channel, from 0001 for the log to 0004 for the
  // header, and 0000 for the searches, which work on none.
  struct Case {
    const char* what;
    const char* tail;
    std::vector<std::string> absent;  // board files taken away
    std::string report;
    std::string diagnostic;
    bool afterBanner = true;  // the ANSI templates are searched before it
  } cases[] = {
      {"missing log", "missing.log out", {},
       "File not found in module VORNEL30 at address 000C:0001",
       "vornel: cannot open the log \"MISSING.LOG\" (/work/MISSING.LOG): no such file"},
      {"missing directory", "logs/sysop2.log out", {},
       "Path not found in module VORNEL30 at address 000C:0001",
       "vornel: cannot open the log \"LOGS/SYSOP2.LOG\" (/work/LOGS/SYSOP2.LOG): a directory "
       "in the path does not exist"},
      {"bad bulletin name", "sysop.log toolongname", {},
       "Bad file name in module VORNEL30 at address 000C:0002",
       "vornel: cannot open the text bulletin \"TOOLONGNAME.ASC\": not a valid name (a new "
       "file needs an 8.3 name: at most 8 characters, a dot and 3)"},
      {"bulletin over a template", "sysop.log gravu1", {},
       "File already open in module VORNEL30 at address 000C:0003",
       "vornel: cannot open the ANSI bulletin \"GRAVU1.ANS\" (/work/GRAVU1.ANS): that is a "
       "file the run reads or writes already (the log, ascii.hdr, ascii.ftr or a template); "
       "choose another output base"},
      {"missing header", "sysop.log out", {"/work/ASCII.HDR"},
       "File not found in module VORNEL30 at address 000C:0004",
       "vornel: cannot open the header \"ascii.hdr\" (/work/ASCII.HDR): no such file"},
      {"no ANSI template", "sysop.log out", {"/work/GRAVU1.ANS"},
       "Subscript out of range in module VORNEL30 at address 0003:0000",
       "vornel: no ANSI template: nothing matches GRAVU*.ANS in /work (run vornel from the "
       "directory that holds the templates)", false},
      {"no AVATAR template", "sysop.log out", {"/work/GRAVU1.AVT"},
       "Subscript out of range in module VORNEL30 at address 0012:0000",
       "vornel: no AVATAR template: nothing matches GRAVU*.AVT in /work (run vornel from the "
       "directory that holds the templates)"},
  };
  for (const Case& c : cases) {
    FakeHost host;
    for (const char* name : {"/work/GRAVU1.ANS", "/work/GRAVU1.AVT", "/work/SYSOP.LOG",
                             "/work/ASCII.HDR", "/work/ASCII.FTR"}) {
      // A file listed as absent is never created, which makes the run stop there.
      if (std::find(c.absent.begin(), c.absent.end(), name) == c.absent.end()) {
        host.addFile(name, "x");
      }
    }
    // A log with a header and a summary, so that no warning comes before the line.
    host.addFile("/work/SYSOP.LOG", "Renegade SysOp Log for 10/26/21\r\nTotal mins: 6\r\n");
    EXPECT_NE(runVornel(host, c.tail), 0) << c.what;
    EXPECT_EQ(host.console, plus(c.afterBanner ? banner : Lines{}, {"", c.report})) << c.what;
    // Comparing the whole list also shows that no warning was written. Each tail has two
    // arguments, so the help for too few does not join the line either.
    EXPECT_EQ(host.diagnostics, Lines{c.diagnostic}) << c.what;
  }
}

TEST(Run, MoreTemplatesThanTheCountHoldsAreAllButTheFirstPassedOver) {
  // 32,800 ANSI templates: the count stops at 32,767, and the run picks one
  // of the first 32,767 in directory order.
  FakeHost host;
  // The digits stand in ASCII order, so names counted up in base 36 are also in name order. Three
  // of them give 46,656 names, enough for 32,800, and fill GRAVU up to the 8 characters of an 8.3
  // name.
  const std::string digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> names;
  for (std::size_t n = 0; n < 32800; ++n) {
    std::string name = "GRAVU";
    name += digits[n / (36 * 36)];
    name += digits[n / 36 % 36];
    name += digits[n % 36];
    names.push_back(name + ".ANS");
    // Each template holds its own name, so the finished bulletin tells which one was picked.
    host.addFile("/work/" + names.back(), names.back());
  }
  host.addFile("/work/GRAVU1.AVT", "v");
  host.addFile("/work/SYSOP.LOG", "Total mins active..: 6\r\n");
  host.addFile("/work/ASCII.HDR", "");
  host.addFile("/work/ASCII.FTR", "");
  // The time of day in hundredths seeds the random pick; these are the first and last values of a
  // day of 8,640,000.
  for (std::uint32_t clock : {0u, 8639999u}) {
    host.clock = clock;
    ASSERT_EQ(runVornel(host, "sysop.log out"), 0) << host.console.back();
    const std::string chosen = *host.contents("/work/OUT.ANS");
    // The fake lists in name order, which is the order the names were made in.
    const auto at = std::find(names.begin(), names.end(), chosen);
    ASSERT_NE(at, names.end()) << chosen;
    // Positions count from 0, so the last template that may be chosen is at 32,766.
    EXPECT_LT(at - names.begin(), 32767) << chosen;
  }
}

TEST(Run, StopReportLocationIsStepAndChannelInHex) {
  // Both numbers print as four hex digits: step 16 becomes 0010 and channel 6 becomes 0006.
  EXPECT_EQ(stopReportLine(62, "VORNEL30", 16, 6),
            "Input past end of file in module VORNEL30 at address 0010:0006");
  // The module name is printed as given, so its trailing blank leaves two blanks before the next
  // word.
  EXPECT_EQ(stopReportLine(14, "GETARGS ", 6, 0),
            "Out of string space in module GETARGS  at address 0006:0000");
  // An error number without a message of its own gets the general text.
  EXPECT_EQ(stopReportLine(99, "VORNEL30", 3, 0),
            "Unprintable error in module VORNEL30 at address 0003:0000");
}

}  // namespace
}  // namespace vornel
