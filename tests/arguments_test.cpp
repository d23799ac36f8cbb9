// End-to-end: arguments the run cannot use as given. Each gets one warning
// line on stderr and the run goes on as it always did, but for --days out
// of place, which cannot be right and stops before anything is opened.
// Quotes are left out on every platform; a name that is not there and may
// have been cut at a blank says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace vornel::e2e {
namespace {

const std::string dayLog = "Renegade SysOp Log for 12-21-2026\r\nTotal mins active..: 6\r\n";

struct Board {
  ScratchDir dir;
  Board() {
    dir.write("SYSOP1.LOG", dayLog);
    dir.write("SYSOP2.LOG", dayLog);
    for (const char* name : {"ascii.hdr", "ascii.ftr"}) dir.write(name, "");
    for (const char* name : {"GRAVU1.ANS", "GRAVU1.AVT", "GRAVH1.ANS", "GRAVH1.AVT"}) {
      dir.write(name, "x");
    }
  }
};

// A path as the binary's platform writes it: vornel.exe under wine sees
// the Unix tree as drive Z:.
std::string shown(const std::string& path) {
  if (!binaryIsWindows()) return path;
  std::string s = "Z:" + path;
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

const std::string warning = "vornel: warning: ";
const std::string colourNote = " is not a pipe colour (two digits, 00 to 23) for ";

TEST(Arguments, EachMistakeIsNamedOnceAndTheRunGoesOnAsBefore) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;
    // The start of the text bulletin's title line; empty when none is written.
    std::string titleLead;
  } cases[] = {
      {"a colour that is a word",
       {"sysop1.log", "out", "Y", "red"},
       0,
       warning + "argument 4, \"RED\"," + colourNote +
           "COLOUR4: the text bulletin's lines "
           "start with \"|RED\" as given\n",
       "|RED "},
      {"one digit",
       {"sysop1.log", "out", "Y", "11", "3"},
       0,
       warning + "argument 5, \"3\"," + colourNote +
           "COLOUR5: the text bulletin's lines "
           "start with \"|3\" as given\n",
       "|3|11 "},
      {"past 23",
       {"sysop1.log", "out", "Y", "99"},
       0,
       warning + "argument 4, \"99\"," + colourNote +
           "COLOUR4: the text bulletin's lines "
           "start with \"|99\" as given\n",
       "|99 "},
      {"a pipe given",
       {"sysop1.log", "out", "Y", "|11"},
       0,
       warning + "argument 4, \"|11\"," + colourNote +
           "COLOUR4: the text bulletin's lines "
           "start with \"||11\" as given\n",
       "||11 "},
      {"the highest colour", {"sysop1.log", "out", "Y", "23", "00"}, 0, "", "|00|23 "},
      {"a sixth argument",
       {"sysop1.log", "out", "Y", "11", "03", "extra"},
       0,
       warning + "argument 6, \"EXTRA\", is one too many and is left out: vornel LOGFILE "
                 "OUTBASE [Y] [COLOUR4] [COLOUR5]\n",
       "|03|11 "},
      {"an option after the first word",
       {"sysop1.log", "out", "--help"},
       0,
       warning + "argument 3, \"--HELP\", looks like an option, which only the first argument "
                 "can be: it is taken as Y\n",
       " "},
      {"an eighth argument to --days",
       {"--days", "2", "sysop1.log", "out", "Y", "11", "03", "x"},
       0,
       warning + "argument 8, \"X\", is one too many and is left out: vornel --days N LOGFILE "
                 "OUTBASE [Y] [COLOUR4] [COLOUR5]\n",
       "|03|11The last 2 days"},
      {"quotes are left out", {"\"sysop1.log\"", "\"out\""}, 0, "", " "},
  };
  for (const Case& c : cases) {
    Board b;
    const RunResult r = runProgram(b.dir.path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, banner) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    const std::string asc = b.dir.read("OUT.ASC").value_or("");
    // "%CL", then the title line.
    EXPECT_EQ(asc.substr(5, c.titleLead.size()), c.titleLead) << c.what;
    EXPECT_TRUE(b.dir.read("OUT.AVT")) << c.what;
  }
}

TEST(Arguments, DaysOutOfPlaceStopsBeforeAnythingIsOpened) {
  Board b;
  const RunResult r = runProgram(b.dir.path(), {"sysop1.log", "out", "Y", "--days", "7"});
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out, stopped("Illegal function call in module VORNEL30 at address 0008:0000"));
  EXPECT_EQ(r.err,
            "vornel: --days must be the first argument, not argument 4; nothing was "
            "opened: vornel --days 7 SYSOP1.LOG OUT Y\n");
  EXPECT_FALSE(b.dir.read("OUT.ASC"));
}

TEST(Arguments, AnUnknownOptionFirstIsTakenAsTheLogAndSaidSo) {
  Board b;
  const RunResult r = runProgram(b.dir.path(), {"--days=7", "out"});
  EXPECT_EQ(r.status, 64);  // "=" is in no DOS name
  EXPECT_EQ(r.out, stopped("Bad file name in module VORNEL30 at address 000C:0001"));
  EXPECT_EQ(r.err, warning +
                       "argument 1, \"--DAYS=7\", is no option vornel takes with other "
                       "arguments (--days N comes first, --help and --version stand "
                       "alone): it is taken as LOGFILE\n"
                       "vornel: cannot open the log \"--DAYS=7\": not a valid name (a "
                       "new file needs an 8.3 name: at most 8 characters, a dot and 3)\n");
}

// "my logs/SYSOP1.LOG" given whole (quoted in the shell, or on Windows) or
// in two words: the run takes "MY" as the log, and says why it may be so.
TEST(Arguments, ANameCutAtABlankSaysSo) {
  const std::string hint =
      "; arguments are split at blanks: use the 8.3 name or change to the folder first\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"my logs/sysop1.log", "out"}, {"my", "logs/sysop1.log", "out"}}) {
    Board b;
    std::filesystem::create_directory(b.dir.at("my logs"));
    b.dir.write("my logs/SYSOP1.LOG", dayLog);
    const RunResult r = runProgram(b.dir.path(), args);
    EXPECT_EQ(r.status, 53) << args.size();
    EXPECT_EQ(r.err, "vornel: cannot open the log \"MY\" (" + shown(b.dir.at("MY")) +
                         "): no such file" + hint)
        << args.size();
  }
  Board b;  // nothing there by either name: no hint
  const RunResult r = runProgram(b.dir.path(), {"my", "logs/sysop1.log", "out"});
  EXPECT_EQ(r.err,
            "vornel: cannot open the log \"MY\" (" + shown(b.dir.at("MY")) + "): no such file\n");
}

}  // namespace
}  // namespace vornel::e2e
