// End-to-end: where the POSIX and the Windows binary differ by design
// (drives, device names, line ends on the console). The Windows binary runs
// under wine, which puts the Unix root, and so the scratch directory, on Z:.

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace vornel::e2e {
namespace {

// Runs the built binary on small scratch boards and compares exit status, console text and the
// files left behind. One source serves both builds: binaryIsWindows() picks the expectations at
// run time, so each table of cases has to hold for either. The constant below is the drive whose
// current directory is the scratch directory, Z under wine and C on POSIX.
const char currentDrive = binaryIsWindows() ? 'Z' : 'C';

// Built anew for each case, so no bulletin from an earlier run can satisfy a later check. The
// second log gives the paths with a directory part something to find.
struct Board {
  ScratchDir dir;
  Board() {
    dir.write("sysop.log", "Total mins active..: 6\r\n");
    dir.write("logs/sysop.log", "Total mins active..: 6\r\n");
    dir.write("ascii.hdr", "");
    dir.write("ascii.ftr", "");
    dir.write("GRAVU1.ANS", "a");
    dir.write("GRAVU1.AVT", "v");
  }
};

TEST(Platform, ADriveLetterNamesThatDrivesCurrentDirectory) {
  // A string, not a char: adding a char to a literal would move a pointer instead of joining text.
  const std::string here(1, currentDrive);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string report;  // empty for a complete run
  } cases[] = {
      {{here + ":sysop.log", here + ":out"}, 0, ""},
      {{here + ":logs\\sysop.log", "out"}, 0, ""},
      // No drive Q: on either.
      {{"q:sysop.log", "out"}, 68, "Device unavailable in module VORNEL30 at address 000C:0001"},
      {{"sysop.log", "Q:\\out"}, 68, "Device unavailable in module VORNEL30 at address 000C:0002"},
  };
  for (const Case& c : cases) {
    Board b;
    RunResult r = runProgram(b.dir.path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.out, c.report.empty() ? banner : stopped(c.report)) << c.args[0] << " " << c.args[1];
    // A bulletin must exist exactly when the run completed; a refused drive leaves none.
    EXPECT_EQ(b.dir.read("OUT.ASC").has_value(), c.status == 0) << c.args[0];
  }
}

TEST(Platform, DeviceNamesAreDevicesOnlyOnWindows) {
  const bool windows = binaryIsWindows();
  struct Case {
    std::vector<std::string> args;
    // Empty where POSIX completes the run with status 0; otherwise the status is 53.
    std::string posixReport;
  } cases[] = {
      {{"nul", "out"}, "File not found in module VORNEL30 at address 000C:0001"},
      {{"CON.LOG", "out"}, "File not found in module VORNEL30 at address 000C:0001"},
      {{"logs\\com1", "out"}, "File not found in module VORNEL30 at address 000C:0001"},
      {{"sysop.log", "lpt9"}, ""},  // on POSIX an ordinary name: a complete run
      {{"sysop.log", "aux"}, ""},
  };
  for (const Case& c : cases) {
    Board b;
    RunResult r = runProgram(b.dir.path(), c.args);
    const std::string what = c.args[0] + " " + c.args[1];
    // The bulletin argument "out" marks the cases whose device name stands for the log. They stop
    // at 000C:0001, the others at 000C:0002, so a new log case must keep "out".
    const bool asLog = c.args[1] == "out";
    if (windows) {
      EXPECT_EQ(r.status, 68) << what;
      EXPECT_EQ(r.out, stopped(std::string("Device unavailable in module VORNEL30 at address ") +
                               (asLog ? "000C:0001" : "000C:0002")))
          << what;
    } else {
      EXPECT_EQ(r.status, c.posixReport.empty() ? 0 : 53) << what;
      EXPECT_EQ(r.out, c.posixReport.empty() ? banner : stopped(c.posixReport)) << what;
    }
    EXPECT_EQ(b.dir.read("sysop.log"), "Total mins active..: 6\r\n") << what;
  }
}

TEST(Platform, ConsoleLinesEndInTheSystemsLineEnd) {
  Board b;
  const std::string end = binaryIsWindows() ? "\r\n" : "\n";
  const std::string system = binaryIsWindows() ? "Windows" : "POSIX";
  // Board writes no none.log, so the run prints the banner and then an error, covering both kinds
  // of line.
  RunResult r = runProgram(b.dir.path(), {"none.log", "out"});
  EXPECT_EQ(r.status, 53);
  // Compares the raw bytes, because r.out is matched against the same banner on both systems and
  // would not show the difference.
  EXPECT_EQ(r.bytes, "Vornel" + end + "Daily bulletins from the Renegade SysOp log" + end +
                         "version 3.0 for " + system + end + end +
                         "File not found in module VORNEL30 at address 000C:0001" + end);
}

}  // namespace
}  // namespace vornel::e2e
