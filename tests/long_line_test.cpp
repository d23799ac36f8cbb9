// The longest log line the program takes, and one past it, on the real
// binary: a line is a string, and strings stop at 32,767 bytes.

#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace vornel::e2e {
namespace {

TEST(LongLines, ALogLinePastTheLongestStringStopsTheRun) {
  struct Case {
    std::string log;
    int status;
    std::string out;
  };
  const std::string stop = "\nOut of string space in module VORNEL30 at address 000D:0001\n";
  const Case cases[] = {
      {std::string(32767, 'x') + "\r\n", 0, banner},
      {std::string(32768, 'x') + "\r\n", 14, banner + stop},
      {std::string(40000, 'x'), 14, banner + stop},  // the only line, no line end
      {std::string(40000, 'x') + "\r\n", 14, banner + stop},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("SYSOP1.LOG", c.log);
    dir.write("ascii.hdr", "");
    dir.write("ascii.ftr", "");
    dir.write("GRAVU1.ANS", "@TM");
    dir.write("GRAVU1.AVT", "@TM");
    const RunResult r = runProgram(dir.path(), {"sysop1.log", "out"});
    EXPECT_EQ(r.status, c.status) << c.log.size();
    EXPECT_EQ(r.out, c.out) << c.log.size();
    EXPECT_EQ(dir.read("SYSOP1.LOG"), c.log);
    if (c.status != 0) {
      // Stopped while the log was read: both bulletins opened and dropped.
      EXPECT_EQ(dir.names(), (std::vector<std::string>{"GRAVU1.ANS", "GRAVU1.AVT", "SYSOP1.LOG",
                                                       "ascii.ftr", "ascii.hdr"}));
    } else {
      // An empty figure: no cursor move either.
      EXPECT_EQ(dir.read("OUT.AVT"), "");
    }
  }
}

}  // namespace
}  // namespace vornel::e2e
