// vornel --init through the binary: the kit written into an empty folder,
// into one that holds a sysop's own files, into one that cannot be
// written; then a night's runs from the kit as it was written.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/install_paths.h"
#include "app/kit_files.h"
#include "e2e_support.h"

namespace vornel::e2e {
namespace {

// The nightly script the kit holds for the binary's platform, and its bytes.
std::string nightlyName() { return binaryIsWindows() ? "NIGHTLY.BAT" : "README"; }

std::string nightlyBytes() {
  if (binaryIsWindows()) return sourceFile("examples/kit/NIGHTLY.BAT");
  std::string readme = sourceFile("examples/kit/README.in");
  const std::string token = "@VORNEL_BINDIR@";
  for (std::size_t at; (at = readme.find(token)) != std::string::npos;) {
    readme.replace(at, token.size(), installedBinaryDirectory());
  }
  return readme;
}

// Every file the kit must hold, by name, and the bytes it must have: the
// example's own, byte for byte.
std::map<std::string, std::string> expectedKit() {
  std::map<std::string, std::string> kit;
  for (const KitFile& file : kitFiles()) {
    const std::string name(file.name);
    if (name == "README" || name == "NIGHTLY.BAT") continue;
    kit[name] = sourceFile("examples/" + name);
  }
  kit[nightlyName()] = nightlyBytes();
  return kit;
}

std::string shown(const std::string& path) {
  std::string p = path;
  if (binaryIsWindows()) std::replace(p.begin(), p.end(), '/', '\\');
  return p;
}

TEST(BoardKit, AnEmptyFolderGetsEveryFileOfTheKitWhole) {
  ScratchDir dir;
  const auto kit = expectedKit();
  for (const char* name : {"GRAVU1.ANS", "GRAVU1.AVT", "GRAVH1.ANS", "GRAVH1.AVT", "ascii.hdr",
                           "ascii.ftr", "hist.hdr", "hist.ftr"}) {
    EXPECT_EQ(kit.count(name), 1u) << name << " is not in the kit";
  }
  const RunResult r = runProgram(dir.path(), {"--init", "board"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  std::string wrote;
  for (const KitFile& file : kitFiles()) {
    std::string name(file.name);
    if (name == "README" || name == "NIGHTLY.BAT") name = nightlyName();
    wrote += "vornel: wrote " + shown("board/" + name) + "\n";
  }
  EXPECT_EQ(r.err, wrote);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.at("board"))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> expectedNames;
  for (const auto& [name, bytes] : kit) expectedNames.push_back(name);
  EXPECT_EQ(names, expectedNames);
  for (const auto& [name, bytes] : kit) {
    EXPECT_EQ(dir.read("board/" + name), bytes) << name;
  }
}

// The sysop's own frame files stay as they are, whatever the case of their
// names, and no second spelling is put beside them.
TEST(BoardKit, TheSysopsOwnFilesAreKeptByteForByte) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.at("board"));
  dir.write("board/ascii.hdr", "|15My own board\r\n");
  dir.write("board/ASCII.FTR", "");
  const RunResult r = runProgram(dir.path(), {"--init", "board"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("board/ascii.hdr"), "|15My own board\r\n");
  EXPECT_EQ(dir.read("board/ASCII.FTR"), "");
  EXPECT_FALSE(dir.read("board/ascii.ftr") && !binaryIsWindows());
  EXPECT_NE(r.err.find("vornel: kept " + shown("board/ascii.hdr") + ", which was there already\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("vornel: kept " + shown("board/ASCII.FTR") + ", which was there already\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(dir.read("board/GRAVU1.ANS"), sourceFile("examples/GRAVU1.ANS"));
}

TEST(BoardKit, AFolderThatCannotBeMadeOrWrittenGetsNothing) {
  {
    ScratchDir dir;
    dir.write("board", "a file");
    const RunResult r = runProgram(dir.path(), {"--init", "board"});
    EXPECT_EQ(r.status, 75);
    EXPECT_EQ(r.err, "vornel: cannot make the folder board: not a directory\n");
    EXPECT_EQ(dir.read("board"), "a file");
  }
  {
    ScratchDir dir;
    const RunResult r = runProgram(dir.path(), {"--init", shown("missing/board")});
    EXPECT_EQ(r.status, 76);
    EXPECT_EQ(r.err.rfind("vornel: cannot make the folder " + shown("missing/board") + ": ", 0), 0u)
        << r.err;
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
  }
  {
    ScratchDir dir;
    const RunResult r = runProgram(dir.path(), {"--init"});
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.err,
              "vornel: --init takes one argument, the folder to write the board kit "
              "into: vornel --init DIR\n");
  }
  // A folder on a read-only file system (read-only to root as well).
  ScratchDir dir;
  std::filesystem::create_directory(dir.at("ro"));
  std::string whyNot;
  const auto r =
      runInMountNamespace(dir.path(), "mount -t tmpfs -o ro none ro", {"--init", "ro"}, whyNot);
  if (!r) GTEST_SKIP() << whyNot;
  // Wine tells a Windows program only that access is refused.
  const bool windows = binaryIsWindows();
  EXPECT_EQ(r->status, windows ? 75 : 70) << r->err;
  EXPECT_EQ(r->err, "vornel: cannot write " + shown("ro/" + std::string(kitFiles()[0].name)) +
                        (windows ? ": access refused\n" : ": a read-only file system\n"));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"ro"});
}

// The kit as written makes a working board: the day's run and the week's
// find their templates and frame their text bulletins with the kit's files.
TEST(BoardKit, ANightRunsFromTheKit) {
  ScratchDir dir;
  ASSERT_EQ(runProgram(dir.path(), {"--init", "board"}).status, 0);
  std::filesystem::create_directory(dir.at("board/LOGS"));
  for (const char* log :
       {"SYSOP1.LOG", "SYSOP2.LOG", "SYSOP3.LOG", "SYSOP4.LOG", "SYSOP6.LOG", "SYSOP7.LOG"}) {
    dir.write(std::string("board/LOGS/") + log, sourceFile(std::string("examples/week/") + log));
  }
  const std::string board = dir.at("board");
  const RunResult day = runProgram(board, {"LOGS/SYSOP1.LOG", "STATS", "Y", "11", "03"});
  EXPECT_EQ(day.status, 0) << day.err;
  EXPECT_EQ(day.err, "");
  const RunResult week = runProgram(board, {"--days", "7", "LOGS/SYSOP1.LOG", "WEEK", "Y"});
  EXPECT_EQ(week.status, 0) << week.err;
  const std::string crlf = "\r\n";
  const struct {
    const char* bulletin;
    const char* header;
    const char* footer;
  } frames[] = {{"STATS.ASC", "ascii.hdr", "ascii.ftr"}, {"WEEK.ASC", "hist.hdr", "hist.ftr"}};
  for (const auto& f : frames) {
    const std::string text = dir.read(std::string("board/") + f.bulletin).value_or("");
    const std::string head = "%CL" + crlf + sourceFile(std::string("examples/") + f.header);
    const std::string tail = sourceFile(std::string("examples/") + f.footer) + "%PA" + crlf;
    EXPECT_EQ(text.substr(0, head.size()), head) << f.bulletin;
    EXPECT_TRUE(text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail)
        << f.bulletin;
  }
  for (const char* name : {"STATS.ANS", "STATS.AVT", "WEEK.ANS", "WEEK.AVT"}) {
    EXPECT_TRUE(dir.read(std::string("board/") + name)) << name;
  }
}

}  // namespace
}  // namespace vornel::e2e
