// End-to-end: how the real binary starts, stops and refuses, in a scratch directory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "e2e_support.h"

namespace vornel::e2e {
namespace {

std::string stopped(const std::string& line) { return banner + "\n" + line + "\n"; }

const std::string synopsis =
    "usage: vornel LOGFILE OUTBASE [Y] [COLOUR4] [COLOUR5]\n"
    "       vornel --help | --version\n";

// A directory with a log, frame files and one template of each kind.
struct Board {
  ScratchDir dir;
  Board() {
    dir.write("sysop.log", "Total mins active..: 6\r\n");
    dir.write("ascii.hdr", "");
    dir.write("ascii.ftr", "");
    dir.write("GRAVU1.ANS", "a");
    dir.write("GRAVU1.AVT", "v");
  }
};

TEST(RunStops, NoArgumentsPrintsTheUsageLine) {
  Board b;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {" ", "\t"}}) {
    RunResult r = runProgram(b.dir.path(), args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner + "Please see documentation for instructions.\n");
    EXPECT_EQ(r.err, synopsis);
  }
  EXPECT_EQ(b.dir.names(), (std::vector<std::string>{"GRAVU1.ANS", "GRAVU1.AVT", "ascii.ftr",
                                                     "ascii.hdr", "sysop.log"}));
}

// Answered before the templates are searched: the folder has none.
TEST(RunStops, HelpAndVersionAsTheOnlyArgumentAnswerOnStdout) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"--help"}, 0, synopsis},
      {{"-h"}, 0, synopsis},
      {{"--version"}, 0, "vornel 3.0\n"},
      // Not the only argument: the classic run, which finds no template.
      {{"-h", "out"}, 9, "\nSubscript out of range in module VORNEL30 at address 0003:0000\n"},
      {{"--HELP"}, 9, "\nSubscript out of range in module VORNEL30 at address 0003:0000\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    RunResult r = runProgram(dir.path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
    if (c.status == 0) {
      EXPECT_EQ(r.err, "") << c.args[0];
    }
    EXPECT_TRUE(dir.names().empty()) << c.args[0];
  }
}

TEST(RunStops, NoAnsiTemplateStopsBeforeTheBanner) {
  Board b;
  std::filesystem::remove(b.dir.at("GRAVU1.ANS"));
  RunResult r = runProgram(b.dir.path(), {"sysop.log", "out"});
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(r.out, "\nSubscript out of range in module VORNEL30 at address 0003:0000\n");
  EXPECT_FALSE(b.dir.read("OUT.ASC"));
}

TEST(RunStops, OpeningErrors) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    void (*setup)(const ScratchDir&);
    int status;
    const char* report;
    std::vector<std::string> created;  // bulletins that must exist (empty)
  } cases[] = {
      {"missing log", {"none.log", "out"}, nullptr, 53,
       "File not found in module VORNEL30 at address 000C:0001", {}},
      {"one argument", {"sysop.log"}, nullptr, 64,
       "Bad file name in module VORNEL30 at address 000C:0002", {}},
      {"missing header", {"sysop.log", "out"},
       [](const ScratchDir& d) { std::filesystem::remove(d.at("ascii.hdr")); }, 53,
       "File not found in module VORNEL30 at address 000C:0004", {"OUT.ASC", "OUT.ANS"}},
      {"missing output directory", {"sysop.log", "nodir/out"}, nullptr, 76,
       "Path not found in module VORNEL30 at address 000C:0002", {}},
      {"log named as output", {"sysop.log", "link"},
       [](const ScratchDir& d) {
         ASSERT_EQ(::symlink("sysop.log", d.at("LINK.ASC").c_str()), 0);
       },
       55, "File already open in module VORNEL30 at address 000C:0002", {}},
      {"output base names the ANSI template", {"sysop.log", "gravu1"}, nullptr, 55,
       "File already open in module VORNEL30 at address 000C:0003", {"GRAVU1.ASC"}},
      {"device as log", {"/dev/null", "out"}, nullptr, 68,
       "Device unavailable in module VORNEL30 at address 000C:0001", {}},
  };
  for (const auto& c : cases) {
    Board b;
    if (c.setup) c.setup(b.dir);
    RunResult r = runProgram(b.dir.path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.out, stopped(c.report)) << c.what;
    for (const auto& name : c.created) EXPECT_EQ(b.dir.read(name), "") << c.what << name;
    EXPECT_FALSE(b.dir.read("OUT.AVT")) << c.what;
    EXPECT_EQ(b.dir.read("sysop.log"), "Total mins active..: 6\r\n") << c.what;
    EXPECT_EQ(b.dir.read("GRAVU1.ANS"), "a") << c.what;
  }
}

TEST(RunStops, NoBulletinEmptiesATemplateOrFrameFile) {
  struct Case {
    const char* what;
    const char* link;    // a link made under a bulletin's name, or nullptr
    const char* target;  // what it points at
    const char* base;
    const char* report;
  } cases[] = {
      {"a template that was not chosen", nullptr, nullptr, "gravu2",
       "File already open in module VORNEL30 at address 000C:0003"},
      {"the header through a link", "OUT.ASC", "ascii.hdr", "out",
       "File already open in module VORNEL30 at address 000C:0002"},
      {"the footer through a link", "OUT.ANS", "ascii.ftr", "out",
       "File already open in module VORNEL30 at address 000C:0003"},
      {"an AVATAR template that was not chosen", nullptr, nullptr, "gravu2x",
       "File already open in module VORNEL30 at address 0016:0002"},
  };
  for (const auto& c : cases) {
    Board b;
    b.dir.write("GRAVU2.ANS", "a2");
    b.dir.write("GRAVU2X.AVT", "v2");
    b.dir.write("ascii.hdr", "head");
    b.dir.write("ascii.ftr", "foot");
    if (c.link) {
      ASSERT_EQ(::symlink(c.target, b.dir.at(c.link).c_str()), 0);
    }
    RunResult r = runProgram(b.dir.path(), {"sysop.log", c.base});
    EXPECT_EQ(r.status, 55) << c.what;
    EXPECT_EQ(r.out, stopped(c.report)) << c.what;
    EXPECT_EQ(b.dir.read("GRAVU1.ANS"), "a") << c.what;
    EXPECT_EQ(b.dir.read("GRAVU2.ANS"), "a2") << c.what;
    EXPECT_EQ(b.dir.read("GRAVU2X.AVT"), "v2") << c.what;
    EXPECT_EQ(b.dir.read("ascii.hdr"), "head") << c.what;
    EXPECT_EQ(b.dir.read("ascii.ftr"), "foot") << c.what;
  }
}

TEST(RunStops, LowerCaseLogIsFoundFromTheUpperCaseArgument) {
  Board b;
  RunResult r = runProgram(b.dir.path(), {"SYSOP.LOG", "OUT"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, banner);
  EXPECT_TRUE(b.dir.read("OUT.ASC"));
}

}  // namespace
}  // namespace vornel::e2e
