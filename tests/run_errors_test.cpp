// End-to-end: how the real binary starts, stops and refuses, in a scratch directory.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/install_paths.h"
#include "app/usage.h"
#include "e2e_support.h"

namespace vornel::e2e {
namespace {

// The help, one screen, as usage.h holds it, with the nightly call of the
// binary's platform.
const std::string help = [] {
  std::string text;
  for (const std::string& line :
       helpText(binaryIsWindows() ? "Windows" : "POSIX", installedBinaryDirectory())) {
    text += line + "\n";
  }
  return text;
}();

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
    EXPECT_EQ(r.err, help);
  }
  EXPECT_EQ(b.dir.names(), (std::vector<std::string>{"GRAVU1.ANS", "GRAVU1.AVT", "ascii.ftr",
                                                     "ascii.hdr", "sysop.log"}));
}

TEST(RunStops, TheHelpIsOneScreenThatNamesTheManual) {
  for (const char* platform : {"POSIX", "Windows"}) {
    const std::vector<std::string> lines = helpText(platform, "/usr/local/bin");
    EXPECT_LE(lines.size(), 24u);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
  }
  EXPECT_EQ(help.substr(0, 54), "usage: vornel LOGFILE OUTBASE [Y] [COLOUR4] [COLOUR5]\n");
  for (const char* word : {"  Y  ", "COLOUR4", "COLOUR5", "STATS Y 11 03", "GRAVU*.ANS",
                           "ascii.hdr", "Exit status", "man vornel", "README"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
}

// Answered before the templates are searched: the folder has none.
TEST(RunStops, HelpAndVersionAsTheOnlyArgumentAnswerOnStdout) {
  const std::string noTemplate = "\nSubscript out of range in module VORNEL30 at address 0003:0000\n";
  const std::string noTemplateCause =
      "vornel: no ANSI template: nothing matches GRAVU*.ANS in ";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    bool helpOnStderr;
  } cases[] = {
      {{"--help"}, 0, help, false},
      {{"--HELP"}, 0, help, false},
      {{"-h"}, 0, help, false},
      {{"-H"}, 0, help, false},
      {{"-?"}, 0, help, false},
      {{"/?"}, 0, help, false},
      {{"--version"}, 0, "vornel 3.0\n", false},
      {{"--Version"}, 0, "vornel 3.0\n", false},
      // Not the only argument: the classic run, which finds no template.
      {{"-h", "out"}, 9, noTemplate, false},
      // One argument: the classic run, and the help on stderr.
      {{"sysop.log"}, 9, noTemplate, true},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    RunResult r = runProgram(dir.path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
    if (c.status == 0) {
      EXPECT_EQ(r.err, "") << c.args[0];
    } else {
      EXPECT_EQ(r.err.substr(0, noTemplateCause.size()), noTemplateCause) << c.args[0];
      const bool endsWithHelp = r.err.size() > help.size() &&
                                r.err.substr(r.err.size() - help.size()) == help;
      EXPECT_EQ(endsWithHelp, c.helpOnStderr) << c.args[0];
    }
    EXPECT_TRUE(dir.names().empty()) << c.args[0];
  }
}

// One argument where the board is: the classic stop at the text bulletin's
// empty name, the missing argument named, the help after it.
TEST(RunStops, OneArgumentStopsAsBeforeWithTheHelpOnStderr) {
  Board b;
  RunResult r = runProgram(b.dir.path(), {"sysop.log"});
  EXPECT_EQ(r.status, 64);
  EXPECT_EQ(r.out, stopped("Bad file name in module VORNEL30 at address 000C:0002"));
  EXPECT_EQ(r.err, "vornel: OUTBASE, the second argument, is missing: the path and base name "
                   "of the bulletins\n" + help);
}

// A path as the binary's platform writes it: vornel.exe under wine sees
// the Unix tree as drive Z:.
std::string shownPath(const std::string& path) {
  if (!binaryIsWindows()) return path;
  std::string shown = "Z:" + path;
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return shown;
}

// The system's own error reaches the message: a directory, not a list of
// what it might be.
TEST(RunStops, ADirectoryAsTheLogIsNamedSo) {
  Board b;
  std::filesystem::create_directory(b.dir.at("LOGS"));
  const RunResult r = runProgram(b.dir.path(), {"logs", "out"});
  EXPECT_EQ(r.status, 75);
  EXPECT_EQ(r.out, stopped("Path/File access error in module VORNEL30 at address 000C:0001"));
  EXPECT_EQ(r.err, "vornel: cannot open the log \"LOGS\" (" + shownPath(b.dir.at("LOGS")) +
                       "): a directory\n");
}

// Another run keeps the board's lock (its log never ends): the second, a
// day run or a history run, says on stderr, as it starts to wait, whom it
// waits for and where, and stops with 70 only after that. stdout and stderr
// share one pipe, so the order they were written in is the order read.
TEST(RunStops, ARunWaitingForTheLockSaysSoBeforeItStops) {
  const struct Case {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"day run", {"sysop.log", "out"}},
      {"history run", {"--days", "2", "SYSOP1.LOG", "out"}},
  };
  for (const Case& c : cases) {
    Board b;
    b.dir.write("SYSOP1.LOG", "Total mins active..: 6\r\n");
    b.dir.write("GRAVH1.ANS", "a");
    b.dir.write("GRAVH1.AVT", "v");
    writeEndlessLog(b.dir.at("big.log"));
    const pid_t holder = startProgram(b.dir.path(), {"big.log", "out"});
    // The log is opened after the lock is taken, the frame files after it.
    ASSERT_TRUE(waitUntilOpen(holder, b.dir.at("ascii.ftr"))) << c.what;
    ::setenv("VORNEL_TEST_LOCK_WAIT", "1", 1);
    const RunResult r = runProgramOneStream(b.dir.path(), c.args);
    ::unsetenv("VORNEL_TEST_LOCK_WAIT");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(r.status, 70) << c.what;
    const std::string who = binaryIsWindows() ? "" : " (process " + std::to_string(holder) + ")";
    const std::string where = shownPath(b.dir.path());
    EXPECT_EQ(r.out, banner + "vornel: another vornel run" + who + " is writing bulletins in " +
                         where + ": waiting up to 1 second for it to finish\n" +
                         "\nPermission denied in module VORNEL30 at address 000C:0002\n" +
                         "vornel: stopped: another vornel run" + who +
                         " is writing bulletins in " + where +
                         " and kept its lock for 1 second\n")
        << c.what;
    EXPECT_FALSE(b.dir.read("OUT.ASC")) << c.what;
  }
}

TEST(RunStops, NoAnsiTemplateStopsBeforeTheBanner) {
  Board b;
  std::filesystem::remove(b.dir.at("GRAVU1.ANS"));
  RunResult r = runProgram(b.dir.path(), {"sysop.log", "out"});
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(r.out, "\nSubscript out of range in module VORNEL30 at address 0003:0000\n");
  // The folder as the platform writes it (Z:\\tmp\\... for vornel.exe).
  EXPECT_EQ(r.err, "vornel: no ANSI template: nothing matches GRAVU*.ANS in " +
                       shownPath(b.dir.path()) +
                       " (run vornel from the directory that holds the templates)\n");
  EXPECT_FALSE(b.dir.read("OUT.ASC"));
}

TEST(RunStops, OpeningErrors) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    void (*setup)(const ScratchDir&);
    int status;
    const char* report;
  } cases[] = {
      {"missing log", {"none.log", "out"}, nullptr, 53,
       "File not found in module VORNEL30 at address 000C:0001"},
      {"one argument", {"sysop.log"}, nullptr, 64,
       "Bad file name in module VORNEL30 at address 000C:0002"},
      {"missing header", {"sysop.log", "out"},
       [](const ScratchDir& d) { std::filesystem::remove(d.at("ascii.hdr")); }, 53,
       "File not found in module VORNEL30 at address 000C:0004"},
      {"missing output directory", {"sysop.log", "nodir/out"}, nullptr, 76,
       "Path not found in module VORNEL30 at address 000C:0002"},
      {"output base names the ANSI template", {"sysop.log", "gravu1"}, nullptr, 55,
       "File already open in module VORNEL30 at address 000C:0003"},
      {"device as log", {"/dev/null", "out"}, nullptr, 68,
       "Device unavailable in module VORNEL30 at address 000C:0001"},
      // A pipe would hold the run in its opening for good.
      {"pipe as log", {"pipe.log", "out"},
       [](const ScratchDir& d) { ASSERT_EQ(::mkfifo(d.at("pipe.log").c_str(), 0644), 0); }, 68,
       "Device unavailable in module VORNEL30 at address 000C:0001"},
      {"pipe as header", {"sysop.log", "out"},
       [](const ScratchDir& d) {
         std::filesystem::remove(d.at("ascii.hdr"));
         ASSERT_EQ(::mkfifo(d.at("ascii.hdr").c_str(), 0644), 0);
       },
       68, "Device unavailable in module VORNEL30 at address 000C:0004"},
      {"pipe as bulletin", {"sysop.log", "out"},
       [](const ScratchDir& d) { ASSERT_EQ(::mkfifo(d.at("OUT.ANS").c_str(), 0644), 0); }, 68,
       "Device unavailable in module VORNEL30 at address 000C:0003"},
      {"kernel file as log", {"/proc/self/status", "out"}, nullptr, 68,
       "Device unavailable in module VORNEL30 at address 000C:0001"},
      {"bulletin on a kernel file system", {"sysop.log", "/proc/self/out"}, nullptr, 68,
       "Device unavailable in module VORNEL30 at address 000C:0002"},
      // Wine shows the Unix root as drive Z:; on POSIX there is no drive Z:.
      {"kernel file through drive Z:", {"Z:\\proc\\self\\pagemap", "out"}, nullptr, 68,
       "Device unavailable in module VORNEL30 at address 000C:0001"},
      {"the kernel's log through drive Z:", {"Z:\\proc\\kmsg", "out"}, nullptr, 68,
       "Device unavailable in module VORNEL30 at address 000C:0001"},
      {"bulletin on a kernel file system through drive Z:", {"sysop.log", "Z:\\sys\\out"},
       nullptr, 68, "Device unavailable in module VORNEL30 at address 000C:0002"},
  };
  for (const auto& c : cases) {
    // Reading /proc/kmsg needs a privilege: without it its opening is refused.
    if (c.args[0] == "Z:\\proc\\kmsg" && ::access("/proc/kmsg", R_OK) != 0) continue;
    if (std::string(c.what).find("kernel") != std::string::npos && !tellsKernelFiles()) continue;
    Board b;
    if (c.setup) c.setup(b.dir);
    const std::vector<std::string> before = b.dir.names();
    RunResult r = runProgram(b.dir.path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.out, stopped(c.report)) << c.what;
    // Bulletins opened before the stop are dropped, leaving no trace.
    EXPECT_EQ(b.dir.names(), before) << c.what;
    EXPECT_EQ(b.dir.read("sysop.log"), "Total mins active..: 6\r\n") << c.what;
    EXPECT_EQ(b.dir.read("GRAVU1.ANS"), "a") << c.what;
  }
}

TEST(RunStops, AKernelFileAsATemplateIsADevice) {
  if (!tellsKernelFiles()) GTEST_SKIP() << "POSIX names no file system types to tell them by";
  // Read to its end, this one would fill the disk.
  Board b;
  std::filesystem::remove(b.dir.at("GRAVU1.ANS"));
  ASSERT_EQ(::symlink("/proc/self/pagemap", b.dir.at("GRAVU1.ANS").c_str()), 0);
  const RunResult r = runProgram(b.dir.path(), {"sysop.log", "out"});
  EXPECT_EQ(r.status, 68);
  EXPECT_EQ(r.out, stopped("Device unavailable in module VORNEL30 at address 0010:0006"));
  EXPECT_EQ(b.dir.names(), (std::vector<std::string>{"GRAVU1.ANS", "GRAVU1.AVT", "ascii.ftr",
                                                     "ascii.hdr", "sysop.log"}));
}

// A message queue reads as a short text, but it is the kernel's, like
// every file of a pseudo file system: no log, template or bulletin.
TEST(RunStops, AMessageQueueIsADevice) {
  if (binaryIsWindows()) GTEST_SKIP() << "to vornel.exe under wine /dev is refused by its name";
  if (!tellsKernelFiles()) GTEST_SKIP() << "POSIX names no file system types to tell them by";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* templateLink;  // GRAVU1.ANS made a link to this, or nullptr
    const char* report;
  } cases[] = {
      {"the log", {"mq/sysop.log", "out"}, nullptr,
       "Device unavailable in module VORNEL30 at address 000C:0001"},
      {"a template", {"sysop.log", "out"}, "mq/sysop.log",
       "Device unavailable in module VORNEL30 at address 0010:0006"},
      {"the bulletins' directory", {"sysop.log", "mq/out"}, nullptr,
       "Device unavailable in module VORNEL30 at address 000C:0002"},
  };
  for (const Case& c : cases) {
    Board b;
    std::filesystem::create_directory(b.dir.at("mq"));
    if (c.templateLink != nullptr) {
      std::filesystem::remove(b.dir.at("GRAVU1.ANS"));
      ASSERT_EQ(::symlink(c.templateLink, b.dir.at("GRAVU1.ANS").c_str()), 0);
    }
    const std::vector<std::string> before = b.dir.names();
    std::string whyNot;
    const auto r = runInMountNamespace(
        b.dir.path(), "mount -t mqueue none mq && : >mq/sysop.log", c.args, whyNot);
    if (!r) GTEST_SKIP() << whyNot;
    EXPECT_EQ(r->status, 68) << c.what << ": " << r->err;
    EXPECT_EQ(r->out, stopped(c.report)) << c.what;
    EXPECT_EQ(b.dir.names(), before) << c.what;
    EXPECT_EQ(b.dir.read("sysop.log"), "Total mins active..: 6\r\n") << c.what;
  }
}

// The template count stops at 32,767 and only that many are candidates;
// every template found is protected all the same. The one the directory
// lists last lies well past the count.
TEST(RunStops, ATemplatePastTheLargestCountIsNeverABulletin) {
  Board b;
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int n = 0; n < 40000; ++n) {
    const std::string name = std::string("GRAVU") + digits[n / 1296] + digits[n / 36 % 36] +
                             digits[n % 36] + ".ANS";
    const int fd = ::open(b.dir.at(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
  }
  std::string last;
  for (const auto& e : std::filesystem::directory_iterator(b.dir.path())) {
    const std::string name = e.path().filename().string();
    if (name.rfind("GRAVU", 0) == 0 && name.size() == 12 && name.substr(8) == ".ANS") last = name;
  }
  b.dir.write(last, "late");
  const std::vector<std::string> before = b.dir.names();
  const RunResult r = runProgram(b.dir.path(), {"sysop.log", last.substr(0, 8)});
  EXPECT_EQ(r.status, 55) << last;
  EXPECT_EQ(r.out, stopped("File already open in module VORNEL30 at address 000C:0003")) << last;
  EXPECT_EQ(b.dir.read(last), "late");
  EXPECT_TRUE(b.dir.names() == before) << "a file was left or lost";
}

TEST(RunStops, NoBulletinEmptiesATemplateOrFrameFile) {
  struct Case {
    const char* what;
    const char* link;    // a hard link made under a bulletin's name, or nullptr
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
      ASSERT_EQ(::link(b.dir.at(c.target).c_str(), b.dir.at(c.link).c_str()), 0);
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

TEST(RunStops, NoBulletinIsAnotherNameOfAnInput) {
  // Every bulletin as a hard link to every input: refused when that
  // bulletin is opened, bulletins published before it stay published.
  const std::vector<std::pair<std::string, std::string>> bulletins = {
      {"OUT.ASC", "000C:0002"}, {"OUT.ANS", "000C:0003"}, {"OUT.AVT", "0016:0002"}};
  const std::vector<std::string> inputs = {"sysop.log", "GRAVU1.ANS", "GRAVU1.AVT",
                                           "gravu1.avt", "ascii.hdr", "ascii.ftr"};
  for (const auto& [bulletin, address] : bulletins) {
    for (const std::string& input : inputs) {
      Board b;
      b.dir.write("gravu1.avt", "twin");  // a case twin of the AVATAR template
      const std::vector<std::string> before = b.dir.names();
      std::vector<std::string> bytes;
      for (const auto& name : before) bytes.push_back(*b.dir.read(name));
      ASSERT_EQ(::link(b.dir.at(input).c_str(), b.dir.at(bulletin).c_str()), 0);
      const RunResult r = runProgram(b.dir.path(), {"sysop.log", "out"});
      const std::string what = bulletin + " = " + input;
      EXPECT_EQ(r.status, 55) << what;
      EXPECT_EQ(r.out, stopped("File already open in module VORNEL30 at address " + address))
          << what;
      for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(b.dir.read(before[i]), bytes[i]) << what << ": " << before[i];
      }
      const bool avatar = bulletin == "OUT.AVT";
      EXPECT_EQ(b.dir.read("OUT.ASC").has_value(), avatar || bulletin == "OUT.ASC") << what;
      if (avatar) {
        EXPECT_EQ(b.dir.read("OUT.ANS"), "a") << what;
      }
      EXPECT_EQ(b.dir.read(bulletin), b.dir.read(input)) << what;
    }
  }
}

TEST(RunStops, TheLogNamedAsTheAvatarBulletinIsKept) {
  Board b;
  b.dir.write("stats.avt", "Total mins active..: 6\r\n");
  const RunResult r = runProgram(b.dir.path(), {"stats.avt", "STATS", "Y"});
  EXPECT_EQ(r.status, 55);
  EXPECT_EQ(r.out, stopped("File already open in module VORNEL30 at address 0016:0002"));
  EXPECT_EQ(b.dir.read("stats.avt"), "Total mins active..: 6\r\n");
  EXPECT_EQ(b.dir.read("STATS.ANS"), "a");
  EXPECT_FALSE(b.dir.read("STATS.AVT"));
}

// The log named by another path to the same file, or the bulletins' base
// by another path to its directory: the .AVT is still the log, and is
// refused. (The names compare as text nowhere: "/proc/self/cwd" and a
// link to the directory lead where the plain name does.)
TEST(RunStops, TheLogReachedByAnotherPathIsKept) {
  struct Case {
    std::vector<std::string> args;
    bool posixOnly;  // /proc/self/cwd is Linux's; to wine it is a kernel file
  } cases[] = {
      {{"/proc/self/cwd/STATS.AVT", "STATS", "Y"}, true},
      {{"alias/STATS.AVT", "STATS", "Y"}, false},
      {{"STATS.AVT", "alias/STATS", "Y"}, false},
      {{"sub/../STATS.AVT", "alias/sub/../STATS", "Y"}, false},
  };
  for (const Case& c : cases) {
    if (c.posixOnly && binaryIsWindows()) continue;
    Board b;
    b.dir.write("STATS.AVT", "Total mins active..: 6\r\n");
    std::filesystem::create_directory(b.dir.at("sub"));
    ASSERT_EQ(::symlink(".", b.dir.at("alias").c_str()), 0);
    const RunResult r = runProgram(b.dir.path(), c.args);
    const std::string what = c.args[0] + " " + c.args[1];
    EXPECT_EQ(r.status, 55) << what << r.err;
    EXPECT_EQ(r.out, stopped("File already open in module VORNEL30 at address 0016:0002")) << what;
    EXPECT_EQ(b.dir.read("STATS.AVT"), "Total mins active..: 6\r\n") << what;
    EXPECT_EQ(b.dir.read("STATS.ANS"), "a") << what;
  }
}

TEST(RunStops, ADanglingLinkInTheBoardIsPassedOver) {
  Board b;
  ASSERT_EQ(::symlink("gone", b.dir.at("DANGLING").c_str()), 0);
  ASSERT_EQ(::symlink("gone.ans", b.dir.at("GRAVU2.ANS").c_str()), 0);
  const RunResult r = runProgram(b.dir.path(), {"sysop.log", "out"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(b.dir.read("OUT.ANS"), "a");  // the dangling template is no candidate
}

TEST(RunStops, ClosedStandardDescriptorsAreReopenedOnNull) {
  for (const std::vector<int>& closed :
       {std::vector<int>{0, 1}, std::vector<int>{0, 1, 2}, std::vector<int>{1}}) {
    Board b;
    writeEndlessLog(b.dir.at("big.log"));
    const pid_t pid = startProgram(b.dir.path(), {"big.log", "out"}, closed);
    // In the scan, every file open: none took a standard descriptor's place.
    ASSERT_TRUE(waitUntilOpen(pid, b.dir.at("ascii.ftr")));
    for (int fd = 0; fd <= 2; ++fd) {
      const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
      EXPECT_EQ(std::filesystem::read_symlink(link), "/dev/null") << fd;
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // And a stop report has nowhere to go but /dev/null.
    std::filesystem::remove(b.dir.at("ascii.ftr"));
    const pid_t stopping = startProgram(b.dir.path(), {"sysop.log", "out"}, closed);
    int status = 0;
    ASSERT_EQ(::waitpid(stopping, &status, 0), stopping);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 53);
    EXPECT_EQ(b.dir.names(), (std::vector<std::string>{"GRAVU1.ANS", "GRAVU1.AVT", "ascii.hdr",
                                                       "big.log", "sysop.log"}));
  }
}

TEST(RunStops, AConsoleNobodyReadsDoesNotStopTheRun) {
  Board b;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);  // stdout is a pipe with no reader: each write would raise SIGPIPE
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::dup2(fds[1], 2);
    if (::chdir(b.dir.path().c_str()) != 0) ::_exit(127);
    ::execl(VORNEL_BINARY, VORNEL_BINARY, "sysop.log", "out", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(b.dir.read("OUT.ANS"), "a");
  EXPECT_EQ(b.dir.read("OUT.AVT"), "v");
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
